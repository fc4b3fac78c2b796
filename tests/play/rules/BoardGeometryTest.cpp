/*
 * Checks the global board geometry: how sizes, pitch and block set become cell positions, which
 * values are refused, and how values written straight into the globals are taken up.
 * setBoardGeometry validates and sets everything in one call, while syncBoardGeometry brings the
 * derived values back in line after direct writes. The last test plays a bot on a 7 x 5 board to
 * show that a whole game follows the globals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "src/play/rules/BlockManager.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesBot.h"
#include "src/play/rules/RulesCore.h"

namespace bz::rules {
namespace {

class BoardGeometryTest : public ::testing::Test {
 protected:
  // The geometry outlives a test, so it goes back to the normal board here, even after a failed
  // assertion.
  void TearDown() override { setBoardGeometry(6, 6, 53.f, 0); }
};

TEST_F(BoardGeometryTest, TablePositionsMapTopRowFirst) {
  setBoardGeometry(6, 6, 53.f, 0);
  // Rows are flipped and columns kept: position 8 is column 2 of the second row from the top, so
  // its cell is (5 - 1) * 6 + 2 = 26.
  const int expected[36] = {30, 31, 32, 33, 34, 35, 24, 25, 26, 27, 28, 29, 18, 19, 20, 21, 22, 23,
                            12, 13, 14, 15, 16, 17, 6,  7,  8,  9,  10, 11, 0,  1,  2,  3,  4,  5};
  for (int j = 0; j < 36; ++j) EXPECT_EQ(convertBuffer(j), expected[j]) << "position " << j;
}

TEST_F(BoardGeometryTest, CellCentresUseThePitch) {
  setBoardGeometry(6, 6, 53.f, 0);
  EXPECT_FLOAT_EQ(BlockManager::getBlockPos(0).x, 26.5f);
  EXPECT_FLOAT_EQ(BlockManager::getBlockPos(0).y, 26.5f);
  // A centre is (column + 0.5) * pitch, and the same with the row for y; cell 14 is column 2, row
  // 2, so both are 132.5.
  EXPECT_FLOAT_EQ(BlockManager::getBlockPos(14).x, 26.5f + 2 * 53.f);
  EXPECT_FLOAT_EQ(BlockManager::getBlockPos(14).y, 26.5f + 2 * 53.f);
  EXPECT_FLOAT_EQ(BlockManager::getBlockPos(35).x, 26.5f + 5 * 53.f);
}

TEST_F(BoardGeometryTest, ScaleFollowsTheBlockSet) {
  setBoardGeometry(6, 6, 53.f, 1);
  EXPECT_FLOAT_EQ(BLOCK_SCALE_VALUE, 0.9f);
  setBoardGeometry(6, 6, 53.f, 0);
  EXPECT_FLOAT_EQ(BLOCK_SCALE_VALUE, 0.95f);
  setBoardGeometry(6, 6, 53.f, 2);
  EXPECT_FLOAT_EQ(BLOCK_SCALE_VALUE, 0.9f);
  setBoardGeometry(6, 6, 53.f, 7);  // unknown sets keep the last value
  EXPECT_FLOAT_EQ(BLOCK_SCALE_VALUE, 0.9f);
}

TEST_F(BoardGeometryTest, OtherBoardSizesFollowTheValues) {
  setBoardGeometry(7, 5, 40.f, 0);
  // On this board position 0 is row 4, column 0, which is 4 * 7 = 28, and the last position is the
  // bottom right cell 6.
  EXPECT_EQ(BLOCK_TOTAL_CNT, 35);
  EXPECT_EQ(convertBuffer(0), 28);  // top-left of a 7 x 5 board
  EXPECT_EQ(convertBuffer(34), 6);
  EXPECT_TRUE(BlockManager::isCanMove(6, 13));  // right column, one row up
  EXPECT_FALSE(BlockManager::isCanMove(6, 7));  // across the right edge
  EXPECT_FALSE(BlockManager::boardFitsTables());
}

::testing::AssertionResult isNormalBoard() {
  // Cell 7 tells whether the column lookup was rebuilt too: it is column 1 on a board 6 wide but
  // column 0 on one 7 wide.
  if (BLOCK_WIDTH_CNT == 6 && BLOCK_HEIGHT_CNT == 6 && BLOCK_TOTAL_CNT == 36 && BLOCK_WIDTH_LEN == 53.f &&
      cellColumn(7) == 1 && cellRow(7) == 1) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << BLOCK_WIDTH_CNT << " x " << BLOCK_HEIGHT_CNT << " = " << BLOCK_TOTAL_CNT
                                       << ", pitch " << BLOCK_WIDTH_LEN;
}

TEST_F(BoardGeometryTest, ValuesThatMakeNoBoardAreRefusedAndLogged) {
  const float inf = std::numeric_limits<float>::infinity();
  // Several cases get past a careless check: -3 x -3 has a positive product, 11 x 10 and 1 x 101
  // exceed 100 cells although one side looks harmless, 100000 x 100000 overflows a 32-bit int, and
  // NAN compares false with everything.
  const struct {
    int width;
    int height;
    float pitch;
  } cases[] = {{0, 6, 53.f},           {6, 0, 53.f}, {-3, -3, 53.f}, {11, 10, 53.f}, {1, 101, 53.f},
               {100000, 100000, 53.f}, {6, 6, 0.f},  {6, 6, -53.f},  {6, 6, NAN},    {6, 6, inf}};
  for (const auto& c : cases) {
    setBoardGeometry(6, 6, 53.f, 0);
    std::vector<std::string> lines;
    bz::setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    // Block set 1 would change the scale to 0.9, so finding 0.95 afterwards shows that nothing was
    // written before the refusal.
    const bool taken = setBoardGeometry(c.width, c.height, c.pitch, 1);
    bz::setLogSink(nullptr);
    EXPECT_FALSE(taken) << c.width << " x " << c.height << ", pitch " << c.pitch;
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(isNormalBoard());
    EXPECT_FLOAT_EQ(BLOCK_SCALE_VALUE, 0.95f);  // a refused call changes nothing
  }
  EXPECT_TRUE(setBoardGeometry(10, 10, 30.f, 0));  // the largest board the tables hold
  EXPECT_EQ(BLOCK_TOTAL_CNT, 100);
  EXPECT_EQ(cellRow(99), 9);
}

TEST_F(BoardGeometryTest, SyncTakesUpDirectlyWrittenValuesOrFallsBack) {
  setBoardGeometry(6, 6, 53.f, 0);
  BLOCK_WIDTH_CNT = 7;
  BLOCK_HEIGHT_CNT = 5;  // BLOCK_TOTAL_CNT still says 36
  EXPECT_TRUE(syncBoardGeometry());
  EXPECT_EQ(BLOCK_TOTAL_CNT, 35);
  // Column 6 exists only if the lookup was rebuilt for width 7; with the old width cell 6 would be
  // column 0.
  EXPECT_EQ(cellColumn(6), 6);
  EXPECT_EQ(cellRow(7), 1);
  // The refusals below are expected, so their log lines are swallowed.
  bz::setLogSink([](const std::string&) {});
  BLOCK_WIDTH_CNT = 0;
  EXPECT_FALSE(syncBoardGeometry());
  EXPECT_TRUE(isNormalBoard());
  BLOCK_WIDTH_CNT = 20;
  BLOCK_HEIGHT_CNT = 20;
  EXPECT_FALSE(syncBoardGeometry());
  bz::setLogSink(nullptr);
  EXPECT_TRUE(isNormalBoard());
}

// The shop writes the globals itself; a game on a 7 x 5 board must follow them everywhere.
TEST_F(BoardGeometryTest, AGameFollowsDirectlyWrittenGlobals) {
  BLOCK_WIDTH_CNT = 7;
  BLOCK_HEIGHT_CNT = 5;
  BLOCK_TOTAL_CNT = 36;  // stale
  BLOCK_WIDTH_LEN = 44.f;
  RulesHost host;
  ManualScheduler sched;
  RulesCore core(host, sched);
  RulesBot bot(core, sched);
  // The core needs the scheduler in its constructor, so the scheduler can learn its target only
  // afterwards.
  sched.setTarget(&core);
  srand48(17);
  core.newGame({});
  // No index outside 0..34, 35 blocks and 35 different cells together mean one block in each cell.
  auto whole = [&core]() {
    std::set<int> cells;
    for (const BlockObject& b : core.blocks) {
      if (b.cellIndex < 0 || b.cellIndex >= 35) return false;
      cells.insert(b.cellIndex);
    }
    return core.blocks.size() == 35u && cells.size() == 35u;
  };
  ASSERT_TRUE(whole());
  int played = 0;
  for (int i = 0; i < 60; ++i) {
    // A run length of 0 means no turn was played, so a new game starts and the turn is not
    // counted.
    if (bot.playTurn().runLength == 0) {
      core.newGame({});
      continue;
    }
    ++played;
    ASSERT_TRUE(whole()) << "turn " << i;
    ASSERT_TRUE(core.blockIsAllStop());
  }
  EXPECT_GT(played, 40);
  // Recycled blocks rest on the top row of this board: 5 rows of 44 points.
  float highest = 0.f;
  for (const BlockObject& b : core.blocks) highest = std::max(highest, b.pictureY);
  // The top row is row 4, whose centre is half a pitch plus four pitches: 22 + 176 = 198.
  EXPECT_FLOAT_EQ(highest, 22.f + 4 * 44.f);
}

}  // namespace
}  // namespace bz::rules
