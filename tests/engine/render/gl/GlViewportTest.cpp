// The design fit and the design-rectangle-to-scissor-box conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/gl/GlViewport.h"

namespace bz {
namespace {

// The origin is where the scaled design's corner lands in frame pixels. It is negative on an axis
// where the design is larger than the frame, so the overflow is split evenly between both sides.
struct FitCase {
  const char* what;
  Size frame;
  float scale;
  Vec2 origin;
};

// The larger of the two axis ratios is used for both axes. For a 1280x960 frame the ratios are 4
// and 2, so the scale is 4, the design becomes 1920 high and the origin y is (960 - 1920) / 2 =
// -480.
TEST(GlViewport, NoBorderCoversTheFrameAndCentresTheOverflow) {
  const FitCase cases[] = {
      {"the design at 2x", {640, 960}, 2, {0, 0}},
      {"taller screen: sides cropped", {640, 1136}, 1136.f / 480, {(640 - 320 * 1136.f / 480) / 2, 0}},
      {"wider screen: top and bottom cropped", {1280, 960}, 4, {0, (960 - 480 * 4) / 2.f}},
      {"smaller than the design", {160, 240}, 0.5f, {0, 0}},
  };
  for (const auto& c : cases) {
    ViewportFit fit = fitNoBorder({320, 480}, c.frame);
    EXPECT_FLOAT_EQ(fit.scaleX, c.scale) << c.what;
    EXPECT_FLOAT_EQ(fit.scaleY, c.scale) << c.what;
    EXPECT_NEAR(fit.origin.x, c.origin.x, 1e-3) << c.what;
    EXPECT_NEAR(fit.origin.y, c.origin.y, 1e-3) << c.what;
  }
}

// A zero, negative or NaN size on either side gives scale 1 and origin 0, so no infinite or NaN
// scale comes out of the division.
TEST(GlViewport, DegenerateSizesGiveTheIdentityFit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Size frames[] = {{0, 0}, {640, 0}, {-640, 960}, {nan, 960}};
  for (Size f : frames) {
    ViewportFit fit = fitNoBorder({320, 480}, f);
    EXPECT_EQ(fit.scaleX, 1);
    EXPECT_EQ(fit.scaleY, 1);
    EXPECT_EQ(fit.origin, Vec2(0, 0));
  }
  ViewportFit fromEmptyDesign = fitNoBorder({0, 480}, {640, 960});
  EXPECT_EQ(fromEmptyDesign.scaleX, 1);
}

struct BoxCase {
  const char* what;
  Rect rect;
  ViewportFit fit;
  PixelBox box;
};

TEST(GlViewport, DesignRectanglesBecomeThePixelsTheyCover) {
  const ViewportFit x2{2, 2, {0, 0}};
  // A 320 wide design at 2.5 is 800 wide; centred in a 640 wide frame it starts at (640 - 800) / 2
  // = -80.
  const ViewportFit cropped{2.5f, 2.5f, {-80, 0}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const BoxCase cases[] = {
      {"whole design", {0, 0, 320, 480}, x2, {0, 0, 640, 960}},
      {"the play board", {10, 60, 300, 300}, x2, {20, 120, 600, 600}},
      // Edges at 20.5 / 41.5 px: the pixel whose centre sits on the edge is in.
      {"fractional edges", {10.25f, 20.75f, 100, 50}, x2, {20, 41, 200, 100}},
      {"edges just short of a centre", {10.2f, 20.7f, 0.2f, 0.2f}, x2, {20, 41, 1, 1}},
      {"cropped fit shifts left", {32, 0, 64, 16}, cropped, {0, 0, 160, 40}},
      {"zero size", {50, 50, 0, 0}, x2, {100, 100, 0, 0}},
      {"negative width", {50, 50, -10, 10}, x2, {0, 0, 0, 0}},
      {"not a number", {nan, 0, 10, 10}, x2, {0, 0, 0, 0}},
      {"absurdly large stays defined",
       {-1e30f, -1e30f, 2e30f, 2e30f},
       x2,
       {-100000000, -100000000, 200000000, 200000000}},
  };
  for (const auto& c : cases) {
    PixelBox b = designRectToPixelBox(c.rect, c.fit);
    // For an empty result only the emptiness is compared, since its position covers no pixel. The
    // zero-size row may therefore come back at any origin.
    if (c.box.empty()) {
      EXPECT_TRUE(b.empty()) << c.what;
    } else {
      EXPECT_EQ(b, c.box) << c.what << ": got " << b.x << "," << b.y << " " << b.width << "x" << b.height;
    }
  }
}

TEST(GlViewport, IntersectionOfBoxes) {
  // The result runs from the larger start to the smaller end on each axis: x from 50 to 100 and y
  // from 60 to 100, hence 50x40.
  EXPECT_EQ(intersect({0, 0, 100, 100}, {50, 60, 100, 100}), (PixelBox{50, 60, 50, 40}));
  EXPECT_EQ(intersect({10, 10, 20, 20}, {0, 0, 100, 100}), (PixelBox{10, 10, 20, 20}));
  EXPECT_TRUE(intersect({0, 0, 10, 10}, {20, 20, 10, 10}).empty());
  EXPECT_TRUE(intersect({0, 0, 10, 10}, {10, 0, 10, 10}).empty()) << "touching edges share no pixel";
}

}  // namespace
}  // namespace bz
