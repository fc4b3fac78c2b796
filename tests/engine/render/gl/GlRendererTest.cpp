// The GL ES 2 renderer on real pixels (offscreen, Mesa): blending, scissoring, texture sampling and
// orientation, batching, uploads and screenshots.
#include <unistd.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/engine/render/gl/support/OffscreenGl.h"

namespace bz {
namespace {

using testing::OffscreenGl;
using testing::rgbNear;

constexpr Color4F kBlue{0, 0, 1, 1};
constexpr Color4F kRed{1, 0, 0, 1};
constexpr Color4F kBlack{0, 0, 0, 1};

// Builds an axis-aligned quad from design points, with corners running from the minimum corner
// along x, then up y. With a texture, the source rectangle covers all of it, in pixels; without
// one, the quad draws plain colour.
Quad quadAt(const Rect& r, const Texture2D* tex = nullptr) {
  Quad q;
  q.texture = tex;
  if (tex) {
    q.sourceRect = Rect(0, 0, static_cast<float>(tex->getPixelsWide()), static_cast<float>(tex->getPixelsHigh()));
  }
  q.corners[0] = {r.getMinX(), r.getMinY()};
  q.corners[1] = {r.getMaxX(), r.getMinY()};
  q.corners[2] = {r.getMaxX(), r.getMaxY()};
  q.corners[3] = {r.getMinX(), r.getMaxY()};
  return q;
}

// A single-pixel texture gives one colour over the whole quad, so filtering and the sampling
// position cannot affect the result. `premultiplied` states how the bytes are to be read and does
// not convert them.
RefPtr<Texture2D> texel(Color4B c, bool premultiplied) {
  const uint8_t px[4] = {c.r, c.g, c.b, c.a};
  return RefPtr<Texture2D>(Texture2D::createWithData(px, 1, 1, premultiplied));
}

class GlRendererTest : public ::testing::Test {
 protected:
  // Runs after the test body, when its RefPtrs and its GL context holder have gone out of scope,
  // and releases whatever the autorelease pool still holds before the next test.
  ~GlRendererTest() override { AutoreleasePool::current().drain(); }
};

// Where a case's colour comes from: the tint alone with no texture, a texel with straight or
// premultiplied alpha, or a placeholder texture that carries a colour.
enum class Source { Colour, Straight, Premultiplied, Placeholder };

// One quad drawn over a cleared frame. `clear` is the blend's destination, and `expected` is the
// pixel read back from the middle.
struct BlendCase {
  const char* what;
  Color4F clear;
  Source source;
  Color4B texel;  // the texture's pixel or the placeholder's colour
  Color3B tint;
  uint8_t opacity;
  BlendFunc blend;
  bool blendEnabled;
  Color4B expected;
};

// Expected values follow from the blend sums. Normal blending of red at alpha 128 over blue gives
// 128 red and 255 * (1 - 128/255) = 127 blue. Additive clamps: 0.8 * 255 + 128 = 332 becomes 255.
// Screen of two halves is 1 - 0.498 * 0.498 = 0.752, or 192.
TEST_F(GlRendererTest, BlendModesGiveTheirColours) {
  OffscreenGl gl(64, 64);
  BZ_REQUIRE_GL(gl);
  const BlendFunc premul = BlendFunc::alphaPremultiplied();
  const BlendFunc straight = BlendFunc::alphaNonPremultiplied();
  // Source times destination with nothing added. Tint 128 over 0.8 gives 102, and 255 over 0.8
  // gives 204. A fully transparent source multiplies to black, which is why such a quad cannot
  // simply be skipped.
  const BlendFunc multiply{BlendFactor::DstColor, BlendFactor::Zero};
  const Color3B white = Color3B::white();
  // clang-format off (a table: one case a line)
  const BlendCase cases[] = {
      {"premultiplied texel, normal blend",
       kBlue,
       Source::Premultiplied,
       {128, 0, 0, 128},
       white,
       255,
       premul,
       true,
       {128, 0, 127, 255}},
      {"straight texel is premultiplied as it is sampled",
       kBlue,
       Source::Straight,
       {255, 0, 0, 128},
       white,
       255,
       premul,
       true,
       {128, 0, 127, 255}},
      {"straight-alpha blend on a colour quad",
       kBlue,
       Source::Colour,
       {},
       {255, 0, 0},
       128,
       straight,
       true,
       {128, 0, 127, 255}},
      {"opacity fades a texture",
       kBlue,
       Source::Premultiplied,
       {255, 0, 0, 255},
       white,
       64,
       premul,
       true,
       {64, 0, 191, 255}},
      {"tint multiplies the texel",
       kBlue,
       Source::Straight,
       {255, 255, 255, 255},
       {255, 128, 0},
       255,
       premul,
       true,
       {255, 128, 0, 255}},
      {"additive adds light",
       {0, 0, 0.502f, 1},
       Source::Colour,
       {},
       {255, 0, 0},
       128,
       BlendFunc::additive(),
       true,
       {128, 0, 128, 255}},
      {"additive saturates",
       {0.8f, 0, 0, 1},
       Source::Colour,
       {},
       {255, 0, 0},
       128,
       BlendFunc::additive(),
       true,
       {255, 0, 0, 255}},
      {"screen brightens below white",
       {0.502f, 0.502f, 0.502f, 1},
       Source::Colour,
       {},
       {128, 128, 128},
       255,
       BlendFunc::screen(),
       true,
       {192, 192, 192, 255}},
      {"multiply blend",
       {0.8f, 0.8f, 0.8f, 1},
       Source::Colour,
       {},
       {128, 255, 255},
       255,
       multiply,
       true,
       {102, 204, 204, 255}},
      {"placeholder draws its colour",
       kBlue,
       Source::Placeholder,
       {0, 200, 0, 255},
       white,
       255,
       premul,
       true,
       {0, 200, 0, 255}},
      {"placeholder faded", kBlue, Source::Placeholder, {0, 200, 0, 255}, white, 128, premul, true, {0, 100, 127, 255}},
      {"blending off writes a straight texel unchanged",
       kRed,
       Source::Straight,
       {0, 255, 0, 128},
       white,
       255,
       premul,
       false,
       {0, 255, 0, 255}},
      {"blending off writes a premultiplied texel as stored",
       kRed,
       Source::Premultiplied,
       {0, 128, 0, 128},
       white,
       255,
       premul,
       false,
       {0, 128, 0, 255}},
      {"a transparent quad leaves normal blending's destination",
       kBlue,
       Source::Colour,
       {},
       {255, 0, 0},
       0,
       premul,
       true,
       {0, 0, 255, 255}},
      {"a transparent quad still counts under a multiply",
       kBlue,
       Source::Colour,
       {},
       {255, 0, 0},
       0,
       multiply,
       true,
       {0, 0, 0, 255}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Stays null for plain colour cases, which makes quadAt build an untextured quad.
    RefPtr<Texture2D> tex;
    if (c.source == Source::Straight || c.source == Source::Premultiplied) {
      tex = texel(c.texel, c.source == Source::Premultiplied);
    } else if (c.source == Source::Placeholder) {
      tex = Texture2D::createPlaceholder(4, 4, c.texel);
    }
    Quad q = quadAt({0, 0, 64, 64}, tex.get());
    q.color = c.tint;
    q.opacity = c.opacity;
    q.blend = c.blend;
    q.blendEnabled = c.blendEnabled;
    // Each case has a frame of its own, so the clear colour is the only thing beneath the quad and
    // no case sees another's pixels.
    gl.renderer().beginFrame({64, 64}, c.clear);
    gl.renderer().drawQuad(q);
    gl.renderer().endFrame();
    // Fetches the finished frame; pixel() is consulted only after this, so the read has to follow
    // endFrame.
    gl.read();
    EXPECT_TRUE(rgbNear(gl.pixel(32, 32), c.expected)) << c.what;
  }
}

TEST_F(GlRendererTest, BlendingResumesAfterAnOpaqueQuad) {
  OffscreenGl gl(64, 64);
  BZ_REQUIRE_GL(gl);
  RefPtr<Texture2D> green = texel({0, 255, 0, 255}, true);
  Quad background = quadAt({0, 0, 64, 64}, green.get());
  // The opaque quad turns blending off, and the veil after it leaves blendEnabled at its default.
  // Both go into one frame, so the change of state happens between two draws.
  background.blendEnabled = false;
  Quad veil = quadAt({0, 0, 64, 64});
  veil.color = {255, 0, 0};
  veil.opacity = 128;
  veil.blend = BlendFunc::alphaNonPremultiplied();
  gl.renderer().beginFrame({64, 64}, kBlack);
  gl.renderer().drawQuad(background);
  gl.renderer().drawQuad(veil);
  gl.renderer().endFrame();
  gl.read();
  // Half-transparent red over full green leaves 255 - 128 = 127 green. If blending had stayed off,
  // no green would be left.
  EXPECT_TRUE(rgbNear(gl.pixel(32, 32), {128, 127, 0, 255}));
}

// The design at 2x: 64 x 64 points in 128 x 128 pixels.
TEST_F(GlRendererTest, ScissorsNestByIntersectionAndEndWithTheirPop) {
  OffscreenGl gl(128, 128);
  BZ_REQUIRE_GL(gl);
  GlRenderer& r = gl.renderer();
  // A quad over the whole design, so the clips alone decide which pixels it reaches.
  auto full = [](Color3B c) {
    Quad q = quadAt({0, 0, 64, 64});
    q.color = c;
    return q;
  };
  r.beginFrame({64, 64}, kBlack);
  r.pushScissor({8, 8, 16, 16});  // pixels 16..48
  r.drawQuad(full({255, 0, 0}));
  r.pushScissor({0, 0, 12, 12});  // alone 0..24; inside the outer clip 16..24
  // The green quad is drawn with both clips active and covers pixels 16..24 on each axis; the rest
  // of the outer clip keeps the red drawn before.
  r.drawQuad(full({0, 255, 0}));
  r.popScissor();
  r.popScissor();
  r.popScissor();  // one too many: ignored
  // Drawn after the surplus pop: 4 points cover pixels 0..8, outside both earlier clips, so blue
  // at (4, 4) shows that no clip is left and that the extra pop did no harm.
  Quad corner = quadAt({0, 0, 4, 4});
  corner.color = {0, 0, 255};
  r.drawQuad(corner);
  r.endFrame();
  gl.read();
  EXPECT_TRUE(rgbNear(gl.pixel(20, 20), {0, 255, 0, 255})) << "inside both clips";
  EXPECT_TRUE(rgbNear(gl.pixel(30, 30), {255, 0, 0, 255})) << "inside the outer clip only";
  EXPECT_TRUE(rgbNear(gl.pixel(12, 20), {0, 0, 0, 255})) << "inside the inner clip only: nothing";
  // Clip edges are half open: 8 to 24 points is pixel 16 up to but not including 48, so 47 is lit
  // and 48 is not.
  EXPECT_TRUE(rgbNear(gl.pixel(47, 47), {255, 0, 0, 255})) << "last pixel of the outer clip";
  EXPECT_TRUE(rgbNear(gl.pixel(48, 47), {0, 0, 0, 255})) << "first pixel past it";
  EXPECT_TRUE(rgbNear(gl.pixel(15, 30), {0, 0, 0, 255}));
  EXPECT_TRUE(rgbNear(gl.pixel(4, 4), {0, 0, 255, 255})) << "unclipped after the last pop";
}

// A clip and a picture of the same fractional rectangle cover exactly the same pixels.
TEST_F(GlRendererTest, ScissorLinesUpWithAQuadOfTheSameRectangle) {
  OffscreenGl gl(128, 128);
  BZ_REQUIRE_GL(gl);
  // At 2x the rectangle spans 10.6 to 51.0 across and 11.6 to 31.8 up. A pixel is covered when its
  // centre lies inside, which gives columns 11..50 and rows 12..31, or 40 x 20.
  const Rect rect{5.3f, 5.8f, 20.2f, 10.1f};
  // Draws the rectangle either as a quad of that shape or as a full-design quad clipped to it, and
  // returns which pixels are lit, row by row.
  auto coverage = [&](bool viaScissor) {
    GlRenderer& r = gl.renderer();
    r.beginFrame({64, 64}, kBlack);
    Quad q = quadAt(viaScissor ? Rect(0, 0, 64, 64) : rect);
    if (viaScissor) r.pushScissor(rect);
    r.drawQuad(q);
    if (viaScissor) r.popScissor();
    r.endFrame();
    gl.read();
    std::vector<bool> lit;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) lit.push_back(gl.pixel(x, y).r > 127);
    return lit;
  };
  std::vector<bool> quad = coverage(false);
  std::vector<bool> clip = coverage(true);
  int lit = 0;
  for (bool b : quad) lit += b;
  // The count is checked as well as the equality below, since two blank frames would also be
  // equal.
  EXPECT_EQ(lit, 40 * 20) << "20.2 x 10.1 points at 2x";
  EXPECT_EQ(quad, clip);
}

TEST_F(GlRendererTest, TexturesKeepTheirOrientationFlipsAndRectangles) {
  OffscreenGl gl(64, 64);
  BZ_REQUIRE_GL(gl);
  const uint8_t redGreen[8] = {255, 0, 0, 255, 0, 255, 0, 255};  // left red, right green
  RefPtr<Texture2D> wide(Texture2D::createWithData(redGreen, 2, 1, true));
  // The same eight bytes read as one column of two rows: the first pixel, red, is the top row.
  RefPtr<Texture2D> tall(Texture2D::createWithData(redGreen, 1, 2, true));  // top row red
  struct Case {
    const char* what;
    Texture2D* tex;
    bool flipX, flipY;
    Rect source;
    int x, y;
    Color4B expected;
  };
  // Samples are taken at 6 and 58, near the edges, because the two texels could mix around the
  // middle. Pixel rows count from the bottom, so y = 58 is near the top.
  const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255};
  const Case cases[] = {
      {"left texel on the left", wide.get(), false, false, {0, 0, 2, 1}, 6, 32, red},
      {"right texel on the right", wide.get(), false, false, {0, 0, 2, 1}, 58, 32, green},
      {"flipX mirrors", wide.get(), true, false, {0, 0, 2, 1}, 6, 32, green},
      {"the image's top row is at the top", tall.get(), false, false, {0, 0, 1, 2}, 32, 58, red},
      {"and its bottom row at the bottom", tall.get(), false, false, {0, 0, 1, 2}, 32, 6, green},
      {"flipY turns it over", tall.get(), false, true, {0, 0, 1, 2}, 32, 58, green},
      {"a source rectangle shows only its part", wide.get(), false, false, {1, 0, 1, 1}, 32, 32, green},
      {"rows count from the top", tall.get(), false, false, {0, 1, 1, 1}, 32, 32, green},
  };
  for (const auto& c : cases) {
    Quad q = quadAt({0, 0, 64, 64}, c.tex);
    // Replaces the full-texture rectangle from quadAt. The one-texel rectangles are sampled at the
    // centre, where the whole texture would have its red and green border; solid green there shows
    // that only the chosen texel was used.
    q.sourceRect = c.source;
    q.flipX = c.flipX;
    q.flipY = c.flipY;
    gl.renderer().beginFrame({64, 64}, kBlack);
    gl.renderer().drawQuad(q);
    gl.renderer().endFrame();
    gl.read();
    EXPECT_TRUE(rgbNear(gl.pixel(c.x, c.y), c.expected)) << c.what;
  }
}

TEST_F(GlRendererTest, DrawCallsSplitOnlyWhereTheStateChanges) {
  OffscreenGl gl(64, 64);
  BZ_REQUIRE_GL(gl);
  RefPtr<Texture2D> a = texel({255, 0, 0, 255}, true);
  RefPtr<Texture2D> b = texel({0, 255, 0, 255}, true);
  // Its colour differs from that of the plain quads, yet both have to fit in one draw call, so
  // colour must not count as a change of state.
  RefPtr<Texture2D> placeholder = Texture2D::createPlaceholder(8, 8, {9, 9, 9, 255});
  GlRenderer& r = gl.renderer();
  // Makes small quads at the same place that differ only in texture, blend function or blending
  // switch, so any split comes from one of those or from a clip.
  auto q = [](Texture2D* t, BlendFunc blend = BlendFunc::alphaPremultiplied(), bool on = true) {
    Quad quad = quadAt({0, 0, 8, 8}, t);
    quad.blend = blend;
    quad.blendEnabled = on;
    return quad;
  };
  struct Case {
    const char* what;
    std::function<void()> draw;
    int drawCalls;
    int quads;
  };
  const Case cases[] = {
      {"one texture",
       [&] {
         for (int i = 0; i < 10; ++i) r.drawQuad(q(a.get()));
       },
       1, 10},
      {"two textures alternating",
       [&] {
         // Neighbouring quads never share a texture here, so each of the ten needs its own draw
         // call; quads are not regrouped by texture, which would change the drawing order.
         for (int i = 0; i < 10; ++i) r.drawQuad(q(i % 2 ? a.get() : b.get()));
       },
       10, 10},
      {"colour quads and placeholders share the white texel",
       [&] {
         for (int i = 0; i < 10; ++i) r.drawQuad(q(i % 2 ? nullptr : placeholder.get()));
       },
       1, 10},
      {"a blend change splits",
       [&] {
         r.drawQuad(q(a.get()));
         r.drawQuad(q(a.get(), BlendFunc::additive()));
         r.drawQuad(q(a.get()));
       },
       3, 3},
      {"blending off splits",
       [&] {
         r.drawQuad(q(a.get()));
         r.drawQuad(q(a.get(), BlendFunc::alphaPremultiplied(), false));
         r.drawQuad(q(a.get()));
       },
       3, 3},
      {"a clip splits",
       [&] {
         r.drawQuad(q(a.get()));
         r.pushScissor({0, 0, 32, 32});
         r.drawQuad(q(a.get()));
         r.popScissor();
         r.drawQuad(q(a.get()));
       },
       3, 3},
      {"a clip with nothing drawn inside costs nothing",
       [&] {
         // The clip is back to what it was before the second quad arrives, so both quads still fit
         // in one draw call. Only the state in force when something is drawn matters.
         r.drawQuad(q(a.get()));
         r.pushScissor({0, 0, 32, 32});
         r.popScissor();
         r.drawQuad(q(a.get()));
       },
       1, 2},
      {"nothing is drawn inside an empty clip",
       [&] {
         // The clip has zero width, so the quad is dropped altogether and does not even enter the
         // quad count.
         r.pushScissor({0, 0, 0, 10});
         r.drawQuad(q(a.get()));
         r.popScissor();
       },
       0, 0},
  };
  for (const auto& c : cases) {
    r.beginFrame({64, 64}, kBlack);
    c.draw();
    r.endFrame();
    // Read after endFrame, once everything still waiting in a batch has been drawn and counted.
    EXPECT_EQ(r.lastFrameStats().drawCalls, c.drawCalls) << c.what;
    EXPECT_EQ(r.lastFrameStats().quads, c.quads) << c.what;
  }
}

// More quads than one batch holds: both batches land where they should.
TEST_F(GlRendererTest, ALongRunOfQuadsSpillsIntoASecondBatch) {
  OffscreenGl gl(64, 64);
  BZ_REQUIRE_GL(gl);
  GlRenderer& r = gl.renderer();
  r.beginFrame({64, 64}, kBlack);
  // 4096 quads fill the 64 x 64 target one pixel each, and the other 904 start again from the
  // first cell in green. All are untextured with the same blend, so only the batch's capacity can
  // split them.
  for (int i = 0; i < 5000; ++i) {
    int cell = i % 4096;  // the second pass repaints the first 904 pixels
    Quad q = quadAt({static_cast<float>(cell % 64), static_cast<float>(cell / 64), 1, 1});
    q.color = i < 4096 ? Color3B(0, 0, 255) : Color3B(0, 255, 0);
    r.drawQuad(q);
  }
  r.endFrame();
  // Two draw calls hold as long as a batch takes at least 2500 but fewer than 5000 quads; a
  // capacity outside that range needs another quad count here.
  EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
  gl.read();
  EXPECT_TRUE(rgbNear(gl.pixel(0, 0), {0, 255, 0, 255}));
  // Cell 903 is column 7 of row 14, the last one repainted green; cell 904 beside it must still be
  // blue. Together they show that no quad was lost or repeated at the end of the run.
  EXPECT_TRUE(rgbNear(gl.pixel(903 % 64, 903 / 64), {0, 255, 0, 255}));
  EXPECT_TRUE(rgbNear(gl.pixel(904 % 64, 904 / 64), {0, 0, 255, 255}));
  EXPECT_TRUE(rgbNear(gl.pixel(63, 63), {0, 0, 255, 255}));
}

TEST_F(GlRendererTest, ChangedPixelsAreUploadedAgainAndIdleUploadsFreed) {
  OffscreenGl gl(16, 16);
  BZ_REQUIRE_GL(gl);
  GlRenderer& r = gl.renderer();
  RefPtr<Texture2D> tex = texel({255, 0, 0, 255}, true);
  // With `withTexture` false the frame is empty, which lets the texture go unused while `tex`
  // still holds it.
  auto drawFrame = [&](bool withTexture) {
    r.beginFrame({16, 16}, kBlack);
    if (withTexture) r.drawQuad(quadAt({0, 0, 16, 16}, tex.get()));
    r.endFrame();
  };
  drawFrame(true);
  EXPECT_EQ(r.lastFrameStats().textureUploads, 1);
  drawFrame(true);
  EXPECT_EQ(r.lastFrameStats().textureUploads, 0) << "unchanged: drawn from the upload";

  const uint8_t green[4] = {0, 255, 0, 255};
  // Changes the pixels of the same texture object, so an upload found by the object alone would be
  // out of date and still show red.
  tex->updateWithData(green, 1, 1, true);
  drawFrame(true);
  EXPECT_EQ(r.lastFrameStats().textureUploads, 1);
  gl.read();
  EXPECT_TRUE(rgbNear(gl.pixel(8, 8), {0, 255, 0, 255})) << "new pixels shown";

  r.setTextureIdleFrames(10);
  // 120 empty frames are far more than the limit of 10, so the test does not depend on the exact
  // frame in which the upload is freed.
  for (int i = 0; i < 120; ++i) drawFrame(false);
  EXPECT_EQ(r.uploadedTextureCount(), 0u);
  // The texture object outlived its upload, so drawing it again has to upload its current green
  // pixels, not the red it began with.
  drawFrame(true);
  EXPECT_EQ(r.lastFrameStats().textureUploads, 1);
  gl.read();
  EXPECT_TRUE(rgbNear(gl.pixel(8, 8), {0, 255, 0, 255})) << "re-uploaded after being freed";
}

TEST_F(GlRendererTest, ScreenshotIsTheFrameTopRowFirstAndOpaque) {
  OffscreenGl gl(32, 48);
  BZ_REQUIRE_GL(gl);
  GlRenderer& r = gl.renderer();
  // The clear alpha of one half must not reach the file, where the background is expected at alpha
  // 255. The 32 x 48 frame is not square, so a swapped width and height would show.
  r.beginFrame({32, 48}, {0, 0, 1, 0.5f});
  // Covers y 24 to 48, the upper half of the design because y points up; in the file, whose first
  // row is the top, it becomes rows 0 to 23.
  Quad top = quadAt({0, 24, 32, 24});
  top.color = {255, 0, 0};
  r.drawQuad(top);
  // The process id keeps test processes that run at the same time from writing to the same file.
  const std::string path = ::testing::TempDir() + "gl_screenshot_" + std::to_string(::getpid()) + ".png";
  // Taken before endFrame, so the picture has to include a quad that was only just submitted and
  // may still be waiting in a batch.
  ASSERT_TRUE(r.saveScreenshot(path));
  r.endFrame();

  Image shot;
  ASSERT_TRUE(shot.initWithImageFile(path));
  ASSERT_EQ(shot.width(), 32);
  ASSERT_EQ(shot.height(), 48);
  auto at = [&](int x, int yFromTop) {
    const uint8_t* p = shot.rgba().data() + (static_cast<size_t>(yFromTop) * 32 + x) * 4;
    return Color4B{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(rgbNear(at(16, 2), {255, 0, 0, 255})) << "the top of the design is the top of the picture";
  EXPECT_TRUE(rgbNear(at(16, 45), {0, 0, 255, 255}));
  EXPECT_EQ(at(16, 45).a, 255);
  // A path that cannot be written must be reported through the return value.
  EXPECT_FALSE(r.saveScreenshot("/nonexistent-dir/shot.png"));
}

}  // namespace
}  // namespace bz
