// Screen fit: the figures for tall, wide and design-shaped frames, and the background stretch.
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "src/app/GraphicInfo.h"

namespace {

// No frame loop runs here: drain the pool as a frame would, so the nodes made are really freed,
// and put the global fit back.
class GraphicInfoTest : public ::testing::Test {
 protected:
  void TearDown() override {
    appGraphicInfo = saved_;
    bz::AutoreleasePool::current().drain();
  }
  const AppGraphicInfo saved_ = appGraphicInfo;
};

TEST_F(GraphicInfoTest, FitFiguresByFrameShape) {
  struct Case {
    bz::Size frame;
    bool wider;
    float fit;
    float fill;
  };
  const Case cases[] = {
      {{480, 854}, false, 1.5f / (854.f / 480.f) + 0.01f, 1.172f},  // taller than the design
      {{768, 1024}, true, (1024.f / 768.f) / 1.5f + 0.01f, 1.112f},  // wider than the design
      {{640, 960}, false, 1.01f, 0.990f},                             // the design's own shape
      {{0, 960}, false, 1.01f, 0.990f},                               // unusable: fits like the design
      {{std::numeric_limits<float>::quiet_NaN(), 960}, false, 1.01f, 0.990f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << " x " << c.frame.height);
    const AppGraphicInfo info = graphicInfoFit(c.frame, {320, 480});
    EXPECT_EQ(info.screenIsWider, c.wider);
    EXPECT_NEAR(info.fitScale, c.fit, 1e-4);
    EXPECT_NEAR(info.fillScale, c.fill, 1e-3);
    EXPECT_FLOAT_EQ(info.fitScale * info.fillScale, 1.f);
    EXPECT_EQ(info.winSize, bz::Size(320, 480));
  }
  EXPECT_NEAR(graphicInfoFit({480, 854}, {320, 480}).fitScale, 0.853f, 1e-3);
  EXPECT_NEAR(graphicInfoFit({768, 1024}, {320, 480}).fitScale, 0.899f, 1e-3);
}

TEST_F(GraphicInfoTest, BackgroundsStretchAlongTheCroppedAxis) {
  appGraphicInfoSet({480, 854}, {320, 480});
  bz::RefPtr<bz::Node> tall(bz::Node::create());
  tall->setScale(2);
  fillScaleStretch(tall.get());
  EXPECT_FLOAT_EQ(tall->getScaleX(), 2);
  EXPECT_NEAR(tall->getScaleY(), 2 * 1.172f, 1e-3);

  appGraphicInfoSet({768, 1024}, {320, 480});
  bz::RefPtr<bz::Node> wide(bz::Node::create());
  fillScaleStretch(wide.get());
  EXPECT_NEAR(wide->getScaleX(), 1.112f, 1e-3);
  EXPECT_FLOAT_EQ(wide->getScaleY(), 1);
  EXPECT_EQ(appGraphicInfo.frameSize, bz::Size(768, 1024));
}

}  // namespace
