#include <algorithm>
#include <set>

#include "src/play/rules/AchievementType.h"
#include "src/play/rules/TutorialStep.h"
#include "tests/play/rules/RulesTestSupport.h"

namespace bz::rules::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ChainTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    setNoMoveBoard();
  }
  // Lays `cells` in kind 5 and releases them as a run at the current clock.
  void release(std::initializer_list<int> cells) {
    for (int c : cells) at(c).kind = 5;  // bombs laid before stay bombs
    drag(cells);
    ASSERT_EQ(core.selectedList.size(), cells.size());
    ASSERT_TRUE(core.touchEnded());
  }
  void bomb(int cell, SPECIAL_BLOCK_TYPE type, int kind) {
    at(cell).setBlockType(kind);
    at(cell).setSpecial(specialCodeOf(type));
  }
  // Steps whole frames until the host has seen `what` (at most 2 s).
  void framesUntil(Event what) {
    for (int i = 0; i < 120 && host.count(what) == 0; ++i) sched.advance(kFrame);
  }
  double timeOf(Event what, int a) const {
    for (const Rec& r : host.recs) {
      if (r.what == what && r.a == a) return r.time;
    }
    ADD_FAILURE() << "no " << what << " " << a;
    return -1.0;
  }
  std::set<int> exploded() const {
    std::set<int> out;
    for (const Rec& r : host.all(Event::Exploded)) out.insert(r.a);
    return out;
  }
};

TEST_F(ChainTest, ARunThroughASquareBombExplodesItsSurroundingsThenRefills) {
  bomb(14, SPECIAL_SQUARE, 5);
  release({8, 14, 20});
  EXPECT_EQ(exploded(), (std::set<int>{8, 14, 20}));  // the run, in the release frame
  EXPECT_EQ(host.count(Event::Refilled), 0);
  sched.advance(kFrame);  // delay 0: the bomb goes off in the next frame
  EXPECT_EQ(host.count(Event::BombSetOff, 14), 1);
  EXPECT_EQ(exploded(), (std::set<int>{7, 8, 9, 13, 14, 15, 19, 20, 21}));
  EXPECT_EQ(host.count(Event::Sound, RulesSound::ExpSquare), 1);
  EXPECT_EQ(host.count(Event::Blast), 8);
  for (const Rec& r : host.all(Event::Blast)) EXPECT_EQ(r.delay, 0.f);  // square blasts start at once
  EXPECT_TRUE(core.isRefillPending());
  framesUntil(Event::Refilled);
  EXPECT_NEAR(timeOf(Event::Refilled, 0) - timeOf(Event::BombSetOff, 14), 0.3, 1e-6);
  EXPECT_FALSE(core.isRefillPending());
  EXPECT_TRUE(boardIsWhole());
  EXPECT_EQ(host.count(Event::Achievement, ACHIEVE_CHAIN_BOMB), 0);
}

TEST_F(ChainTest, ASquareBombCatchingACrossBombChains) {
  bomb(14, SPECIAL_SQUARE, 5);
  bomb(21, SPECIAL_CROSS, 3);
  release({26, 20, 14});
  framesUntil(Event::Refilled);
  ASSERT_EQ(host.count(Event::BombSetOff), 2);
  const double square = timeOf(Event::BombSetOff, 14);
  const double cross = timeOf(Event::BombSetOff, 21);
  EXPECT_NEAR(cross - square, 0.2, 1e-6);
  EXPECT_NEAR(timeOf(Event::Refilled, 0) - cross, 0.3, 1e-6);
  EXPECT_EQ(host.count(Event::Achievement, ACHIEVE_CHAIN_BOMB), 1);
  // The cross blast sweeps outward: the effect three cells away shows 3 * 53 / 900 s later.
  int sweeps = 0;
  for (const Rec& r : host.all(Event::Blast)) {
    if (r.a == 18 && r.b == SPECIAL_CROSS) {
      ++sweeps;
      EXPECT_DOUBLE_EQ(r.time, cross);
      EXPECT_NEAR(r.delay, 3 * 53.0 / 900.0, 1e-6);
    }
  }
  EXPECT_EQ(sweeps, 1);
  // The square's own count skips the queued cross; the cross counts itself and what is left.
  EXPECT_EQ(core.score.realMyScoreGet(), 9 * 350 + 7 * 350);
}

TEST_F(ChainTest, ACrossBombInACornerReachesTenCells) {
  bomb(0, SPECIAL_CROSS, 5);
  release({0, 1});
  sched.advance(kFrame);
  std::vector<Rec> blasts = host.all(Event::Blast);
  ASSERT_EQ(blasts.size(), 10u);
  std::set<int> cells;
  double last = 0.0;
  for (const Rec& r : blasts) {
    cells.insert(r.a);
    EXPECT_EQ(r.b, SPECIAL_CROSS);
    const double d = 53.0 * (r.a < 6 ? r.a : r.a / 6);
    EXPECT_NEAR(r.delay, d / 900.0, 1e-6) << "cell " << r.a;
    last = std::max(last, static_cast<double>(r.delay));
  }
  EXPECT_EQ(cells, (std::set<int>{1, 2, 3, 4, 5, 6, 12, 18, 24, 30}));
  EXPECT_NEAR(last, 5 * 53.0 / 900.0, 1e-6);
}

TEST_F(ChainTest, AColourBombMeetingAColourBombPaysTheBonusWithoutAChain) {
  bomb(1, SPECIAL_COLOR, 5);
  bomb(30, SPECIAL_COLOR, 5);
  release({0, 1});
  framesUntil(Event::Refilled);
  EXPECT_EQ(host.count(Event::BombSetOff), 1);  // the second colour bomb explodes as an ordinary block
  EXPECT_EQ(host.count(Event::Exploded, 30), 1);
  EXPECT_EQ(host.count(Event::Achievement, ACHIEVE_CHAIN_BOMB), 0);
  const auto popups = host.all(Event::ScorePopup);
  int bonus = 0;
  for (const Rec& r : popups) {
    if (r.a == static_cast<int>(PopupKind::ColourBonus)) {
      ++bonus;
      EXPECT_EQ(r.b, 1000);
      EXPECT_EQ(r.c, 1);
    }
  }
  EXPECT_EQ(bonus, 1);
  // t = 1 (the other colour bomb) + 2 (the run): rate 50.
  EXPECT_EQ(core.score.realMyScoreGet(), 1000 + 3 * 50);
}

TEST_F(ChainTest, ABombAlreadyExplodedIsNotSetOffAgain) {
  bomb(0, SPECIAL_COLOR, 5);   // colour bomb in the run
  bomb(8, SPECIAL_COLOR, 5);   // exploded as an ordinary block by the first
  bomb(20, SPECIAL_CROSS, 5);  // chained by the first; its cross reaches cell 8 again
  release({0, 1});
  framesUntil(Event::Refilled);
  sched.runAll();
  std::set<int> setOff;
  for (const Rec& r : host.all(Event::BombSetOff)) setOff.insert(r.a);
  EXPECT_EQ(setOff, (std::set<int>{0, 20}));
  EXPECT_EQ(host.count(Event::Exploded, 8), 1);
}

TEST_F(ChainTest, EveryBranchEndSchedulesItsOwnRefill) {
  bomb(14, SPECIAL_SQUARE, 5);
  bomb(16, SPECIAL_SQUARE, 5);
  release({14, 15, 16});
  sched.runAll();
  EXPECT_EQ(host.count(Event::BombSetOff), 2);
  EXPECT_EQ(host.count(Event::Refilled), 2);
  // The first refill recycled everything; the second found nothing left.
  EXPECT_TRUE(boardIsWhole());
  for (const BlockObject& b : core.blocks) EXPECT_FALSE(b.isBoomed);
}

TEST_F(ChainTest, TutorialExplanationStepFreezesTheBlast) {
  core.setTutorialMode(true);
  core.setTutorialStep(TUTORIAL_STEP_SQUARE_EXPLAINED);
  bomb(14, SPECIAL_SQUARE, 5);
  release({8, 14, 20});
  sched.advance(kFrame);
  const auto blasts = host.all(Event::Blast);
  ASSERT_EQ(blasts.size(), 8u);
  for (const Rec& r : blasts) EXPECT_EQ(r.c, 1);
  // Not frozen for another bomb type at that step.
  core.setTutorialStep(TUTORIAL_STEP_CROSS_EXPLAINED);
  sched.runAll();
  settle();
  host.clear();
  setNoMoveBoard();
  bomb(14, SPECIAL_SQUARE, 5);
  release({8, 14, 20});
  sched.advance(kFrame);
  const auto live = host.all(Event::Blast);
  ASSERT_EQ(live.size(), 8u);
  for (const Rec& r : live) EXPECT_EQ(r.c, 0);
}

TEST_F(ChainTest, AColourBombChainingIntoCrossesOverAFullBoard) {
  // Every block kind 1; the run is the colour bomb in cell 0 and the plain block in cell 1; every
  // other block is a cross bomb.
  setBoard(std::vector<int>(36, 1));
  at(0).setSpecial(SPECIAL_CODE_COLOR);
  for (int c = 2; c < 36; ++c) at(c).setSpecial(SPECIAL_CODE_CROSS);
  drag({0, 1});
  ASSERT_TRUE(core.touchEnded());
  sched.runAll();
  std::vector<int> setOff(36, 0);
  for (const Rec& r : host.all(Event::BombSetOff)) ++setOff[static_cast<size_t>(r.a)];
  for (int c = 0; c < 36; ++c) {
    EXPECT_EQ(setOff[static_cast<size_t>(c)], c == 1 ? 0 : 1) << "cell " << c;
    EXPECT_EQ(host.count(Event::Exploded, c), 1) << "cell " << c;
  }
  EXPECT_EQ(host.count(Event::Achievement, ACHIEVE_CHAIN_BOMB), 1);  // only the colour bomb caught bombs
  // Every cross ends a branch and schedules its own refill; the first recycles everything.
  EXPECT_EQ(host.count(Event::Refilled), 34);
  EXPECT_EQ(host.count(Event::Recycled), 36);
  EXPECT_TRUE(boardIsWhole());
  for (const BlockObject& b : core.blocks) EXPECT_FALSE(b.isBoomed || b.isTriggered || b.isSpecial);
  // The colour bomb: t = 0 + 2, rate 50; each cross then counts only itself at that rate.
  EXPECT_EQ(core.score.realMyScoreGet(), 2 * 50 + 34 * 50);
  settle();
  EXPECT_TRUE(core.blockIsAllStop());
}

TEST_F(ChainTest, ARunBlockRecycledByTheRefillLeavesTheRun) {
  bomb(14, SPECIAL_SQUARE, 5);
  for (int c : {9, 10, 11}) at(c).kind = 5;
  release({8, 14, 20});
  sched.advance(kFrame);  // the square goes off and explodes cell 9 among others
  BlockObject& exploded9 = at(9);
  ASSERT_TRUE(exploded9.isBoomed);
  drag({11, 10, 9});  // touches stay live while the chain plays out
  ASSERT_EQ(runCells(), (std::vector<int>{11, 10, 9}));
  host.clear();
  framesUntil(Event::Refilled);
  // The block from cell 9 is a new block at the top now; the run keeps what is still its own.
  EXPECT_EQ(runCells(), (std::vector<int>{11, 10}));
  EXPECT_FALSE(exploded9.isSelected);
  EXPECT_EQ(host.count(Event::Deselected), 1);
  EXPECT_EQ(core.lastSelectBlock, &at(10));
  host.clear();
  ASSERT_TRUE(core.touchEnded());
  EXPECT_EQ(host.count(Event::Exploded), 2);
  EXPECT_EQ(core.score.realMyScoreGet(), 9 * 350 + 280);  // the bomb: t = 3 + 6; then the run of 2
}

TEST_F(ChainTest, ARecycledBombsLateTaskIsDropped) {
  bomb(14, SPECIAL_SQUARE, 5);
  release({8, 14, 20});
  // Recycle the bomb before its turn comes (as an earlier branch's refill can).
  at(14).isBoomed = true;
  core.realBoom();
  host.clear();
  sched.runAll();
  EXPECT_EQ(host.count(Event::BombSetOff), 0);
}

}  // namespace
}  // namespace bz::rules::test
