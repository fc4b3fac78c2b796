/*
 * Checks how exploded blocks come back: survivors drop, the exploded ones re-enter above their
 * columns, and an earned bomb or multiplier block is placed among them. Most cases lay a run of
 * kind 5 on a board without moves, release it through explodeRun, then read core.blocks and the
 * host's records. A few set the state by hand and call realBoom directly, which leaves touch and
 * scoring out. Cases with an item start a new game first and lay the board after it, since a new
 * game brings its own blocks.
 */
#include <map>

#include "src/play/rules/TutorialStep.h"
#include "tests/play/rules/RulesTestSupport.h"

namespace bz::rules::test {
namespace {

class RefillTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    setNoMoveBoard();
  }
  // Lays `cells` in kind 5, drags them and releases.
  void explodeRun(std::initializer_list<int> cells) {
    // The no-move board uses kinds 1 to 4 only, so on it kind 5 can join nothing but the cells
    // laid here.
    for (int c : cells) at(c).setBlockType(5);
    drag(cells);
    // A refused cell would shorten the run and change which bomb it earns, so the length is
    // checked before the release.
    ASSERT_EQ(core.selectedList.size(), cells.size());
    ASSERT_TRUE(core.touchEnded());
  }
  // The pointers lead into core.blocks, so they show a block's current state, including changes
  // made after the call.
  std::vector<const BlockObject*> bombs() const {
    std::vector<const BlockObject*> out;
    for (const BlockObject& b : core.blocks) {
      if (b.isSpecial) out.push_back(&b);
    }
    return out;
  }
  int multiplierCount() const {
    int n = 0;
    for (const BlockObject& b : core.blocks) n += b.isMultiple;
    return n;
  }
  // Centre height of the top row: half a pitch plus five pitches, 26.5 + 265 = 291.5, with no
  // margin.
  static constexpr float kTopCentre = 26.5f + 5 * 53.f;
};

TEST_F(RefillTest, WholeBottomRowExploded) {
  std::map<int, BlockObject*> before;
  // Blocks are recycled in place, not replaced, so these pointers keep following the same block
  // after its cell has changed.
  for (int c = 0; c < 36; ++c) before[c] = &at(c);
  for (int c = 0; c < 6; ++c) at(c).isBoomed = true;
  core.realBoom();
  EXPECT_TRUE(boardIsWhole());
  // With one block gone from each column, every survivor drops exactly one row, which is 6 cells.
  for (int c = 6; c < 36; ++c) {
    EXPECT_EQ(before[c]->cellIndex, c - 6) << "block from cell " << c;
    EXPECT_TRUE(before[c]->holdFrame);
  }
  for (int k = 0; k < 6; ++k) {
    const BlockObject* fresh = before[k];
    EXPECT_EQ(fresh->cellIndex, 30 + k);
    EXPECT_FALSE(fresh->isBoomed);
    // One pitch above the former top picture of its column.
    EXPECT_FLOAT_EQ(fresh->pictureY, kTopCentre + 53.f);
  }
  EXPECT_EQ(host.count(Event::Recycled), 6);
  EXPECT_TRUE(core.isRefillDone());
  settle();
  EXPECT_TRUE(core.blockIsAllStop());
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(before[k]->pictureY, kTopCentre);
}

TEST_F(RefillTest, StackedExplodedBlocksAreAllRecycled) {
  // Cells 8 and 14 lie one above the other in column 2. Both blocks return to its top two cells,
  // 26 and 32, in their old order, and their pictures start at 344.5 and 397.5 so that they do not
  // overlap.
  BlockObject& lower = at(8);
  BlockObject& upper = at(14);
  lower.isBoomed = upper.isBoomed = true;
  core.realBoom();
  EXPECT_TRUE(boardIsWhole());
  EXPECT_EQ(lower.cellIndex, 26);
  EXPECT_EQ(upper.cellIndex, 32);
  EXPECT_FLOAT_EQ(lower.pictureY, kTopCentre + 53.f);
  EXPECT_FLOAT_EQ(upper.pictureY, lower.pictureY + 53.f);
  EXPECT_FALSE(lower.isBoomed || upper.isBoomed);
}

TEST_F(RefillTest, ARunOfFiveDropsOneSquareBombInItsLastColumn) {
  explodeRun({0, 1, 2, 3, 4});
  const auto b = bombs();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]->specialType, SPECIAL_SQUARE);
  // The run ends in column 4, where one block was lost, so the new block there, and with it the
  // bomb, lands in the top cell 30 + 4.
  EXPECT_EQ(b[0]->cellIndex, 34);
  EXPECT_EQ(host.count(Event::BombMade), 1);
  EXPECT_EQ(host.count(Event::BombsRaised), 1);
  EXPECT_EQ(core.special_block_index, -1);
}

TEST_F(RefillTest, AVerticalRunGivesItsBombToTheFirstBlockIntoTheColumn) {
  // Only cell 30 survives in column 0 and falls to cell 0, which leaves cells 6, 12, 18, 24 and 30
  // to the five new blocks.
  explodeRun({0, 6, 12, 18, 24});
  const auto b = bombs();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(cellColumn(b[0]->cellIndex), 0);
  // The first block recycled into the column is the lowest exploded one; it ends up lowest of
  // the five new blocks.
  EXPECT_EQ(b[0]->cellIndex, 6);
}

TEST_F(RefillTest, BombTypeByRunLength) {
  explodeRun({0, 1, 2, 3, 4, 5});
  ASSERT_EQ(bombs().size(), 1u);
  EXPECT_EQ(bombs()[0]->specialType, SPECIAL_CROSS);
  EXPECT_EQ(cellColumn(bombs()[0]->cellIndex), 5);
  settle();
  // Laying the board again replaces the cross bomb with a plain block, so bombs() below sees only
  // what the second run earned.
  setNoMoveBoard();
  explodeRun({0, 1, 2, 3, 4, 5, 11});
  ASSERT_EQ(bombs().size(), 1u);
  EXPECT_EQ(bombs()[0]->specialType, SPECIAL_COLOR);
  EXPECT_EQ(cellColumn(bombs()[0]->cellIndex), 5);
}

TEST_F(RefillTest, CrossBombItemMakesEveryEarnedBombACross) {
  RulesConfig items;
  items.crossBomb = true;
  newGame(items);
  setNoMoveBoard();
  // A run of seven earns a colour bomb without the item, so a cross here can only come from
  // crossBomb.
  explodeRun({0, 1, 2, 3, 4, 5, 11});
  ASSERT_EQ(bombs().size(), 1u);
  EXPECT_EQ(bombs()[0]->specialType, SPECIAL_CROSS);
}

TEST_F(RefillTest, ARunOfFourRefillsAtOnceWithoutABomb) {
  explodeRun({0, 1, 2, 3});
  EXPECT_TRUE(bombs().empty());
  EXPECT_EQ(host.count(Event::Refilled), 1);
  // Nothing is scheduled: with no bomb to wait for, the refill has already run inside touchEnded.
  EXPECT_EQ(sched.pending(), 0u);
  EXPECT_TRUE(boardIsWhole());
}

TEST_F(RefillTest, AutoBombTurnsTheLastBlockIntoTheBombOnTheSpot) {
  RulesConfig items;
  items.autoBomb = true;
  newGame(items);
  setNoMoveBoard();
  explodeRun({0, 1, 2, 3, 4, 5});
  // The bomb is the run's own last block and goes off in the next frame.
  EXPECT_EQ(host.count(Event::BombMade, 5), 1);
  // The refill has to wait until the bomb has gone off, or the blast would hit the new blocks.
  EXPECT_EQ(host.count(Event::Refilled), 0);
  sched.advance(1.0 / 60.0);
  EXPECT_EQ(host.count(Event::BombSetOff, 5), 1);
  // The cross clears the rest of column 5. Its row went with the run itself, so only these five
  // cells are left for the blast, and none may explode twice.
  for (int c : {11, 17, 23, 29, 35}) EXPECT_EQ(host.count(Event::Exploded, c), 1) << c;
  sched.runAll();
  EXPECT_EQ(host.count(Event::Refilled), 1);
  EXPECT_TRUE(bombs().empty());  // the refill drops no bomb
  EXPECT_EQ(host.count(Event::BombMade), 1);
  // The run score is not paid; the bomb pays t = 0 + 5 + 6 = 11 at rate 450.
  EXPECT_EQ(core.score.realMyScoreGet(), 11 * 450);
}

TEST_F(RefillTest, AutoBombWithARunOfFourIsANormalRun) {
  RulesConfig items;
  items.autoBomb = true;
  newGame(items);
  setNoMoveBoard();
  explodeRun({0, 1, 2, 3});
  EXPECT_EQ(host.count(Event::BombMade), 0);
  // Four blocks at 180 each: a run too short for a bomb is paid as usual despite the item.
  EXPECT_EQ(core.score.realMyScoreGet(), 720);
}

TEST_F(RefillTest, MultiplierBlockAtTheThreshold) {
  // Three short of the threshold, so the run of three reaches it exactly; reaching it is enough.
  core.brokenCount = core.multipleThreshold - 3;
  explodeRun({0, 1, 2});
  EXPECT_EQ(multiplierCount(), 1);
  for (const BlockObject& b : core.blocks) {
    if (b.isMultiple) {
      // The label shows the factor the block will bring. Level 0 plays at x1 and popping the block
      // makes it level 1, so the label reads 2.
      EXPECT_EQ(b.multipleLabel, core.multipleLevel + 2);
      // The run emptied one cell in each of three columns, so a multiplier in the top row must be
      // one of the new blocks.
      EXPECT_EQ(cellRow(b.cellIndex), 5);
    }
  }
  EXPECT_EQ(core.brokenCount, 0);
  EXPECT_GE(core.multipleThreshold, 40);
  EXPECT_LE(core.multipleThreshold, 69);
  const auto refills = host.all(Event::Refilled);
  ASSERT_EQ(refills.size(), 1u);
  EXPECT_EQ(refills[0].a, 1);
}

TEST_F(RefillTest, NoMultiplierBlockBelowTheThreshold) {
  // Four short: the run brings the count to one below the threshold, where it is kept for the next
  // run instead of being reset.
  core.brokenCount = core.multipleThreshold - 4;
  explodeRun({0, 1, 2});
  EXPECT_EQ(multiplierCount(), 0);
  EXPECT_EQ(core.brokenCount, core.multipleThreshold - 1);
}

TEST_F(RefillTest, NoMultiplierBlockInLastDash) {
  core.startLastDash();
  core.brokenCount = core.multipleThreshold;
  explodeRun({0, 1, 2});
  EXPECT_EQ(multiplierCount(), 0);
  EXPECT_EQ(core.brokenCount, 0);  // the threshold was still reached and renewed
  EXPECT_EQ(core.lastRunLength, 3);
  EXPECT_TRUE(core.isRefillDone());
}

TEST_F(RefillTest, ThresholdReachedWithNothingExplodedPicksNothing) {
  core.brokenCount = core.multipleThreshold + 1;
  // No block exploded this turn, so there is no new block to carry the multiplier, yet the count
  // is used up all the same.
  core.this_turn_boom_cnt = 0;
  core.realBoom();  // would divide by zero when picking
  EXPECT_EQ(multiplierCount(), 0);
  EXPECT_EQ(core.brokenCount, 0);
  EXPECT_TRUE(boardIsWhole());
}

TEST_F(RefillTest, TutorialBombGameDropsScriptedKinds) {
  RulesConfig second;  // the second tutorial game's rules on this test's board
  second.playCount = 2;
  newGame(second);
  setNoMoveBoard();
  core.setTutorialMode(true);
  core.setTutorialStep(TUTORIAL_STEP_CROSS_DROPPED);
  for (BlockObject& b : core.blocks) b.isTutorialBlock = true;
  explodeRun({0, 1, 2, 3, 9, 15});  // last block in column 3
  // Only the first block into the bomb's column (the bomb itself) is scripted to kind 1; once the
  // bomb is placed every other new block gets kind 5.
  int recycled = 0;
  for (const BlockObject& b : core.blocks) {
    // Laying the board built fresh blocks with a zero count, so a count above zero marks the ones
    // that went through this refill.
    if (b.recycleCount == 0) continue;
    ++recycled;
    EXPECT_EQ(b.kind, b.isSpecial ? 1 : 5) << "cell " << b.cellIndex;
  }
  EXPECT_EQ(recycled, 6);
  ASSERT_EQ(bombs().size(), 1u);
  EXPECT_EQ(cellColumn(bombs()[0]->cellIndex), 3);
}

}  // namespace
}  // namespace bz::rules::test
