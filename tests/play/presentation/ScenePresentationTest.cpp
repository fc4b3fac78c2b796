// The presentation inside the real game scene: what the scene and the rules tell it in a real
// finale, frame by frame.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "src/play/presentation/BlockArt.h"
#include "src/play/Hud.h"
#include "src/play/presentation/ScenePresentation.h"
#include "src/play/presentation/ScoreSprite.h"
#include "tests/play/scene/GameSceneTestSupport.h"

namespace {

using bz::rules::BlockObject;

class ScenePresentationTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    bz::play::installScenePresentation();
  }
  bz::play::ScenePresentation& pres() { return static_cast<bz::play::ScenePresentation&>(game()->presentation()); }
  BlockObject& blockIn(int cell) { return *bz::rules::BlockManager::getBlockWithBlockNum(game()->rules().blocks, cell); }
};

TEST_F(ScenePresentationTest, FinaleMultiplierLabelFloatsUpAndFadesBeforeItGoes) {
  GameScene* g = start();
  toLastDash();
  ASSERT_TRUE(stepUntil([&] {
    return g->rules().blockIsAllStop() && !g->rules().isRefillPending && g->scheduler().pending() == 0;
  }));
  for (BlockObject& b : g->rules().blocks) {
    b.isSpecial = b.isMultiple = false;
    b.multipleLabel = 0;
  }
  BlockObject& carrier = blockIn(20);
  carrier.multipleBlockGen(3);
  fixture.step();
  bz::play::BlockView* view = pres().blockLayer()->viewFor(carrier);
  ASSERT_NE(view, nullptr);
  bz::RefPtr<bz::Node> label(view->body()->getChildByTag(bz::play::kMultipleLabelTag));
  ASSERT_TRUE(label);
  const float y0 = label->convertToWorldSpace(bz::Vec2(0, 0)).y;

  // As if the last run had been made and refilled: the finale pops the multiplier first.
  g->isLastDashOver = true;
  g->rules().isFinale = g->rules().isFinaleStep = g->rules().isRefillDone = true;
  ASSERT_TRUE(stepUntil([&] { return g->isMultipleBoomDone; }, 5));
  EXPECT_EQ(g->rules().multipleLevel, 1);
  ASSERT_EQ(label->getParent(), view->body()) << "the label went before it could float away";
  fixture.stepSeconds(0.1f);
  ASSERT_EQ(label->getParent(), view->body());
  const float risen = label->convertToWorldSpace(bz::Vec2(0, 0)).y - y0;
  EXPECT_GT(risen, 5.f);
  EXPECT_LT(risen, 20.f);
  EXPECT_GT(label->getOpacity(), 30);
  EXPECT_LT(label->getOpacity(), 225);
  EXPECT_EQ(view->multipleShown(), 0);
  fixture.stepSeconds(0.2f);
  EXPECT_EQ(label->getParent(), nullptr);
  EXPECT_EQ(view->body()->getChildByTag(bz::play::kMultipleLabelTag), nullptr);
}

// A run's pop-up drawn while time over dims the board: it stays over the time-over layer.
TEST_F(ScenePresentationTest, ScorePopupsSitOverTheTimeOverLayer) {
  GameScene* g = start();
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_PLAY && g->rules().blockIsAllStop(); }));
  g->hud()->showTimeOverLayer(true);
  g->scorePopup(bz::rules::PopupKind::Run, bz::rules::BlockManager::getBlockPos(14), 280, 2);
  bz::play::ScoreSprite* pop = nullptr;
  for (bz::Node* child : g->hud()->getChildren()) {
    auto* candidate = dynamic_cast<bz::play::ScoreSprite*>(child);
    if (candidate && candidate->isVisible()) pop = candidate;
  }
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->getParent(), g->hud());
  EXPECT_EQ(pop->getZOrder(), 1);
  // Same z as the time-over layer and added after it: drawn over it.
  EXPECT_EQ(pop->getZOrder(), g->hud()->timeOverLayer()->getZOrder());
}

}  // namespace
