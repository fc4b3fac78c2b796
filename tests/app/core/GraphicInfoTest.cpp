// Screen fit: the figures for tall, wide and design-shaped frames, and the background stretch.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/core/GraphicInfo.h"
#include "src/state/SceneKinds.h"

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
      {{480, 854}, false, 1.5f / (854.f / 480.f) + 0.01f, 1.172f},   // taller than the design
      {{768, 1024}, true, (1024.f / 768.f) / 1.5f + 0.01f, 1.112f},  // wider than the design
      {{640, 960}, false, 1.01f, 0.990f},                            // the design's own shape
      {{0, 960}, false, 1.01f, 0.990f},                              // unusable: fits like the design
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

// A scene's main layer as the scenes build it: scaled by fitScale, registered under its scene tag,
// a full-screen sky stretched by fillScale. It keeps where touches land in its own space.
class FittedLayer : public bz::Layer {
 public:
  static FittedLayer* create() {
    auto* layer = new FittedLayer();
    layer->autorelease();
    layer->setTouchEnabled(true);
    layer->setScale(appGraphicInfo.fitScale);
    layer->sky = bz::Node::create();
    layer->sky->setContentSize({DESIGN_WIDTH, DESIGN_HEIGHT});
    layer->sky->setAnchorPoint({0.5f, 0.5f});
    layer->sky->setPosition(DESIGN_WIDTH / 2, DESIGN_HEIGHT / 2);
    fillScaleStretch(layer->sky);
    layer->addChild(layer->sky);
    return layer;
  }
  bool onTouchBegan(bz::Touch* t) override {
    touches.push_back(convertToNodeSpace(t->getLocation()));
    return true;
  }
  void onTouchEnded(bz::Touch*) override {}

  bz::Node* sky = nullptr;
  std::vector<bz::Vec2> touches;
};

// A resize while a scene runs refits that scene: the whole design stays visible, the sky still
// covers the window, and a touch lands where the layer is now drawn. Frames are tried in both
// directions of the stretch axis, and back to the start so that the stretch is taken back exactly.
TEST_F(GraphicInfoTest, AResizeMidSceneRefitsTheRunningScene) {
  struct Case {
    bz::Size start, resized;
  };
  const Case cases[] = {
      {{640, 960}, {768, 1024}},  // the design's shape to wider
      {{480, 854}, {768, 1024}},  // taller to wider: the stretch changes axis
      {{768, 1024}, {480, 854}},  // and back
      {{640, 960}, {400, 960}},   // much taller
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.width << " x " << c.start.height << " -> " << c.resized.width << " x "
                                    << c.resized.height);
    bz::HeadlessFixture::Options options;
    options.frameSize = c.start;
    bz::HeadlessFixture fx(options);
    appGraphicInfoSet(c.start, fx.director().getWinSize());
    bz::Scene* scene = bz::Scene::create();
    FittedLayer* layer = FittedLayer::create();
    scene->addChild(layer, 0, SCENE_TAG_PLAY);
    // A background of a layer already gone must not be touched by the refit.
    {
      bz::Node* gone = bz::Node::create();
      fillScaleStretch(gone);
    }
    fx.run(scene);
    fx.step();  // frees it
    const bz::Vec2 startSky(layer->sky->getScaleX(), layer->sky->getScaleY());

    fx.director().setFrameSize(c.resized.width, c.resized.height);
    fx.step();
    const AppGraphicInfo want = graphicInfoFit(c.resized, {DESIGN_WIDTH, DESIGN_HEIGHT});
    EXPECT_EQ(appGraphicInfo.screenIsWider, want.screenIsWider);
    EXPECT_FLOAT_EQ(appGraphicInfo.fitScale, want.fitScale);
    EXPECT_EQ(appGraphicInfo.frameSize, c.resized);
    EXPECT_FLOAT_EQ(layer->getScale(), want.fitScale);

    // The window's corners and centre, in frame pixels (origin top-left), as the runner hands them on.
    const float w = c.resized.width, h = c.resized.height;
    for (bz::Vec2 p : {bz::Vec2(0, 0), bz::Vec2(w, h), bz::Vec2(w / 2, h / 2)}) {
      fx.director().handleTouchBegan(0, p.x, p.y);
      fx.director().handleTouchEnded(0, p.x, p.y);
    }
    ASSERT_EQ(layer->touches.size(), 3u);
    const bz::Vec2 topLeft = layer->touches[0], bottomRight = layer->touches[1];
    // The fit's extra 0.01 lets the design spill over by under three points a side.
    const float spill = 3;
    EXPECT_LE(topLeft.x, spill) << "the design's left edge is on screen";
    EXPECT_GE(topLeft.y, DESIGN_HEIGHT - spill) << "its top edge too";
    EXPECT_GE(bottomRight.x, DESIGN_WIDTH - spill);
    EXPECT_LE(bottomRight.y, spill);
    EXPECT_NEAR(layer->touches[2].x, DESIGN_WIDTH / 2, 1e-3);
    EXPECT_NEAR(layer->touches[2].y, DESIGN_HEIGHT / 2, 1e-3);
    // The sky reaches the window's edges on the axis the fit leaves uncovered.
    const float skyHalfW = DESIGN_WIDTH / 2 * layer->sky->getScaleX();
    const float skyHalfH = DESIGN_HEIGHT / 2 * layer->sky->getScaleY();
    if (want.screenIsWider) {
      EXPECT_LE(DESIGN_WIDTH / 2 - skyHalfW, topLeft.x + 0.01f);
      EXPECT_GE(DESIGN_WIDTH / 2 + skyHalfW, bottomRight.x - 0.01f);
      EXPECT_FLOAT_EQ(layer->sky->getScaleY(), 1);
    } else {
      EXPECT_GE(DESIGN_HEIGHT / 2 + skyHalfH, topLeft.y - 0.01f);
      EXPECT_LE(DESIGN_HEIGHT / 2 - skyHalfH, bottomRight.y + 0.01f);
      EXPECT_FLOAT_EQ(layer->sky->getScaleX(), 1);
    }

    fx.director().setFrameSize(c.start.width, c.start.height);
    EXPECT_NEAR(layer->sky->getScaleX(), startSky.x, 1e-5);
    EXPECT_NEAR(layer->sky->getScaleY(), startSky.y, 1e-5);
    EXPECT_FLOAT_EQ(layer->getScale(), graphicInfoFit(c.start, {DESIGN_WIDTH, DESIGN_HEIGHT}).fitScale);
  }
}

}  // namespace
