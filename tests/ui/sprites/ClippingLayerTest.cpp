// The clipping layer on the recording renderer: the window it shows its children through stays
// the screen rectangle it was made with, whatever the layer and its parents do.
#include "src/ui/sprites/ClippingLayer.h"

#include <gtest/gtest.h>

#include "engine/action/Tweens.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessFixture.h"

namespace {

using bz::Rect;

// Draws a small tree with one clipped sprite and one sprite after the clip, then reads the scissor
// state back from the recorded quads by tag. ClipScene builds the tree, and a test may add to it
// before running the scene. Each drawn frame must show the window unchanged in screen space and
// leave the scissor stack empty.
constexpr int kInsideTag = 1;
constexpr int kAfterTag = 2;

// The window covers x 20 to 220 and y 40 to 140. Both tests declare the fixture first, so it
// exists before these nodes are created and outlives this struct.
struct ClipScene {
  bz::Scene* scene = bz::Scene::create();
  bz::Node* parent = bz::Node::create();
  ClippingLayer* clip = ClippingLayer::create({20, 40, 200, 100});
  bz::Sprite* inside = bz::Sprite::create("block.png");
  ClipScene() {
    scene->addChild(parent);
    parent->addChild(clip);
    inside->setPosition(60, 80);
    clip->addChild(inside, 0, kInsideTag);
    scene->addChild(bz::Sprite::create("hud.png"), 1, kAfterTag);  // drawn after the clip
  }
};

TEST(ClippingLayer, AMovingScaledParentMovesTheChildrenNotTheWindow) {
  bz::HeadlessFixture fx;
  ClipScene s;
  fx.run(s.scene);
  s.parent->setScale(1.5f);
  // The loop below steps 40 frames of this one-second move, so the parent is still moving at every
  // check.
  s.parent->runAction(bz::MoveBy::create(1.f, {100, -30}));
  float lastX = -1e9f;
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    fx.step(10);
    auto inside = fx.quadsWithTag(kInsideTag);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_TRUE(inside[0]->scissored);
    EXPECT_EQ(inside[0]->scissor, Rect(20, 40, 200, 100));
    EXPECT_GT(inside[0]->bounds().getMidX(), lastX) << "the child follows its parent";
    lastX = inside[0]->bounds().getMidX();
    auto after = fx.quadsWithTag(kAfterTag);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0]->scissored) << "the clip ends with the layer";
  }
  // Every clip pushed during a frame has been popped again; a leftover one would cut whatever is
  // drawn next.
  EXPECT_EQ(fx.renderer().scissorDepth(), 0);
  EXPECT_EQ(s.clip->getClippingRect(), Rect(20, 40, 200, 100));
}

TEST(ClippingLayer, NestedClipsIntersectAndAHiddenOneLeavesNoClipBehind) {
  bz::HeadlessFixture fx;
  ClipScene s;
  ClippingLayer* inner = ClippingLayer::create({100, 0, 300, 120});
  bz::Sprite* deep = bz::Sprite::create("block.png");
  deep->setPosition(150, 70);
  inner->addChild(deep, 0, 3);
  s.clip->addChild(inner);
  fx.run(s.scene);
  fx.step();
  auto deepQuads = fx.quadsWithTag(3);
  ASSERT_EQ(deepQuads.size(), 1u);
  // The overlap runs from x 100 to 220 and from y 40 to 120, hence 120 by 80.
  EXPECT_EQ(deepQuads[0]->scissor, Rect(100, 40, 120, 80));
  EXPECT_EQ(fx.quadsWithTag(kInsideTag)[0]->scissor, Rect(20, 40, 200, 100)) << "the outer clip is back";

  // Hiding the outer layer hides the nested one too, and neither may leave a scissor behind for
  // the sprite drawn after them.
  s.clip->setVisible(false);
  fx.step();
  EXPECT_TRUE(fx.quadsWithTag(kInsideTag).empty());
  EXPECT_TRUE(fx.quadsWithTag(3).empty());
  ASSERT_EQ(fx.quadsWithTag(kAfterTag).size(), 1u);
  EXPECT_FALSE(fx.quadsWithTag(kAfterTag)[0]->scissored);
  EXPECT_EQ(fx.renderer().scissorDepth(), 0);
}

}  // namespace
