// The scene switch: factories per kind, the first scene, replacing with and without the fade, and
// finding the running scene's main layer.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/core/SceneSwitch.h"
#include "src/state/AppState.h"
#include "src/state/SceneKinds.h"
#include "tests/app/core/FakeScene.h"

namespace {

// These tests drive sceneReplace() on a headless Director, with a fake factory for each kind from
// SCENE_KIND_FIRST to SCENE_KIND_LAST that counts its calls in `made`. What a switch did is read
// from two places that can disagree for a frame: the Director's running scene and the global
// appInfo. The factory table and appInfo outlive a test, so SetUp fills them and TearDown clears
// them.
class SceneSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appStateReset();
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) {
      setSceneFactory(kind, [this, kind]() {
        ++made[kind];
        return makeFakeScene(kind);
      });
    }
  }
  // The factories capture `this`, so they must be cleared before the fixture object dies, or a
  // later test could call into freed memory.
  void TearDown() override {
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
    appStateReset();
  }
  bz::Scene* running() { return fixture.director().getRunningScene(); }

  bz::HeadlessFixture fixture;
  // Indexed by the kind itself, hence the extra slot.
  int made[SCENE_KIND_LAST + 1] = {};
};

TEST_F(SceneSwitchTest, KindsAndTagsPair) {
  // The position in the table is the kind; 0 and 5 lie just outside the valid range and give -1.
  const int tags[] = {-1, 102, 101, 100, 103, -1};
  for (int kind = 0; kind <= 5; ++kind) EXPECT_EQ(sceneTagForKind(kind), tags[kind]) << kind;
}

TEST_F(SceneSwitchTest, FirstSceneRunsAtOnceAndRegistersItsLayer) {
  ASSERT_TRUE(sceneReplace(SCENE_KIND_TITLE, false));
  ASSERT_NE(running(), nullptr);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  bz::Node* layer = runningSceneLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTag(), SCENE_TAG_TITLE);
  EXPECT_EQ(layer, appInfo.scene_layer);
}

TEST_F(SceneSwitchTest, ReplaceWithoutFadeTakesOneFrame) {
  sceneReplace(SCENE_KIND_TITLE, false);
  bz::Scene* title = running();
  ASSERT_TRUE(sceneReplace(SCENE_KIND_HUB, false));
  // The new scene is made (and registered) now, but the old one stays until the change point.
  EXPECT_EQ(running(), title);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
  // appInfo already describes the hub while the title still runs, so no layer is found until the
  // next frame brings the two together.
  EXPECT_EQ(runningSceneLayer(), nullptr);
  fixture.step();
  EXPECT_NE(running(), title);
  EXPECT_EQ(dynamic_cast<bz::TransitionFade*>(running()), nullptr);
  EXPECT_EQ(runningSceneLayer(), appInfo.scene_layer);
}

TEST_F(SceneSwitchTest, ReplaceWithFadeGoesThroughHalfASecondOfBlack) {
  sceneReplace(SCENE_KIND_SHOP_RESULT, false);
  ASSERT_TRUE(sceneReplace(SCENE_KIND_PLAY, true));
  fixture.step();
  auto* fade = dynamic_cast<bz::TransitionFade*>(running());
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->getDuration(), SCENE_FADE_SECONDS);
  // Taken while the fade still runs, to prove below that this very scene takes over rather than a
  // second copy.
  bz::Node* play = fade->getInScene();
  // The extra 0.1 s carries the clock past the fade's end, so the transition itself is no longer
  // the running scene.
  fixture.stepSeconds(SCENE_FADE_SECONDS + 0.1f);
  EXPECT_EQ(running(), play);
  EXPECT_EQ(runningSceneLayer()->getTag(), SCENE_TAG_PLAY);
}

TEST_F(SceneSwitchTest, KindWithoutFactoryChangesNothing) {
  sceneReplace(SCENE_KIND_TITLE, false);
  bz::Scene* title = running();
  setSceneFactory(SCENE_KIND_HUB, nullptr);
  EXPECT_FALSE(hasSceneFactory(SCENE_KIND_HUB));
  EXPECT_FALSE(sceneReplace(SCENE_KIND_HUB, true));
  EXPECT_FALSE(sceneReplace(7, false));
  // Kind 0 lies outside the range that SetUp fills, so there is no factory to call.
  EXPECT_EQ(sceneCreate(0), nullptr);
  fixture.step();
  EXPECT_EQ(running(), title);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  EXPECT_EQ(made[SCENE_KIND_HUB], 0);
}

}  // namespace
