#include <gtest/gtest.h>

#include "src/play/rules/BlockManager.h"
#include "src/play/rules/BoardGeometry.h"

namespace bz::rules {
namespace {

class BoardGeometryTest : public ::testing::Test {
 protected:
  void TearDown() override { setBoardGeometry(6, 6, 53.f, 0); }
};

TEST_F(BoardGeometryTest, TablePositionsMapTopRowFirst) {
  setBoardGeometry(6, 6, 53.f, 0);
  const int expected[36] = {30, 31, 32, 33, 34, 35, 24, 25, 26, 27, 28, 29, 18, 19, 20, 21, 22, 23,
                            12, 13, 14, 15, 16, 17, 6,  7,  8,  9,  10, 11, 0,  1,  2,  3,  4,  5};
  for (int j = 0; j < 36; ++j) EXPECT_EQ(convertBuffer(j), expected[j]) << "position " << j;
}

TEST_F(BoardGeometryTest, CellCentresUseThePitch) {
  setBoardGeometry(6, 6, 53.f, 0);
  EXPECT_FLOAT_EQ(BlockManager::getBlockPos(0).x, 26.5f);
  EXPECT_FLOAT_EQ(BlockManager::getBlockPos(0).y, 26.5f);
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
  EXPECT_EQ(BLOCK_TOTAL_CNT, 35);
  EXPECT_EQ(convertBuffer(0), 28);  // top-left of a 7 x 5 board
  EXPECT_EQ(convertBuffer(34), 6);
  EXPECT_TRUE(BlockManager::isCanMove(6, 13));  // right column, one row up
  EXPECT_FALSE(BlockManager::isCanMove(6, 7));  // across the right edge
  EXPECT_FALSE(BlockManager::boardFitsTables());
}

}  // namespace
}  // namespace bz::rules
