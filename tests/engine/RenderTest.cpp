// Textures from files (and placeholders when that fails), the recording backend's scissor stack,
// and the blend state quads carry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/Image.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
namespace {

// Checks what textures hold and what reaches the draw list, with no screen involved. The
// TextureFilesTest fixture makes a temporary folder and points the shared FileUtils at it; its
// tests then load files or raw pixels through the shared TextureCache and compare sizes, pixels
// and placeholders. Both of those objects outlive a test, so the fixture's destructor resets the
// paths, and the sizes-only test puts the cache's mode back itself. The remaining tests call the
// atlas packer, the premultiplying, the texture class and the recording renderer directly, and the
// last one steps a scene and reads the quads it recorded.
class TextureFilesTest : public ::testing::Test {
 protected:
  TextureFilesTest() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/bz-texture-XXXXXX";
    dir_ = mkdtemp(tmpl);
    FileUtils::shared().setResourceRoots({dir_});
    // A bare name such as "two.png" is looked up in the iphonehd folder below the root, which is
    // where path() puts the files.
    FileUtils::shared().setSearchPaths({"iphonehd"});
    std::string sub = dir_ + "/iphonehd";
    mkdir(sub.c_str(), 0755);
  }
  ~TextureFilesTest() override {
    FileUtils::shared().setResourceRoots({});
    FileUtils::shared().setSearchPaths({});
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string path(const std::string& name) const { return dir_ + "/iphonehd/" + name; }

  HeadlessFixture fx_;
  std::string dir_;
};

TEST_F(TextureFilesTest, APictureIsFoundThroughTheSearchPathsDecodedAndPremultiplied) {
  // 4 x 2: a half-transparent red pixel first, the rest opaque blue.
  std::vector<uint8_t> px(4 * 2 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = 0;
    px[i + 1] = 0;
    px[i + 2] = 255;
    px[i + 3] = 255;
  }
  // Green is already 0, so these three writes make the first pixel (255, 0, 0, 128).
  px[0] = 255;
  px[2] = 0;
  px[3] = 128;
  Image image;
  ASSERT_TRUE(image.initWithRawData(px.data(), 4, 2));
  ASSERT_TRUE(image.saveToPng(path("two.png")));

  // With two pixels to a point the 4 x 2 pixel picture measures 2 x 1 points, while getPixelsWide
  // and getPixelsHigh go on counting pixels.
  fx_.director().setContentScaleFactor(2);
  Texture2D* t = TextureCache::shared().addImage("two.png");
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->getPixelsWide(), 4);
  EXPECT_EQ(t->getPixelsHigh(), 2);
  EXPECT_EQ(t->getContentSize(), Size(2, 1));
  EXPECT_TRUE(t->hasPremultipliedAlpha());
  EXPECT_EQ(t->getPixels()[0], 128);  // 255 * 128 / 255
  EXPECT_EQ(t->getPixels()[3], 128);
  EXPECT_EQ(TextureCache::shared().addImage("two.png"), t);  // loaded once

  Sprite* s = Sprite::create("two.png");
  EXPECT_EQ(s->getContentSize(), Size(2, 1));
}

TEST_F(TextureFilesTest, ACorruptPictureGivesAPlaceholderAndOneLogLine) {
  FILE* f = std::fopen(path("broken.png").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The file starts with the proper PNG signature, so its first bytes look right and the failure
  // comes only when the rest is decoded.
  std::fputs("\x89PNG\r\n\x1a\n but then nothing sensible", f);
  std::fclose(f);
  std::vector<std::string> lines;
  setLogSink([&](const std::string& line) { lines.push_back(line); });
  Sprite* s = Sprite::create("broken.png", Rect(0, 0, 30, 40));
  // The second request finds the placeholder already cached and doesn't try the file again, so the
  // count of "texture:" lines below stays at 1.
  Sprite::create("broken.png");
  // The sink refers to the local vector, so it has to be taken out before that vector goes out of
  // scope.
  setLogSink(nullptr);
  EXPECT_TRUE(s->getTexture()->isPlaceholder());
  // With no picture to measure, the sprite takes its size from the rectangle it was asked to show,
  // so a layout built on it still holds.
  EXPECT_EQ(s->getContentSize(), Size(30, 40));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("broken.png"), std::string::npos);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("texture:") != std::string::npos; }),
            1);
}

// Friends' pictures arrive as pixels and are registered under a key of their own.
TEST_F(TextureFilesTest, PixelsRegisteredUnderAKeyReplaceEarlierOnesAndUnusedOnesCanBeDropped) {
  TextureCache& cache = TextureCache::shared();
  // The cache is shared by the whole program, so it is emptied first to keep earlier textures out
  // of the checks on keys and unused entries.
  cache.removeAllTextures();
  auto imageOf = [](uint8_t red, uint8_t alpha) {
    std::vector<uint8_t> px(2 * 2 * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = red;
      px[i + 3] = alpha;
    }
    Image image;
    EXPECT_TRUE(image.initWithRawData(px.data(), px.size(), 2, 2));
    return image;
  };
  Texture2D* first = cache.addImage(imageOf(200, 255), "friend:42");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.textureForKey("friend:42"), first);
  EXPECT_FALSE(cache.isPlaceholder("friend:42"));
  RefPtr<Sprite> shown(Sprite::createWithTexture(first));
  EXPECT_EQ(shown->getContentSize(), Size(2, 2));  // content scale 1 here

  // A new texture takes over the key, and the pixels of the old one are left as they were. That is
  // why a sprite already showing the old picture doesn't change.
  Texture2D* second = cache.addImage(imageOf(255, 128), "friend:42");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(cache.textureForKey("friend:42"), second);
  EXPECT_EQ(second->getPixels()[0], 128);  // premultiplied like pictures from files
  EXPECT_EQ(shown->getTexture(), first);   // a sprite already showing the old one keeps it

  EXPECT_EQ(cache.addImage(Image(), "friend:42"), nullptr);  // nothing decoded: the last one stays
  EXPECT_EQ(cache.textureForKey("friend:42"), second);

  cache.addImage(imageOf(1, 255), "friend:7");
  RefPtr<Texture2D> held(cache.textureForKey("friend:7"));
  // The pool can still hold references to the textures made above. Draining it first leaves only
  // real users, so friend:42 counts as unused.
  AutoreleasePool::current().drain();
  cache.removeUnusedTextures();  // friend:42 has no user left; friend:7 is held
  EXPECT_EQ(cache.textureForKey("friend:42"), nullptr);
  EXPECT_EQ(cache.textureForKey("friend:7"), held.get());
  cache.removeAllTextures();
}

TEST_F(TextureFilesTest, PicturesPackedOnAnAtlasPageKeepTheirNamesSizesAndPixels) {
  // Three pictures of distinct colours, one too large for the page, one missing.
  auto save = [&](const char* name, int w, int h, uint8_t red) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = red;
      px[i + 1] = static_cast<uint8_t>(i / 4 % 251);  // every pixel told apart within a row
      px[i + 2] = 7;
      // With full alpha, premultiplying changes nothing, so the page can be compared with these
      // very bytes.
      px[i + 3] = 255;
    }
    Image image;
    EXPECT_TRUE(image.initWithRawData(px.data(), w, h));
    EXPECT_TRUE(image.saveToPng(path(name)));
    return px;
  };
  const auto a = save("a.png", 30, 20, 10);
  const auto b = save("b.png", 12, 40, 20);
  save("big.png", 70, 10, 30);
  // big.png is 70 wide and can't go on a page limited to 64, missing.png has no file, and a.png is
  // named twice but counts once. That leaves 2.
  const size_t packed =
      TextureCache::shared().addImagesToAtlas({"a.png", "b.png", "big.png", "missing.png", "a.png"}, 64);
  EXPECT_EQ(packed, 2u);
  EXPECT_EQ(TextureCache::shared().atlasPageCount(), 1u);
  for (auto [name, w, h, pixels] : {std::make_tuple("a.png", 30, 20, &a), std::make_tuple("b.png", 12, 40, &b)}) {
    SCOPED_TRACE(name);
    Texture2D* t = TextureCache::shared().addImage(name);
    ASSERT_NE(t->atlasPage(), nullptr);
    EXPECT_EQ(t->getPixelsWide(), w);
    EXPECT_EQ(t->getPixelsHigh(), h);
    const Texture2D* page = t->atlasPage();
    // Every pixel of the picture where the page says it is, and the border repeats the edge.
    for (int y = -kAtlasBorder; y < h + kAtlasBorder; ++y) {
      for (int x = -kAtlasBorder; x < w + kAtlasBorder; ++x) {
        // Clamping sends a border position to the nearest edge pixel: in the 30 wide a.png, x = -1
        // reads column 0 and x = 30 reads column 29.
        const int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
        const uint8_t* want = pixels->data() + (sy * w + sx) * 4;
        // atlasX and atlasY point at the picture's own first pixel, inside the border, so negative
        // x and y reach into the border. Rows are as long as the page, not the picture, and a
        // pixel takes 4 bytes.
        const uint8_t* got =
            page->getPixels().data() + ((t->atlasY() + y) * page->getPixelsWide() + t->atlasX() + x) * 4;
        ASSERT_TRUE(std::equal(want, want + 4, got)) << x << "," << y;
      }
    }
  }
  Texture2D* big = TextureCache::shared().addImage("big.png");
  EXPECT_EQ(big->atlasPage(), nullptr);  // a texture of its own
  EXPECT_FALSE(big->isPlaceholder());
  EXPECT_TRUE(TextureCache::shared().addImage("missing.png")->isPlaceholder());
}

// The headless runner's mode: every size, atlas place and placeholder as decoding gives them, so
// the game computes the same, but no pixels anywhere.
TEST_F(TextureFilesTest, SizesOnlyGivesWhatDecodingGivesWithoutPixels) {
  auto save = [&](const char* name, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 200);
    Image image;
    EXPECT_TRUE(image.initWithRawData(px.data(), w, h));
    EXPECT_TRUE(image.saveToPng(path(name)));
  };
  save("a.png", 30, 20);
  save("b.png", 12, 40);
  save("big.png", 70, 10);
  save("own.png", 5, 6);
  save("early.png", 9, 4);
  // What is compared between the two modes for one texture. The page sizes are 0 for a texture
  // that is not on a page.
  struct Seen {
    int w, h, x, y, pageW, pageH;
    bool onPage, placeholder;
    // Both lists must name the same members in the same order. A member added to the struct but
    // not here would be left out of the comparison without notice.
    bool operator==(const Seen& o) const {
      return std::tie(w, h, x, y, pageW, pageH, onPage, placeholder) ==
             std::tie(o.w, o.h, o.x, o.y, o.pageW, o.pageH, o.onPage, o.placeholder);
    }
  };
  const std::vector<std::string> names = {"a.png", "b.png", "big.png", "missing.png", "own.png", "early.png"};
  // Makes the same calls in either mode, so that a difference in the result can come only from the
  // mode. The reference reports whether a texture or its page held pixels.
  auto load = [&](bool sizesOnly, bool& anyPixels) {
    TextureCache& cache = TextureCache::shared();
    // Emptied before the mode is set, because a texture left from the other mode would be handed
    // back from the cache instead of being loaded again.
    cache.removeAllTextures();
    cache.setSizesOnly(sizesOnly);
    // The three ways in are all used: early.png is preloaded, four names go through the atlas, and
    // own.png is first asked for in the loop below.
    cache.preloadImages({"early.png"});
    cache.addImagesToAtlas({"a.png", "b.png", "big.png", "missing.png"}, 64);
    std::vector<Seen> seen;
    anyPixels = false;
    for (const std::string& name : names) {
      const Texture2D* t = cache.addImage(name);
      const Texture2D* page = t->atlasPage();
      seen.push_back({t->getPixelsWide(), t->getPixelsHigh(), t->atlasX(), t->atlasY(),
                      page ? page->getPixelsWide() : 0, page ? page->getPixelsHigh() : 0, page != nullptr,
                      t->isPlaceholder()});
      anyPixels = anyPixels || !t->getPixels().empty() || (page && !page->getPixels().empty());
    }
    // The cache outlives this test, so neither the textures without pixels nor the mode may stay
    // behind.
    cache.removeAllTextures();
    cache.setSizesOnly(false);
    return seen;
  };
  setLogSink([](const std::string&) {});  // the missing picture's line
  // Each flag starts as the opposite of what is expected, so the checks below can pass only if
  // load has written it.
  bool decodedPixels = false, sizedPixels = true;
  const std::vector<Seen> decoded = load(false, decodedPixels);
  const std::vector<Seen> sized = load(true, sizedPixels);
  setLogSink(nullptr);
  EXPECT_TRUE(decodedPixels);
  EXPECT_FALSE(sizedPixels);
  ASSERT_EQ(sized.size(), decoded.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(sized[i] == decoded[i]) << names[i];
  // Two equal lists could still be wrong in the same way, so some facts are checked outright. The
  // indexes follow names: 0 and 1 are a.png and b.png, 2 is big.png, 3 is missing.png and 4 is
  // own.png.
  EXPECT_TRUE(sized[0].onPage && sized[1].onPage && !sized[2].onPage);
  EXPECT_TRUE(sized[3].placeholder);
  EXPECT_EQ(sized[4].w, 5);  // loaded on first use
}

TEST(AtlasPackerTest, PlacementsNeverOverlapAndStayOnTheirPages) {
  std::vector<AtlasSize> sizes;
  // The sizes vary but are the same in every run: widths from 5 to 94 and heights from 3 to 72,
  // all small enough for a page. For i = 2 this gives 79 x 39.
  for (int i = 0; i < 60; ++i) sizes.push_back({5 + (i * 37) % 90, 3 + (i * 53) % 70});
  sizes.push_back({300, 10});  // larger than a page
  const AtlasLayout layout = packAtlas(sizes, 256);
  ASSERT_EQ(layout.placements.size(), sizes.size());
  // A picture that can't be placed keeps its entry, with page -1, so placements and sizes still
  // match index by index.
  EXPECT_EQ(layout.placements.back().page, -1);
  // i + 1 stops the loop before the last entry, the oversized one, whose page of -1 must not be
  // used as an index. The inner loop leaves it out in the same way.
  for (size_t i = 0; i + 1 < sizes.size(); ++i) {
    const AtlasPlacement& p = layout.placements[i];
    ASSERT_GE(p.page, 0);
    const AtlasSize& page = layout.pages[static_cast<size_t>(p.page)];
    EXPECT_GE(p.x, kAtlasBorder);
    EXPECT_GE(p.y, kAtlasBorder);
    EXPECT_LE(p.x + sizes[i].width + kAtlasBorder, page.width);
    EXPECT_LE(p.y + sizes[i].height + kAtlasBorder, page.height);
    for (size_t j = i + 1; j + 1 < sizes.size(); ++j) {
      const AtlasPlacement& q = layout.placements[j];
      // Pictures on different pages may share coordinates, so only pairs on the same page are
      // compared.
      if (q.page != p.page) continue;
      // Borders included: filtering at one picture's edge must not reach the next.
      const bool apart = p.x + sizes[i].width + kAtlasBorder <= q.x - kAtlasBorder ||
                         q.x + sizes[j].width + kAtlasBorder <= p.x - kAtlasBorder ||
                         p.y + sizes[i].height + kAtlasBorder <= q.y - kAtlasBorder ||
                         q.y + sizes[j].height + kAtlasBorder <= p.y - kAtlasBorder;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
}

TEST(Texture2DTest, PremultiplyingRoundsEveryColourAndAlphaToNearest) {
  std::vector<uint8_t> px;
  // Covers all 256 * 256 pairs of alpha and colour. The three channels carry different values, so
  // a mix-up between channels would show as well.
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c)
      px.insert(px.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c), static_cast<uint8_t>(c / 2),
                           static_cast<uint8_t>(a)});
  }
  premultiplyAlpha(px.data(), px.size() / 4);
  int wrong = 0;
  for (int a = 0, i = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c, i += 4) {
      // Adding 127 before the whole-number division rounds to nearest. For v = 100 and a = 130 the
      // product is 13000, about 50.98 times 255: 13127 / 255 gives 51, where 13000 / 255 would
      // give 50.
      const auto round = [a](int v) { return (v * a + 127) / 255; };
      // Mismatches are counted and checked once at the end, so a failure gives one message instead
      // of thousands.
      wrong += px[i] != round(c) || px[i + 1] != round(255 - c) || px[i + 2] != round(c / 2) || px[i + 3] != a;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Texture2DTest, BadSizesAreRefusedAndPlaceholdersOnlyGrow) {
  uint8_t px[16] = {};
  EXPECT_EQ(Texture2D::createWithData(px, 0, 1, false), nullptr);
  EXPECT_EQ(Texture2D::createWithData(nullptr, 1, 1, false), nullptr);
  // The array holds only 4 pixels, so the width has to be refused before any pixel is read.
  EXPECT_EQ(Texture2D::createWithData(px, 100000, 1, false), nullptr);
  Texture2D* p = Texture2D::createPlaceholder(10, 10, Color4B(1, 2, 3, 255));
  uint32_t version = p->getVersion();
  // Each side grows separately and never shrinks: max(10, 5) = 10 across and max(10, 20) = 20
  // down.
  p->growPlaceholder(5, 20);
  EXPECT_EQ(p->getPixelsWide(), 10);
  EXPECT_EQ(p->getPixelsHigh(), 20);
  // The version changes with the size, so code that remembers it can tell that the texture is no
  // longer what it was.
  EXPECT_NE(p->getVersion(), version);
  EXPECT_NE(Texture2D::createPlaceholder(1, 1, {})->getId(), p->getId());
  // No frame runs in this test, so the pool has to be emptied by hand to free the placeholders.
  AutoreleasePool::current().drain();
}

TEST(RecordingRendererTest, ScissorsNestByIntersectionAndPopBack) {
  RecordingRenderer r;
  r.beginFrame({320, 480}, {});
  Quad q;
  r.drawQuad(q);
  r.pushScissor({0, 20, 320, 350});
  // The outer clip spans y from 20 to 370 and this one from 300 to 400, so what remains is 300 to
  // 370, a height of 70. Its x range lies wholly inside the outer clip.
  r.pushScissor({100, 300, 100, 100});
  r.drawQuad(q);
  // Going back one level must restore the outer rectangle as it was first given, not the narrowed
  // one and not an unclipped state.
  r.popScissor();
  r.drawQuad(q);
  r.popScissor();
  r.popScissor();  // unbalanced: ignored
  r.drawQuad(q);
  r.endFrame();
  ASSERT_EQ(r.quads().size(), 4u);
  EXPECT_FALSE(r.quads()[0].scissored);
  EXPECT_EQ(r.quads()[1].scissor, Rect(100, 300, 100, 70));
  EXPECT_EQ(r.quads()[2].scissor, Rect(0, 20, 320, 350));
  EXPECT_FALSE(r.quads()[3].scissored);
  EXPECT_EQ(r.scissorDepth(), 0);
}

// The shapes game code uses for clipping and for opaque backgrounds.
class Clipper : public Node {
 public:
  static Clipper* create(Rect clip) {
    auto* c = autoreleased(new Clipper());
    c->clip_ = clip;
    return c;
  }
  void visit(Renderer& renderer, const AffineTransform& parent, uint8_t opacity, Color3B color) override {
    // The clip is set around the whole visit, so it covers the node and its children. The pop
    // afterwards keeps it from reaching nodes visited later, and each push needs exactly one pop.
    renderer.pushScissor(clip_);
    Node::visit(renderer, parent, opacity, color);
    renderer.popScissor();
  }
  Rect clip_;
};

class OpaqueSprite : public Sprite {
 public:
  static OpaqueSprite* create(const std::string& file) {
    auto* s = autoreleased(new OpaqueSprite());
    s->setTexture(TextureCache::shared().addImage(file));
    return s;
  }
  void draw(Renderer& renderer, const AffineTransform& world) override {
    Quad q = makeQuad(world);
    // Only this quad is changed after makeQuad has filled it in, so the sprite keeps its own blend
    // setting.
    q.blendEnabled = false;
    renderer.drawQuad(q);
  }
};

TEST(RenderStateTest, ClippedChildrenAndOpaqueBackgroundsReachTheDrawList) {
  HeadlessFixture fx;
  Scene* scene = Scene::create();
  fx.run(scene);
  // The z values -1, 0 and 5 put the background first, the clipped board next and the hud last, so
  // there is a quad before and a quad after the clipped one.
  scene->addChild(OpaqueSprite::create("bg.png"), -1, 1);
  Clipper* board = Clipper::create({0, 20, 320, 350});
  board->setPosition(40, 40);  // the clip stays where it was set, whatever the node does
  scene->addChild(board);
  Sprite* block = Sprite::create("block.png");
  block->setBlendFunc(BlendFunc::screen());
  board->addChild(block, 0, 2);
  scene->addChild(Sprite::create("hud.png"), 5, 3);
  fx.step();
  // The board is a plain node and draws nothing itself, so the three quads are the three sprites.
  ASSERT_EQ(fx.drawList().size(), 3u);
  const RecordedQuad& bg = *fx.quadsWithTag(1)[0];
  const RecordedQuad& inside = *fx.quadsWithTag(2)[0];
  const RecordedQuad& hud = *fx.quadsWithTag(3)[0];
  EXPECT_FALSE(bg.blendEnabled);
  EXPECT_FALSE(bg.scissored);
  EXPECT_TRUE(inside.scissored);
  EXPECT_EQ(inside.scissor, Rect(0, 20, 320, 350));
  EXPECT_EQ(inside.blend, BlendFunc::screen());
  // The block sits at 0 inside a board at 40, so its centre follows the board while the scissor
  // still starts at x = 0.
  EXPECT_EQ(inside.bounds().getMidX(), 40);
  EXPECT_TRUE(hud.blendEnabled);
  // The hud is drawn after the clipped board, so an unclipped quad here shows that the board's
  // scissor was popped.
  EXPECT_FALSE(hud.scissored);
  EXPECT_EQ(hud.blend, BlendFunc::alphaPremultiplied());
  EXPECT_EQ(fx.renderer().scissorDepth(), 0);
}

}  // namespace
}  // namespace bz
