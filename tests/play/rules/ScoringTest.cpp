#include <cstdint>
#include <limits>

#include "src/play/rules/Scoring.h"
#include "tests/play/rules/RulesTestSupport.h"

namespace bz::rules::test {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(ScoreTables, PointsPerBlockByRunLength) {
  const int expected[] = {0, 0, 140, 160, 180, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 850};
  for (int n = 0; n < kScoreCalcListSize; ++n) EXPECT_EQ(scoreCalcList[n], expected[n]);
  const int runScores[][2] = {{2, 280}, {3, 480}, {4, 720}, {5, 1000}, {6, 1500}, {7, 2100}};
  for (const auto& r : runScores) EXPECT_EQ(runScore(r[0], 0), r[1]) << "n " << r[0];
  EXPECT_EQ(runScore(2, 1), 560);
  EXPECT_EQ(runScore(25, 0), 25 * 850);
  EXPECT_EQ(runScore(25, 3), 25 * 850 * 4);
}

TEST(ScoreTables, BombRates) {
  const int rates[][2] = {{2, 50}, {3, 50}, {4, 100}, {5, 150}, {6, 200}, {9, 350}, {10, 400}, {18, 800}, {40, 800}};
  for (const auto& r : rates) EXPECT_EQ(specialRateFor(r[0]), r[1]) << "t " << r[0];
  // Totals of 2 and less (a finale bomb alone has t = 1) pay 50, never a negative rate.
  EXPECT_EQ(specialRateFor(1), 50);
  EXPECT_EQ(specialRateFor(0), 50);
}

TEST(ScoreTables, SumsSaturateAndNeverGoNegative) {
  EXPECT_EQ(addScoreSaturated(kMax - 10, 280), kMax);
  EXPECT_EQ(addScoreSaturated(kMax, kMax), kMax);
  EXPECT_EQ(runScore(30, kMax - 1), kMax);
  EXPECT_EQ(bombScore(36, 800, 100000000), kMax);
  EXPECT_EQ(colourOnColourBonus(kMax), kMax);
  EXPECT_EQ(clampScore(-5), 0);
  EXPECT_EQ(bombScore(3, 50, -4), 0);
}

class ScoringTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    setNoMoveBoard();
  }
  void layBomb(int cell, int s) {
    at(cell).setBlockType(5);
    at(cell).setSpecial(s);
  }
  void releaseRun(std::initializer_list<int> cells) {
    for (int c : cells) at(c).kind = 5;
    drag(cells);
    ASSERT_EQ(core.selectedList.size(), cells.size());
    ASSERT_TRUE(core.touchEnded());
  }
  int score() { return core.score.realMyScoreGet(); }
  std::vector<Rec> popups(PopupKind kind) const {
    std::vector<Rec> out;
    for (const Rec& r : host.all(Event::ScorePopup)) {
      if (r.a == static_cast<int>(kind)) out.push_back(r);
    }
    return out;
  }
};

TEST_F(ScoringTest, ARunOfTwo) {
  releaseRun({0, 1});
  EXPECT_EQ(score(), 280);
  const auto p = popups(PopupKind::Run);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].b, 280);
  EXPECT_EQ(p[0].c, 2);
  EXPECT_FLOAT_EQ(p[0].at.x, BlockManager::getBlockPos(1).x);  // at the run's last block
}

TEST_F(ScoringTest, TheDoubleStartItemDoublesFromTheFirstRun) {
  RulesConfig config;
  config.doubleStart = true;
  newGame(config);
  setNoMoveBoard();
  EXPECT_EQ(core.multipleLevel, 1);
  releaseRun({0, 1});
  EXPECT_EQ(score(), 560);
}

TEST_F(ScoringTest, TheWorkedSquareBombExample) {
  // A run of 3 through a square bomb that destroys 7 more blocks: t = 10, rate 400.
  layBomb(14, SPECIAL_CODE_SQUARE);
  releaseRun({26, 20, 14});
  sched.runAll();
  EXPECT_EQ(score(), 4000);
  const auto p = popups(PopupKind::Bomb);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].b, 4000);
  EXPECT_EQ(p[0].c, 10);
  EXPECT_EQ(popups(PopupKind::Run).size(), 0u);  // paid by the bomb
}

TEST_F(ScoringTest, ARunOfSixThroughACrossBombIsPaidByTheBomb) {
  layBomb(3, SPECIAL_CODE_CROSS);
  releaseRun({0, 1, 2, 3, 4, 5});
  sched.runAll();
  // t = 6 + k, k = the cross's column above the run (5 blocks).
  EXPECT_EQ(popups(PopupKind::Run).size(), 0u);
  EXPECT_EQ(score(), 11 * 450);
}

TEST_F(ScoringTest, TwoBombsInOneRunShareTheFirstRate) {
  layBomb(20, SPECIAL_CODE_SQUARE);
  layBomb(14, SPECIAL_CODE_SQUARE);
  releaseRun({26, 20, 14});
  sched.runAll();
  const auto p = popups(PopupKind::Bomb);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].b, 9 * 350);  // 20 first: t = 6 + 3
  EXPECT_EQ(p[0].c, 9);
  EXPECT_EQ(p[1].b, 3 * 350);  // 14: k = 3 at the first rate
  EXPECT_EQ(p[1].c, 3);
  // The later bomb sits in the run's end cell: its pop-up is raised.
  EXPECT_FLOAT_EQ(p[1].at.y, BlockManager::getBlockPos(14).y + 40.f);
  EXPECT_EQ(score(), 9 * 350 + 3 * 350);
}

TEST_F(ScoringTest, AutoBombPaysShortRunsEvenThroughABomb) {
  RulesConfig items;
  items.autoBomb = true;
  newGame(items);
  setNoMoveBoard();
  layBomb(14, SPECIAL_CODE_SQUARE);
  releaseRun({26, 20, 14});
  sched.runAll();
  EXPECT_EQ(score(), 480 + 4000);
}

TEST_F(ScoringTest, AMultiplierBlockRaisesTheLevelForTheRestOfTheGame) {
  RulesConfig config;
  config.doubleStart = true;
  newGame(config);
  setNoMoveBoard();
  at(1).multipleBlockGen(3);
  BlockObject& other = at(30);
  other.multipleBlockGen(3);
  releaseRun({0, 1});
  EXPECT_EQ(score(), 560);  // computed before the explosion raised the level
  EXPECT_EQ(core.multipleLevel, 2);
  EXPECT_EQ(host.count(Event::Sound, RulesSound::Multi), 1);
  EXPECT_EQ(host.count(Event::MultiplierLevel, 2), 1);
  EXPECT_EQ(other.multipleLabel, 4);  // the other multiplier block now shows x4
  settle();
  setNoMoveBoard();
  host.clear();
  releaseRun({0, 1});
  EXPECT_EQ(popups(PopupKind::Run).at(0).b, 840);
}

TEST_F(ScoringTest, TheScoreSaturatesAtTheTop) {
  core.score.realMyScoreSet(kMax - 100);
  releaseRun({0, 1});
  EXPECT_EQ(score(), kMax);
}

TEST_F(ScoringTest, FinaleBombWithTheLastRunsLength) {
  core.startLastDash();
  layBomb(14, SPECIAL_CODE_SQUARE);
  releaseRun({26, 20, 14});
  EXPECT_EQ(core.lastRunLength, 3);
  core.endLastDash();  // the scene ends the last dash right after the run
  sched.runAll();
  const auto p = popups(PopupKind::Bomb);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].b, 4000);
  EXPECT_EQ(p[0].c, 10);
  EXPECT_FLOAT_EQ(p[0].at.y, BlockManager::getBlockPos(14).y + 40.f);
  EXPECT_EQ(core.lastRunLength, 0);
  EXPECT_TRUE(core.isFinaleStep());
}

TEST_F(ScoringTest, FinaleSetsOffBombsHighestFirstEachAsAFreshTurn) {
  core.startLastDash();
  core.endLastDash();
  layBomb(0, SPECIAL_CODE_SQUARE);
  layBomb(35, SPECIAL_CODE_SQUARE);
  EXPECT_TRUE(core.lastBoom());
  EXPECT_EQ(host.all(Event::BombSetOff).at(0).a, 35);
  sched.runAll();
  EXPECT_TRUE(core.isFinaleStep());
  // Corner square: itself and 3 neighbours, t = 4, rate 100.
  EXPECT_EQ(popups(PopupKind::Bomb).at(0).b, 400);
  EXPECT_EQ(popups(PopupKind::Bomb).at(0).c, 4);
  settle();
  EXPECT_TRUE(core.lastBoom());
  sched.runAll();
  EXPECT_EQ(host.all(Event::BombSetOff).at(1).a, 0);
  EXPECT_EQ(popups(PopupKind::Bomb).at(1).b, 400);
  settle();
  EXPECT_FALSE(core.lastBoom());
  EXPECT_TRUE(core.isLastBoomFinished());
}

TEST_F(ScoringTest, AFinaleBombAfterABomblessLastRunCountsOnlyItsOwnBlocks) {
  core.startLastDash();
  layBomb(35, SPECIAL_CODE_SQUARE);
  releaseRun({0, 1, 2});  // the last dash's run, through no bomb
  EXPECT_EQ(core.lastRunLength, 3);
  core.endLastDash();
  sched.runAll();
  settle();
  const int before = score();
  EXPECT_TRUE(core.lastBoom());
  sched.runAll();
  // Corner square: itself and 3 neighbours, t = 4 (not 4 + 3), rate 100.
  const auto p = popups(PopupKind::Bomb);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].b, 400);
  EXPECT_EQ(p[0].c, 4);
  EXPECT_EQ(score() - before, 400);
}

TEST_F(ScoringTest, AFinaleBombAloneStillPaysFifty) {
  core.startLastDash();
  core.endLastDash();
  layBomb(14, SPECIAL_CODE_COLOR);  // a colour bomb of a kind no other block has: t = 1
  EXPECT_TRUE(core.lastBoom());
  sched.runAll();
  EXPECT_EQ(score(), 50);
}

// The scene reads every stage of the ending from one phase: it must only move forward, and a new
// game must start before it.
TEST_F(ScoringTest, TheEndingsPhaseOnlyMovesForward) {
  EXPECT_EQ(core.finalePhase(), FinalePhase::None);
  core.startLastDash();
  EXPECT_TRUE(core.isLastDash());
  EXPECT_FALSE(core.isFinale());
  core.endLastDash();
  EXPECT_TRUE(core.isFinale());
  EXPECT_TRUE(core.isFinaleStep());
  core.startLastDash();  // late: the dashes stay over
  EXPECT_EQ(core.finalePhase(), FinalePhase::LastDashOver);
  EXPECT_EQ(core.lastMultiBoom(), nullptr);  // none on this board: on to the bombs
  EXPECT_EQ(core.finalePhase(), FinalePhase::LastBoom);
  EXPECT_FALSE(core.lastBoom());
  EXPECT_TRUE(core.isLastBoomFinished());
  EXPECT_FALSE(core.isFinaleStep());
  core.endFinale();
  EXPECT_EQ(core.finalePhase(), FinalePhase::Ended);
  newGame();
  EXPECT_EQ(core.finalePhase(), FinalePhase::None);
  EXPECT_FALSE(core.isLastDash());
}

TEST_F(ScoringTest, FinaleMultipliersPopHighestFirst) {
  at(5).multipleBlockGen(2);
  at(20).multipleBlockGen(2);
  EXPECT_EQ(core.lastMultiBoom(), &at(20));
  EXPECT_EQ(core.multipleLevel, 1);
  EXPECT_EQ(at(5).multipleLabel, 3);
  // The other label follows the level; the popped one is left to the caller to float away.
  EXPECT_EQ(host.count(Event::MultiplierLabel, 5), 1);
  EXPECT_EQ(host.count(Event::MultiplierLabel, 20), 0);
  EXPECT_FALSE(at(20).isMultiple);
  EXPECT_EQ(core.lastMultiBoom(), &at(5));
  EXPECT_EQ(core.lastMultiBoom(), nullptr);
  EXPECT_EQ(core.multipleLevel, 2);
}

}  // namespace
}  // namespace bz::rules::test
