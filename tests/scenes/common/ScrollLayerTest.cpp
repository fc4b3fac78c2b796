// The scroll layer under injected touches on the headless engine: dragging along one axis, gliding
// after a flick, springing back over the ends, the scroll bar, and the clip it draws through.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/scenes/common/ScrollLayer.h"

namespace {

// An owner that forwards its finger to the scroll layer, as the hub does.
class OwnerLayer : public bz::Layer {
 public:
  static OwnerLayer* create() { return bz::autoreleased(new OwnerLayer()); }
  bool onTouchBegan(bz::Touch* touch) override {
    if (scroll) scroll->touchBegan(touch->getLocation());
    return true;
  }
  void onTouchMoved(bz::Touch* touch) override {
    if (scroll) scroll->touchMoved(touch->getLocation());
  }
  void onTouchEnded(bz::Touch* touch) override {
    if (scroll) lastEnded = scroll->touchEnded(touch->getLocation());
  }
  ScrollLayer* scroll = nullptr;
  bool lastEnded = false;

 protected:
  OwnerLayer() { setTouchEnabled(true); }
};

class ScrollLayerTest : public ::testing::Test {
 protected:
  // The hub's list: a 300 x 219 view at (10, 120), content `contentHeight` tall.
  ScrollLayer* makeList(float contentHeight, int mode = SCROLL_VERTICAL, float ownerScale = 1) {
    bz::Scene* scene = bz::Scene::create();
    owner = OwnerLayer::create();
    owner->setScale(ownerScale);
    owner->setAnchorPoint({0, 0});
    scene->addChild(owner);
    scroll = ScrollLayer::scrollViewWithCCRect(bz::Rect(10, 120, 300, 219), mode);
    scroll->setContentLayerSize(mode == SCROLL_VERTICAL ? bz::Size(300, contentHeight) : bz::Size(contentHeight, 219));
    owner->scroll = scroll;
    owner->addChild(scroll);
    fixture.run(scene);
    fixture.step();
    return scroll;
  }
  float y() const { return scroll->content->getPositionY(); }
  float x() const { return scroll->content->getPositionX(); }
  // A drag from `from` by `by` in `steps` moves, one frame after each.
  void drag(bz::Vec2 from, bz::Vec2 by, int steps) {
    fixture.touchDown(from);
    fixture.step();
    for (int i = 1; i <= steps; ++i) {
      fixture.touchMove({from.x + by.x * i / steps, from.y + by.y * i / steps});
      fixture.step();
    }
  }
  void runUntilRest(int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      fixture.step();
      if (scroll->bounceState == SCROLL_BOUNCE_FREE && std::fabs(scroll->velocityY) < 0.01f &&
          std::fabs(scroll->velocityX) < 0.01f)
        return;
    }
  }

  bz::HeadlessFixture fixture;
  OwnerLayer* owner = nullptr;
  ScrollLayer* scroll = nullptr;
};

TEST_F(ScrollLayerTest, ConstructionAndContentSize) {
  makeList(550);
  EXPECT_EQ(scroll->getPosition(), bz::Vec2(10, 120));
  EXPECT_EQ(scroll->getViewSize(), bz::Size(300, 219));
  EXPECT_TRUE(scroll->lockX);
  EXPECT_FALSE(scroll->lockY);
  EXPECT_EQ(scroll->content->getContentSize(), bz::Size(300, 550));
  EXPECT_EQ(scroll->content->getAnchorPoint(), bz::Vec2(0.5f, 1));
  // Top shown: the content's top edge at the view's top, horizontally centred.
  EXPECT_EQ(scroll->content->getPosition(), bz::Vec2(150, 219));
  EXPECT_EQ(scroll->content->getOpacity(), 0);
  ASSERT_NE(scroll->scrollBar, nullptr);
  EXPECT_EQ(scroll->scrollBar->getAnchorPoint(), bz::Vec2(0, 1));

  // Shorter than the view: as tall as the view.
  scroll->setContentLayerSize({300, 100});
  EXPECT_EQ(scroll->content->getContentSize(), bz::Size(300, 219));
  scroll->setContentLayerColor(bz::Color4B(10, 20, 30, 40));
  EXPECT_EQ(scroll->content->getColor(), bz::Color3B(10, 20, 30));
  EXPECT_EQ(scroll->content->getOpacity(), 40);
}

TEST_F(ScrollLayerTest, DragFollowsTheFingerAlongTheScrollAxisOnly) {
  makeList(550);
  drag({100, 200}, {37, 60}, 3);
  EXPECT_TRUE(scroll->touching);
  EXPECT_TRUE(scroll->moved);
  EXPECT_FLOAT_EQ(y(), 219 + 60);
  EXPECT_FLOAT_EQ(x(), 150);  // x is locked in vertical mode
  fixture.touchUp({137, 260});
  EXPECT_TRUE(owner->lastEnded);
  EXPECT_FALSE(scroll->touching);
}

TEST_F(ScrollLayerTest, TapsAndTouchesOffTheContent) {
  makeList(550);
  // A tap (with frames between down and up) reports no movement and does not fling the list.
  fixture.touchDown({100, 200});
  fixture.step(2);
  fixture.touchUp({100, 200});
  EXPECT_FALSE(owner->lastEnded);
  fixture.step(30);
  EXPECT_FLOAT_EQ(y(), 219);

  // Below the view (outside the content's rectangle): no drag, no movement.
  drag({100, 50}, {0, 80}, 4);
  EXPECT_FALSE(scroll->touching);
  EXPECT_FALSE(scroll->moved);
  EXPECT_FLOAT_EQ(y(), 219);
  fixture.touchUp({100, 130});
  EXPECT_FALSE(owner->lastEnded);
}

TEST_F(ScrollLayerTest, PulledDownAtTheTopSpringsBackByTwelfthsAndSnaps) {
  makeList(550);
  drag({100, 300}, {0, -100}, 2);
  EXPECT_FLOAT_EQ(y(), 119);
  fixture.touchUp({100, 200});
  fixture.step();
  EXPECT_EQ(scroll->bounceState, SCROLL_BOUNCE_TOP);
  EXPECT_NEAR(y(), 119 + 100.f / 12, 1e-3);
  float remaining = 219 - y();
  fixture.step();
  EXPECT_NEAR(219 - y(), remaining * 11 / 12, 1e-3);

  int frames = 0;
  while (y() != 219 && frames < 200) {
    const float before = 219 - y();
    fixture.step();
    ++frames;
    if (y() == 219) {
      EXPECT_LT(before * 11 / 12, 0.5f + 1e-4f);  // snapped once under half a unit
    }
  }
  EXPECT_FLOAT_EQ(y(), 219);
  EXPECT_EQ(scroll->bounceState, SCROLL_BOUNCE_FREE);
  EXPECT_EQ(scroll->velocityY, 0);
}

TEST_F(ScrollLayerTest, PulledUpPastTheBottomSpringsBackToTheBottom) {
  makeList(550);
  drag({100, 130}, {0, 400}, 4);  // bottom end at 550, pulled to 619
  fixture.touchUp({100, 530});
  fixture.step();
  EXPECT_EQ(scroll->bounceState, SCROLL_BOUNCE_BOTTOM);
  EXPECT_NEAR(y(), 619 - 69.f / 12, 1e-3);
  runUntilRest();
  EXPECT_FLOAT_EQ(y(), 550);
}

TEST_F(ScrollLayerTest, ContentShorterThanTheViewAlwaysReturnsToTheTop) {
  makeList(100);
  for (float pull : {120.f, -120.f}) {
    SCOPED_TRACE(pull);
    drag({100, 200}, {0, pull}, 3);
    fixture.touchUp({100, 200 + pull});
    runUntilRest();
    EXPECT_FLOAT_EQ(y(), 219);
  }
}

TEST_F(ScrollLayerTest, FlickGlidesWithDecayingSpeedThenStopsInsideTheEnds) {
  makeList(2000);
  drag({100, 150}, {0, 60}, 3);  // 20 units a frame
  EXPECT_FLOAT_EQ(scroll->velocityY, 10);
  fixture.touchUp({100, 210});
  const float atRelease = y();
  fixture.step();
  EXPECT_NEAR(y() - atRelease, 10 * 0.96f, 1e-3);
  fixture.step();
  EXPECT_NEAR(scroll->velocityY, 10 * 0.96f * 0.96f, 1e-3);
  runUntilRest();
  // The glide covers about v * 0.96 / (1 - 0.96) units and stays free inside the ends.
  EXPECT_NEAR(y() - atRelease, 10 * 0.96f / 0.04f, 1);
  EXPECT_EQ(scroll->bounceState, SCROLL_BOUNCE_FREE);
}

TEST_F(ScrollLayerTest, FlickPastTheBottomEndsAtTheBottom) {
  makeList(400);
  drag({100, 150}, {0, 150}, 3);  // 50 a frame: glide of ~1200 units
  fixture.touchUp({100, 300});
  runUntilRest();
  EXPECT_FLOAT_EQ(y(), 400);
}

// A spring caught by the finger and released beyond the other end in the same frame still settles
// at an end instead of drifting away.
TEST_F(ScrollLayerTest, InterruptedSpringSettlesAtAnEnd) {
  makeList(550);
  drag({100, 300}, {0, -100}, 2);
  fixture.touchUp({100, 200});
  fixture.step(3);  // springing towards the top
  fixture.touchDown({100, 200});
  fixture.touchMove({100, 330});
  fixture.touchUp({100, 330});
  runUntilRest();
  EXPECT_GE(y(), 219 - 1e-3);
  EXPECT_LE(y(), 550 + 1e-3);
  EXPECT_EQ(scroll->bounceState, SCROLL_BOUNCE_FREE);
}

TEST_F(ScrollLayerTest, ScrollBarTracksThePosition) {
  makeList(876);  // four views tall: the bar is a quarter of the view
  const float h = 219, ch = 876;
  fixture.step();
  EXPECT_FLOAT_EQ(scroll->scrollBar->getScaleY(), h * h / ch);
  EXPECT_EQ(scroll->scrollBar->getPosition(), bz::Vec2(290, h));

  drag({100, 130}, {0, ch - h}, 6);  // the bottom shown
  EXPECT_FLOAT_EQ(y(), ch);
  EXPECT_NEAR(scroll->scrollBar->getPositionY(), h * h / ch, 1e-3);

  fixture.touchUp({100, 130 + ch - h});
  runUntilRest();
  scroll->setContentLayerSize({300, ch});  // back to the top
  drag({100, 300}, {0, -100}, 2);          // pulled down at the top
  EXPECT_EQ(scroll->scrollBar->getPosition(), bz::Vec2(290, h));
  EXPECT_FLOAT_EQ(scroll->scrollBar->getScaleY(), std::max(1.f, y() * h / ch));
}

TEST_F(ScrollLayerTest, ChildrenDrawThroughTheViewsScreenRectangle) {
  // The owner scaled like a main layer fitted to the screen: the clip scales with it.
  makeList(550, SCROLL_VERTICAL, 0.5f);
  bz::Sprite* row = bz::Sprite::create("row.png");
  row->setPosition(150, 500);  // near the content's bottom, outside the view
  scroll->content->addChild(row);
  fixture.step();
  const auto quads = fixture.quadsOf(row);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_TRUE(quads[0]->scissored);
  EXPECT_FLOAT_EQ(quads[0]->scissor.origin.x, 5);
  EXPECT_FLOAT_EQ(quads[0]->scissor.origin.y, 60);
  EXPECT_FLOAT_EQ(quads[0]->scissor.size.width, 150);
  EXPECT_FLOAT_EQ(quads[0]->scissor.size.height, 109.5f);
  EXPECT_EQ(fixture.renderer().scissorDepth(), 0);
  // Nothing drawn after the view is clipped.
  bz::Sprite* after = bz::Sprite::create("after.png");
  owner->addChild(after);
  fixture.step();
  ASSERT_EQ(fixture.quadsOf(after).size(), 1u);
  EXPECT_FALSE(fixture.quadsOf(after)[0]->scissored);
}

TEST_F(ScrollLayerTest, HorizontalModeScrollsXAndSpringsToBothEnds) {
  makeList(900, SCROLL_HORIZONTAL);
  EXPECT_TRUE(scroll->lockY);
  EXPECT_EQ(scroll->scrollBar, nullptr);
  EXPECT_EQ(scroll->content->getPosition(), bz::Vec2(0, 0));

  drag({100, 200}, {60, 50}, 3);  // pulled right past the left end
  EXPECT_FLOAT_EQ(x(), 60);
  EXPECT_FLOAT_EQ(y(), 0);
  fixture.touchUp({160, 250});
  fixture.step();
  EXPECT_EQ(scroll->bounceState, SCROLL_BOUNCE_LEFT);
  EXPECT_NEAR(x(), 55, 1e-3);
  runUntilRest();
  EXPECT_FLOAT_EQ(x(), 0);

  drag({250, 200}, {-700, 0}, 7);  // past the right end (x = 300 - 900)
  fixture.touchUp({-450, 200});
  runUntilRest();
  EXPECT_FLOAT_EQ(x(), -600);
}

}  // namespace
