/*
 * Follows a block's fall frame by frame: setBoom starts it, each blockUpdate moves pictureY
 * towards centreY, and landingFinished ends the squash after the landing. The first cases drive a
 * lone BlockObject, which takes its position from the board geometry, so each sets that geometry
 * before building the block. The last two use the fixture's full board, where landings reach the
 * recording host.
 */
#include "tests/play/rules/RulesTestSupport.h"

namespace bz::rules::test {
namespace {

constexpr float kDt = 1.f / 60.f;

TEST(FallTest, HoldFrameThenTheFirstStepLiftsByOnePoint) {
  setBoardGeometry(6, 6, 53.f, 0);
  BlockObject b(1, false, 30);
  const float centre = b.centreY();
  b.pictureY = centre + 53.f;
  b.setBoom();
  EXPECT_TRUE(b.isMove());
  EXPECT_EQ(b.blockUpdate(kDt), FallResult::None);  // the hold frame
  EXPECT_FALSE(b.holdFrame);
  EXPECT_FLOAT_EQ(b.pictureY, centre + 53.f);
  b.blockUpdate(kDt);
  EXPECT_FLOAT_EQ(b.pictureY, centre + 54.f);  // the step starts at -1
  EXPECT_FLOAT_EQ(b.fallTime, kDt);
  // The step is rebuilt from the total fall time after the picture has moved: 1/60 * 100 - 1 is
  // about 0.67, and one frame later it is about 2.33.
  EXPECT_FLOAT_EQ(b.fallStep, kDt * 100.f - 1.f);
  const float before = b.pictureY;
  // A frame moves the picture by the step the frame before left behind, so that step is saved
  // before the update replaces it.
  const float step = b.fallStep;
  b.blockUpdate(kDt);
  EXPECT_FLOAT_EQ(b.pictureY, before - step);
  EXPECT_FLOAT_EQ(b.fallStep, 2 * kDt * 100.f - 1.f);
}

TEST(FallTest, LandingStopsAtTheCellAndWaitsForTheSquash) {
  setBoardGeometry(6, 6, 53.f, 0);
  BlockObject b(1, false, 30);
  const float centre = b.centreY();
  b.pictureY = centre + 53.f;
  b.setBoom();
  // Bounds the loop below: a block that never lands fails the test at frame 200 instead of hanging
  // it.
  int frames = 0;
  while (b.blockUpdate(kDt) != FallResult::Landed) ASSERT_LT(++frames, 200);
  EXPECT_TRUE(b.isLanding);
  EXPECT_FALSE(b.isMove());
  EXPECT_FLOAT_EQ(b.pictureY, centre);
  // isMove covers the fall alone; isMoveAndAni also covers the squash and stays true until
  // landingFinished is called, however many updates run.
  EXPECT_TRUE(b.isMoveAndAni());
  EXPECT_EQ(b.blockUpdate(kDt), FallResult::None);  // nothing while landing
  EXPECT_TRUE(b.isLanding);
  b.landingFinished();
  EXPECT_FALSE(b.isMoveAndAni());
}

TEST(FallTest, StartingTwiceInOneRefillHoldsOnce) {
  setBoardGeometry(6, 6, 53.f, 0);
  BlockObject b(1, false, 12);
  b.pictureY += 53.f;
  b.setBoom();
  b.fallStep = 5.f;  // anything a second start would reset
  b.setBoom();
  EXPECT_FLOAT_EQ(b.fallStep, 5.f);
  b.blockUpdate(kDt);
  EXPECT_FALSE(b.holdFrame);
}

TEST(FallTest, PictureBelowItsCellSnapsUp) {
  setBoardGeometry(6, 6, 53.f, 0);
  BlockObject b(1, false, 12);
  // No setBoom here: a picture 5 points too low is put straight on the centre, with no fall and no
  // landing to wait for.
  b.pictureY = b.centreY() - 5.f;
  b.blockUpdate(kDt);
  EXPECT_FLOAT_EQ(b.pictureY, b.centreY());
  EXPECT_FALSE(b.isMoveAndAni());
}

TEST(FallTest, KindsAndBombs) {
  setBoardGeometry(6, 6, 53.f, 0);
  BlockObject b(2, false, 3);
  b.setSpecial(SPECIAL_CODE_NONE);
  EXPECT_FALSE(b.isSpecial);
  const int expected[] = {SPECIAL_SQUARE, SPECIAL_CROSS, SPECIAL_COLOR, SPECIAL_COLOR};
  const int s[] = {SPECIAL_CODE_SQUARE, SPECIAL_CODE_CROSS, SPECIAL_CODE_COLOR, 9};  // above 3: colour too
  for (int i = 0; i < 4; ++i) {
    b.setSpecial(s[i]);
    EXPECT_TRUE(b.isSpecial);
    EXPECT_EQ(b.specialType, expected[i]);
  }
  // Dirties the flags first, with isSpecial still set by the loop, so the checks below prove that
  // setBlockType resets them.
  b.isTriggered = true;
  b.multipleBlockGen(3);
  b.holdFrame = true;
  b.setBlockType(4);
  EXPECT_EQ(b.kind, 4);
  EXPECT_FALSE(b.isSpecial || b.isTriggered || b.isMultiple || b.holdFrame);
  EXPECT_FALSE(b.isTutorialBlock);
  b.setBlockTypeForTutorial(5);
  EXPECT_TRUE(b.isTutorialBlock);
}

using BoardFallTest = RulesTest;

TEST_F(BoardFallTest, ABombsFirstLandingIsReportedOnce) {
  BlockObject& bomb = at(32);
  bomb.setSpecial(SPECIAL_CODE_SQUARE);
  // The same bomb falls twice. The host stores blockLanded's first flag in b, so the two records
  // must read 1 and then 0.
  for (int fall = 0; fall < 2; ++fall) {
    bomb.pictureY = bomb.centreY() + 53.f;
    bomb.setBoom();
    settle();
  }
  const auto landed = host.all(Event::Landed);
  ASSERT_EQ(landed.size(), 2u);
  EXPECT_EQ(landed[0].b, 1);
  EXPECT_EQ(landed[1].b, 0);
}

TEST_F(BoardFallTest, BlocksHeldAboveTheBoard) {
  BlockManager::blockUp(core.blocks);
  for (const BlockObject& b : core.blocks) EXPECT_FLOAT_EQ(b.pictureY, b.centreY() + 340.f);
  EXPECT_FALSE(core.blockIsAllStop());
}

}  // namespace
}  // namespace bz::rules::test
