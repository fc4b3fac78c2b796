// Drag selection on the scene: which touches count, the release bookkeeping, the drawing of the
// run and its pulse.
#include "engine/scene/Sprite.h"
#include "src/play/rules/BlockManager.h"
#include "src/play/rules/TutorialStep.h"
#include "src/play/scene/SelectLayer.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Achievement.h"
#include "tests/play/scene/GameSceneTestSupport.h"

using bz::rules::BlockManager;
using bz::rules::BlockObject;

namespace {

// Two resting neighbours of one kind, or an empty list.
std::vector<int> pairOnBoard(const GameScene& g) {
  // Tries the pairs in list order and returns the first match, so the same board gives the same
  // pair. Bombs are passed over to keep the result a plain run of two. Callers check the size,
  // because a board may have no such pair.
  const auto& blocks = g.rules().blocks;
  for (const BlockObject& a : blocks) {
    for (const BlockObject& b : blocks) {
      if (&a != &b && a.kind == b.kind && BlockManager::isCanMove(a.cellIndex, b.cellIndex) && !a.isSpecial &&
          !b.isSpecial) {
        return {a.cellIndex, b.cellIndex};
      }
    }
  }
  return {};
}

}  // namespace

TEST_F(GameSceneTest, RunsCanBeMadeAndExplodedInReadyState) {
  GameScene* g = start();
  fixture.step();
  ASSERT_EQ(g->gameState, GAME_STATE_READY);
  const std::vector<int> run = pairOnBoard(*g);
  ASSERT_EQ(run.size(), 2u);
  drag(run);
  EXPECT_EQ(g->rules().explodedRunCount(), 1);
  EXPECT_EQ(g->score(), 280);
  // A run of two gets the mini sound; the run of eight in the last test gets exp_max.ogg.
  EXPECT_TRUE(audioPlayed("exp_mini.ogg"));
}

TEST_F(GameSceneTest, OneBlockReleasedExplodesNothingAndPlaysNoExplosion) {
  GameScene* g = start();
  playWithClock(30.f);
  // Drops the sounds of the lead-in, so the check for "exp_" below sees only what this touch
  // caused.
  clearAudio();
  drag({14});
  EXPECT_EQ(g->rules().explodedRunCount(), 0);
  EXPECT_EQ(g->score(), 0);
  EXPECT_FALSE(audioPlayed("exp_"));
  EXPECT_TRUE(g->rules().selectedList.empty());
}

TEST_F(GameSceneTest, TouchesOutsideTheDesignScreenAreIgnored) {
  GameScene* g = start();
  playWithClock(30.f);
  // The first point is out by its height alone and the second by its width alone, so each limit is
  // tested separately.
  EXPECT_FALSE(g->touchBeganAt({100, 481}));
  EXPECT_FALSE(g->touchBeganAt({321, 100}));
  // A run left selected by a finger lifted in the dead strip stays until the next finger down.
  const std::vector<int> run = pairOnBoard(*g);
  ASSERT_EQ(run.size(), 2u);
  drag(run, false);
  fixture.touchUp({100, 500});
  EXPECT_EQ(g->rules().selectedList.size(), 2u);
  EXPECT_EQ(g->rules().explodedRunCount(), 0);
  // The new touch discards the leftover pair and starts again with run[0] alone, hence one block.
  ASSERT_TRUE(fixture.touchDown(cellPoint(run[0])));
  EXPECT_EQ(g->rules().selectedList.size(), 1u);
}

TEST_F(GameSceneTest, FingerJustBelowTheBoardReachesTheBottomRow) {
  GameScene* g = start();
  playWithClock(30.f);
  // 0.9 of a cell is 47.7 points below the centre. The cell itself ends 26.5 points below it, so
  // the finger is about 21 points under the bottom row.
  const bz::Vec2 below = cellPoint(2) - bz::Vec2(0, 53.f * 0.9f);
  ASSERT_TRUE(fixture.touchDown(below));
  ASSERT_EQ(g->rules().selectedList.size(), 1u);
  EXPECT_EQ(g->rules().selectedList[0]->cellIndex, 2);
}

TEST_F(GameSceneTest, TouchesInTimeOverAreClaimedButDoNothing) {
  GameScene* g = start();
  playWithClock(0.01f);
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_TIME_OVER; }));
  EXPECT_TRUE(fixture.touchDown(cellPoint(0)));
  EXPECT_TRUE(g->rules().selectedList.empty());
}

TEST_F(GameSceneTest, BonusTimeMessageStepHoldsTouchesUntilTheBoardRests) {
  GameScene* g = start();
  playWithClock(30.f);
  ASSERT_TRUE(stepUntil([&] { return g->rules().blockIsAllStop(); }));
  g->rules().setTutorialStep(bz::rules::TUTORIAL_STEP_BONUS_TIME);
  // A single block with a fall step left is enough to keep the whole board from counting as at
  // rest.
  g->rules().blocks[0].fallStep = 1.f;  // one block still falling in
  EXPECT_FALSE(g->touchBeganAt(cellPoint(20)));
  EXPECT_EQ(g->rules().tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME);
  // With the board at rest again, one touch does both jobs: it ends the message step and selects
  // the block under the finger.
  g->rules().blocks[0].fallStep = 0.f;
  fixture.touchDown(cellPoint(20));
  EXPECT_EQ(g->rules().tutorialStep(), bz::rules::TUTORIAL_STEP_NONE);
  EXPECT_EQ(g->rules().selectedList.size(), 1u);
}

TEST_F(GameSceneTest, RunDrawsTilesConnectorsByDirectionAndGlowsWhenLong) {
  GameScene* g = start();
  playWithClock(30.f);
  ASSERT_TRUE(stepUntil([&] { return g->rules().blockIsAllStop(); }));
  // A one-kind board, so any path is a run.
  for (BlockObject& b : g->rules().blocks) {
    b.setBlockType(1);
  }
  // 14 -> 20 (up 5) -> 21 (right 7) -> 15 (down 1) -> 8 (down-left 2) -> 1 (down-left 2).
  const std::vector<int> path{14, 20, 21, 15, 8, 1};
  // Entry i is the step from path[i] to path[i + 1], so six cells have five entries.
  const int dirs[] = {5, 7, 1, 2, 2};
  drag(path, false);
  ASSERT_EQ(g->rules().selectedList.size(), path.size());
  SelectLayer& sel = g->selectLayer();
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_TRUE(sel.tile(path[i], 1)->isVisible()) << "cell " << path[i];
    EXPECT_TRUE(sel.glow(path[i])->isVisible()) << "cell " << path[i];
    for (int d = 0; d < SelectLayer::kDirections; ++d) {
      // A connector is drawn on the cell the step leaves, so the last cell has none. The size test
      // comes first and keeps dirs from being read past its end.
      const bool want = i + 1 < path.size() && d == dirs[i];
      EXPECT_EQ(sel.connector(path[i], 1, d)->isVisible(), want) << "cell " << path[i] << " dir " << d;
    }
  }
  EXPECT_FALSE(sel.tile(0, 1)->isVisible());
  EXPECT_FLOAT_EQ(sel.connector(14, 1, 5)->getRotation(), 180.f);
  // A diagonal step spans about 75 points against 53 for a straight one, and its connector is
  // stretched to 1.2.
  EXPECT_FLOAT_EQ(sel.connector(8, 1, 2)->getScaleY(), 1.2f);
  // Back onto 8 cuts the run to ... 15, 8; the glow goes below five blocks.
  fixture.touchMove(cellPoint(8));
  // Moving onto the previous cell takes the last one off: 8 drops cell 1 and leaves five blocks,
  // then 15 drops cell 8 and leaves 14, 20, 21 and 15.
  fixture.touchMove(cellPoint(15));
  EXPECT_EQ(g->rules().selectedList.size(), 4u);
  EXPECT_FALSE(sel.glow(14)->isVisible());
  EXPECT_FALSE(sel.tile(1, 1)->isVisible());
  // With the effects turned down long runs do not glow.
  appInfo.effect_level = 1;
  fixture.touchMove(cellPoint(8));
  fixture.touchMove(cellPoint(1));
  // The run is back to six blocks, long enough to glow before, so the missing glow comes from the
  // effect level and not from the length.
  EXPECT_EQ(g->rules().selectedList.size(), 6u);
  EXPECT_FALSE(sel.glow(14)->isVisible());
  fixture.touchUp(cellPoint(1));
  // No frame is stepped after the release, so the tiles must be hidden by the release itself.
  for (int c : path) EXPECT_FALSE(sel.tile(c, 1)->isVisible());
}

TEST_F(GameSceneTest, PulseScalesTheRunOnItsFirstBlocksBaseScale) {
  struct Case {
    float t, factor;
  };
  // The factor climbs in a straight line from 1 to 1.1 over 0.2 s and falls back the same way by
  // 0.4 s, so 0.1 s and 0.3 s both give 1.05.
  for (const Case c : {Case{0.f, 1.f}, Case{0.1f, 1.05f}, Case{0.2f, 1.1f}, Case{0.3f, 1.05f}, Case{0.4f, 1.f}}) {
    EXPECT_NEAR(SelectLayer::pulseFactor(c.t), c.factor, 1e-5) << "t " << c.t;
  }
  GameScene* g = start();
  playWithClock(30.f);
  ASSERT_TRUE(stepUntil([&] { return g->rules().blockIsAllStop(); }));
  const std::vector<int> run = pairOnBoard(*g);
  drag(run, false);
  // The phase is set to zero so that the six frames below end near 0.1 s, where the factor is
  // about 1.05 and a missing pulse would show.
  g->selectLayer().scalePulseTime = 0.f;
  fixture.step(6);  // 0.1 s
  BlockObject& first = *g->rules().selectedList[0];
  // The base scale is taken from the first block alone and expected of every picture in the run,
  // so the blocks pulse at one common size.
  const float base = g->presentation().blockBaseScale(first);
  // Read back from the layer and not assumed to be 0.1, so rounding in the frame times can't upset
  // the comparison.
  const float t = g->selectLayer().scalePulseTime;
  for (BlockObject* b : g->rules().selectedList) {
    EXPECT_NEAR(g->presentation().blockPicture(*b)->getScale(), base * SelectLayer::pulseFactor(t), 1e-4);
  }
  EXPECT_NEAR(g->selectLayer().tile(run[0], first.kind)->getScale(), base * SelectLayer::pulseFactor(t), 1e-4);
  // Past 0.4 s the phase restarts at factor 1.
  fixture.step(19);
  // 6 + 19 frames are about 0.417 s. Without the restart the phase would still be that large, well
  // over the limit of 0.1.
  EXPECT_LT(g->selectLayer().scalePulseTime, 0.1f);
}

TEST_F(GameSceneTest, LongRunGrantsItsLengthAchievementOncePerRelease) {
  GameScene* g = start();
  playWithClock(30.f);
  ASSERT_TRUE(stepUntil([&] { return g->rules().blockIsAllStop(); }));
  for (BlockObject& b : g->rules().blocks) b.setBlockType(2);
  // Eight cells snaking through the bottom rows.
  drag({0, 1, 2, 3, 4, 5, 11, 10});
  // Eight blocks set the entry for eight and leave the next one at 0. No frame is stepped after
  // the drag, so the release itself has to store it.
  EXPECT_EQ(persistedInt(achieveSave(ACHIEVE_DASH_8)), 1);
  EXPECT_EQ(persistedInt(achieveSave(ACHIEVE_DASH_8 + 1)), 0);
  EXPECT_TRUE(audioPlayed("exp_max.ogg"));
}
