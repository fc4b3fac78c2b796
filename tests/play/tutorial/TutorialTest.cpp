// The tutorial games step by step: which touches each step takes, which runs it lets explode, the
// texts and pieces it shows, the scripted refills and frozen blasts of the bomb lessons, the
// bonus-time lesson's empty board, and the one-time messages of later games.
#include <gtest/gtest.h>

#include "src/play/rules/TutorialStep.h"
#include "tests/play/tutorial/TutorialTestSupport.h"

namespace {

using bz::tutorial::TouchVerdict;
using bz::tutorial::TutorialController;
using tutorial_test::kPlay;
using tutorial_test::kTutorialState;
using tutorial_test::TutorialFixture;

class TutorialTest : public TutorialFixture {};

// Play counts 0 to 4 each open a lesson of their own. Counts 5 and 6 and the negative count lie
// outside that range on either side and must give no step.
TEST_F(TutorialTest, FirstStepOfEveryTutorialGame) {
  using namespace bz::rules;
  const int want[7] = {TUTORIAL_STEP_BASIC,         TUTORIAL_STEP_SQUARE_CONNECT, TUTORIAL_STEP_CROSS_CONNECT,
                       TUTORIAL_STEP_COLOR_CONNECT, TUTORIAL_STEP_BONUS_TIME,     TUTORIAL_STEP_NONE,
                       TUTORIAL_STEP_NONE};
  for (int playCount = 0; playCount < 7; ++playCount) {
    EXPECT_EQ(firstTutorialStep(playCount), want[playCount]) << playCount;
  }
  EXPECT_EQ(firstTutorialStep(-1), TUTORIAL_STEP_NONE);
}

TEST_F(TutorialTest, StepOneTakesOnlyThePathAndItsRunEndsTheTutorial) {
  startGame(0);
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_BASIC);
  // The rules core reports a step as well as the tutorial, and the two have to agree.
  EXPECT_EQ(core->tutorialStep(), bz::rules::TUTORIAL_STEP_BASIC);
  EXPECT_TRUE(scene.hudHidden);
  EXPECT_EQ(scene.clock, 60);
  EXPECT_EQ(tutorial->titleLabel()->getString(), "Basic Rule");
  EXPECT_EQ(tutorial->bodyLabel()->getString(), "Connect the same blocks by swiping and dragging.");
  EXPECT_EQ(tutorial->bodyLabel()->getPosition(), bz::Vec2(115, 65));
  EXPECT_EQ(tutorial->character()->getPosition(), bz::Vec2(56, 396));
  EXPECT_EQ(tutorial->panel()->getZOrder(), TutorialController::kPanelZ);
  ASSERT_NE(tutorial->hand(), nullptr);
  EXPECT_EQ(tutorial->hand()->getPosition(), bz::Vec2(26, 280));
  // 53 points is the distance between neighbouring cells, so the first move goes one column right
  // and one row down, from table position 6 to 13.
  frames(30);  // half a second: the first move of the hand
  EXPECT_NEAR(tutorial->hand()->getPositionX(), 26 + 53, 0.5f);
  EXPECT_NEAR(tutorial->hand()->getPositionY(), 280 - 53, 0.5f);

  // Off the path: another kind-1 block (table row 4, column 4 is on it; row 1, column 0 too).
  const std::vector<int> path = cellsOf({6, 13, 14, 15, 16, 23, 28});
  const int offPath = bz::rules::convertBuffer(0);
  // fingerDown gives false whether the verdict or the rules' own question about the cell turned
  // the touch away; the empty selection shows that nothing was picked up on the way.
  EXPECT_FALSE(fingerDown(offPath));
  EXPECT_TRUE(core->selectedList.empty());
  // Inactive blocks are greyed, the path is white.
  EXPECT_EQ(board->viewFor(blockAt(offPath))->body()->getColor(), bz::Color3B(100, 100, 100));
  EXPECT_EQ(board->viewFor(blockAt(path[0]))->body()->getColor(), bz::Color3B::white());
  EXPECT_EQ(scene.backColours[offPath], bz::Color3B(100, 100, 100));

  // On release the rules ask tutorialTouchEnded with the run's length. When the run is good the
  // tutorial calls tutorialLeave, and it is that call which puts the scene into kPlay.
  ASSERT_TRUE(drag(path));
  EXPECT_EQ(scene.state, kPlay);
  // One entry, with the lead-in flag set: the tutorial left exactly once, and the scene restarts
  // its clock at 60.
  EXPECT_EQ(scene.leaves, std::vector<bool>{true});
  EXPECT_FALSE(tutorial->tutorialMode);
  EXPECT_FALSE(core->config().tutorialMode);
  EXPECT_EQ(tutorial->hand(), nullptr);
  EXPECT_FALSE(scene.scoreDrawing);
  EXPECT_EQ(board->viewFor(blockAt(offPath))->body()->getColor(), bz::Color3B::white());
  // In kPlay frames() no longer calls the tutorial's update, so the closing text and the slide
  // have to run without it.
  seconds(1.3f);
  EXPECT_EQ(tutorial->bodyLabel()->getString(),
            std::string(getText(TEXT_TUTORIAL_DONE_1)) + "\n\n" + getText(TEXT_TUTORIAL_DONE_2));
  EXPECT_EQ(scene.frees, 0);
  // 1.3 s and 3.3 s make 4.6 s since the run, just past the 4.5 s the ending takes; at the check
  // before, only 1.3 s had gone and nothing was freed.
  seconds(3.3f);  // 3 s wait and 1.5 s slide
  EXPECT_EQ(scene.frees, 1);
  EXPECT_NEAR(tutorial->character()->getPositionX(), 56 - 150, 0.01f);
  EXPECT_TRUE(scene.scoreDrawing);
  // Play: every touch is the rules' again.
  EXPECT_EQ(tutorial->touchBegan(false, true), TouchVerdict::Accept);
  EXPECT_TRUE(tutorial->acceptsCell(offPath));
}

TEST_F(TutorialTest, HandPathsLoopFromTheirStartPoints) {
  struct Case {
    int playCount;
    bz::Vec2 start, end;
    float seconds;
  };
  // Start and end follow from the first and last table position of each path, at 53 points a cell.
  // Game 0 goes from position 6 (row 1, column 0) to 28 (row 4, column 4): 4 x 53 = 212 right and
  // 3 x 53 = 159 down.
  const Case cases[] = {
      {0, {26, 280}, {26 + 212, 280 - 159}, 2.5f},
      {1, {132, 280}, {132, 280 - 106}, 2.0f},
      {2, {132, 280}, {132 + 53, 280}, 1.5f},
      {3, {26, 227}, {26 + 265, 227 - 106}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playCount);
    startGame(c.playCount);
    ASSERT_NE(tutorial->hand(), nullptr);
    EXPECT_EQ(tutorial->hand()->getPosition(), c.start);
    EXPECT_EQ(tutorial->hand()->getZOrder(), TutorialController::kHandZ);
    frames(1);  // the path starts with the first frame
    // One frame is already spent, so it is taken off to land on the end of the path exactly.
    seconds(c.seconds - engine.dt());
    EXPECT_NEAR(tutorial->hand()->getPositionX(), c.end.x, 0.5f);
    EXPECT_NEAR(tutorial->hand()->getPositionY(), c.end.y, 0.5f);
    // The hand fades out where it stopped, and half a second later it is back at the start, fully
    // visible, for the next loop.
    seconds(0.5f);
    EXPECT_EQ(tutorial->hand()->getOpacity(), 0);
    seconds(0.5f);
    EXPECT_EQ(tutorial->hand()->getPosition(), c.start);
    EXPECT_EQ(tutorial->hand()->getOpacity(), 255);
    // startGame adds another board and replaces the core this tutorial was built on, so the old
    // pieces leave the scene and the tutorial goes first. The hand is reached through the tutorial
    // and therefore has to be removed before the reset.
    board->removeFromParent();
    tutorial->hand()->removeFromParent();
    tutorial.reset();
  }
  startGame(4);  // the bonus-time lesson has no hand
  EXPECT_EQ(tutorial->hand(), nullptr);
}

TEST_F(TutorialTest, SquareBombLessonFromShortRunToFrozenBlast) {
  startGame(1);
  const std::vector<int> five = cellsOf({8, 9, 15, 21, 20});
  // Checked first so that a refused drag below can only mean the run was too short, not that the
  // blocks do not match.
  for (int c : five) ASSERT_EQ(blockAt(c).kind, 3);

  // Four of the five: cancelled, nothing changes.
  const std::vector<int> before = kinds();
  // The first touch is on the path and is followed; it is the release that the tutorial turns
  // down, so the rules must drop the selection and leave the board, score and step as they were.
  EXPECT_FALSE(drag({five[0], five[1], five[2], five[3]}));
  frames(2);
  EXPECT_EQ(kinds(), before);
  EXPECT_EQ(core->score.realMyScoreGet(), 0);
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_SQUARE_CONNECT);
  for (int c : five) EXPECT_FALSE(blockAt(c).isSelected);

  // All five: the bomb drops, step 3 takes no touch.
  ASSERT_TRUE(drag(five));
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_SQUARE_DROPPED);
  EXPECT_EQ(core->tutorialStep(), bz::rules::TUTORIAL_STEP_SQUARE_DROPPED);
  EXPECT_EQ(tutorial->hand(), nullptr);
  const int bomb = bombCell();
  ASSERT_GE(bomb, 0);
  // The bomb comes down in the column where the finger was lifted, that of the last block in the
  // run.
  EXPECT_EQ(bz::rules::cellColumn(bomb), bz::rules::cellColumn(five.back()));
  // The dropped message is up after 1 s and the step changes by 3.8 s. In between touches are
  // refused, whatever the blocks are doing.
  seconds(1.0f);
  EXPECT_EQ(tutorial->bodyLabel()->getString(), getText(TEXT_TUTORIAL_SQUARE_DROPPED));
  EXPECT_EQ(tutorial->touchBegan(true, core->blockIsAllStop()), TouchVerdict::Refuse);

  // After the message sequence: step 4, only the bomb and the cell below it.
  seconds(2.8f);
  ASSERT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_SQUARE_BLOW_UP);
  EXPECT_EQ(tutorial->bodyLabel()->getString(), getText(TEXT_TUTORIAL_BLOW_UP_BOMBS));
  ASSERT_TRUE(core->blockIsAllStop());
  // Looked up again now that the board is at rest, because a block's cell can change while the
  // blocks fall.
  const int landed = bombCell();
  // Cells count upwards from the bottom row, six to a row, so the cell below is six less. A bomb
  // in the bottom row would give a negative cell and the lesson could not be played.
  const int below = landed - 6;
  ASSERT_GE(below, 0);
  int active = 0;
  for (int c = 0; c < 36; ++c) active += tutorial->activeCells[c];
  EXPECT_EQ(active, 2);
  EXPECT_TRUE(tutorial->activeCells[landed]);
  EXPECT_TRUE(tutorial->activeCells[below]);
  // A neighbour in the same row, which is neither of the two active cells: to the right, or to the
  // left from the last column. From cell 14 it is 15; from 17, where 17 % 6 is 5, it is 16.
  const int other = landed + 1 < 36 && landed % 6 != 5 ? landed + 1 : landed - 1;
  EXPECT_FALSE(fingerDown(other));
  EXPECT_EQ(blockAt(below).kind, blockAt(landed).kind);  // the scripted refill lines them up

  // The run from below through the bomb explodes it with the frozen blast.
  ASSERT_TRUE(drag({below, landed}));
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_SQUARE_EXPLAINED);
  frames(20);
  ASSERT_FALSE(scene.blasts.empty());
  for (const auto& blast : scene.blasts) EXPECT_TRUE(blast.frozen);
  const int hit = scene.blasts.front().cell;
  // With the 20 frames before, 80 frames have passed since the run, about 1.33 s. That is still
  // short of the message's 2 s, so the touch below is refused; one more second brings it to 2.33
  // s.
  frames(60);
  EXPECT_TRUE(board->cellEffects(hit)->slot(2)->isVisible());  // still up after a second
  EXPECT_EQ(tutorial->bodyLabel()->getString(), getText(TEXT_TUTORIAL_SQUARE_EXPLODES));

  // Step 5: touches wait for the message's 2 s, then one ends the lesson.
  EXPECT_FALSE(tutorial->isMessageDone);
  EXPECT_EQ(tutorial->touchBegan(true, true), TouchVerdict::Refuse);
  EXPECT_FALSE(tutorial->nextArrow(0)->isVisible() || tutorial->nextArrow(1)->isVisible());
  seconds(1.0f);
  ASSERT_TRUE(tutorial->isMessageDone);
  // Exactly one of the two arrows shows; the test leaves open which one.
  EXPECT_TRUE(tutorial->nextArrow(0)->isVisible() != tutorial->nextArrow(1)->isVisible());
  EXPECT_EQ(tutorial->touchBegan(true, true), TouchVerdict::EndsMessage);
  EXPECT_EQ(scene.leaves, std::vector<bool>{true});
  EXPECT_FALSE(tutorial->tutorialMode);
  // A frozen blast does not run out on its own during the message; ending the lesson takes it
  // down.
  EXPECT_FALSE(board->cellEffects(hit)->slot(2)->isVisible());
  // Later square bombs of the game blast normally.
  blockAt(0).setSpecial(bz::rules::SPECIAL_CODE_SQUARE);
  // The list still holds the lesson's frozen blasts, so only its last entry is looked at; an
  // unfrozen one there must have come from this bomb.
  core->startSpecialBoom(blockAt(0));
  ASSERT_FALSE(scene.blasts.empty());
  EXPECT_FALSE(scene.blasts.back().frozen);
}

TEST_F(TutorialTest, CrossAndColourLessonsNeedTheirRunLengths) {
  struct Case {
    // need equals the length of path. It is used only to pick the expected bomb type: 1 after a
    // run of 6, 2 after a run of 7.
    int playCount, firstStep, need;
    std::vector<int> path;  // table positions of the highlighted blocks, in drag order
  };
  const Case cases[] = {
      {2, 6, 6, {8, 14, 20, 21, 15, 9}},
      {3, 10, 7, {12, 19, 14, 9, 16, 23, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playCount);
    startGame(c.playCount);
    ASSERT_EQ(tutorial->tutorialStep(), c.firstStep);
    const std::vector<int> path = cellsOf(c.path);
    for (int cell : path) EXPECT_TRUE(tutorial->activeCells[cell]);
    // One block short, 5 of 6 or 6 of 7, which must leave the step where it is.
    std::vector<int> shorter(path.begin(), path.end() - 1);
    EXPECT_FALSE(drag(shorter));
    EXPECT_EQ(tutorial->tutorialStep(), c.firstStep);
    ASSERT_TRUE(drag(path));
    EXPECT_EQ(tutorial->tutorialStep(), c.firstStep + 1);
    // Longer than the 3.8 s in which the square lesson goes from the dropped bomb to the blow-up
    // step; these lessons pass through their steps in the same order.
    seconds(4.0f);
    EXPECT_EQ(tutorial->tutorialStep(), c.firstStep + 2);
    const int bomb = bombCell();
    // From cell 6 up there is a cell underneath, so the next lookups stay on the board.
    ASSERT_GE(bomb, 6);
    EXPECT_EQ(blockAt(bomb).specialType, c.need == 6 ? 1 : 2);
    EXPECT_EQ(blockAt(bomb - 6).kind, blockAt(bomb).kind);
    board->removeFromParent();
    tutorial.reset();
  }
}

TEST_F(TutorialTest, BonusTimeLessonShowsAnEmptyBoardThenTheBlocksFallIn) {
  startGame(4);
  ASSERT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME);
  EXPECT_EQ(tutorial->bodyLabel()->getString(),
            std::string(getText(TEXT_TUTORIAL_BONUS_BODY_1)) + "\n" + getText(TEXT_TUTORIAL_BONUS_BODY_2));
  frames(30);
  // Every block waits 340 points above its cell, outside the board's window.
  const bz::Rect clip = board->clipRect();
  // Views and rules blocks are matched by index. The recorded quads are checked as well as
  // pictureY, since it is the drawn pictures that must stay clear of the window.
  for (size_t i = 0; i < board->viewCount(); ++i) {
    const bz::rules::BlockObject& b = core->blocks[i];
    EXPECT_FLOAT_EQ(b.pictureY, b.centreY() + 340);
    for (const bz::RecordedQuad* q : presentation_test::quadsUnder(engine, board->viewAt(i))) {
      EXPECT_GT(q->bounds().getMinY(), clip.getMaxY());
    }
  }
  EXPECT_EQ(tutorial->touchBegan(true, core->blockIsAllStop()), TouchVerdict::Refuse);
  // 0.5 s and 1.6 s make 2.1 s, just past the message's 2 s.
  seconds(1.6f);
  ASSERT_EQ(tutorial->touchBegan(true, core->blockIsAllStop()), TouchVerdict::EndsMessage);
  EXPECT_EQ(scene.state, kPlay);
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME);  // until the board has come to rest

  frames(3);
  ASSERT_FALSE(core->blockIsAllStop());
  // The scene is in play already, but a touch during the fall is still refused, because the
  // lesson's step holds until the blocks have landed.
  EXPECT_EQ(tutorial->touchBegan(false, core->blockIsAllStop()), TouchVerdict::Refuse);
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME);
  seconds(2.0f);
  ASSERT_TRUE(core->blockIsAllStop());
  for (const auto& b : core->blocks) EXPECT_FLOAT_EQ(b.pictureY, b.centreY());
  // The first touch on the resting board is accepted, and after it neither the tutorial nor the
  // core has a step left.
  EXPECT_EQ(tutorial->touchBegan(false, true), TouchVerdict::Accept);
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_NONE);
  EXPECT_EQ(core->tutorialStep(), bz::rules::TUTORIAL_STEP_NONE);
}

TEST_F(TutorialTest, BonusTimeMessageTakesTouchesOnlyToCloseAndResumesTheClock) {
  // Count 5 has no lesson, so beginGame returns false and the scene starts in state 1 instead of
  // the tutorial state.
  startGame(5);
  ASSERT_EQ(scene.state, 1);
  // Whether the message is due is the back board's call; here the scene has set its step.
  scene.state = kPlay;
  // An odd value, so that a clock set or restarted by the message would show. The scene resets it
  // to 60 only when the leave carries the lead-in flag.
  scene.clock = 23.5f;
  tutorial->tutorialTypeSet(bz::rules::TUTORIAL_STEP_BONUS_TIME_MESSAGE);
  scene.state = kTutorialState;
  tutorial->setTutorialUi();
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_BONUS_TIME_MESSAGE);
  EXPECT_TRUE(tutorial->tutorialMode);
  EXPECT_EQ(tutorial->titleLabel()->getString(), getText(TEXT_TUTORIAL_BONUS_TITLE));
  EXPECT_EQ(tutorial->bodyLabel()->getString(), getText(TEXT_TUTORIAL_BONUS_EARNED));
  // This message lights no cell, so all 36 are refused and a touch can do nothing but close it.
  for (int c = 0; c < 36; ++c) EXPECT_FALSE(tutorial->acceptsCell(c));
  EXPECT_EQ(tutorial->touchBegan(true, true), TouchVerdict::Refuse);
  seconds(2.1f);
  EXPECT_EQ(tutorial->touchBegan(true, true), TouchVerdict::EndsMessage);
  EXPECT_EQ(scene.leaves, std::vector<bool>{false});  // back to play, the clock where it stood
  EXPECT_EQ(scene.clock, 23.5f);
}

TEST_F(TutorialTest, MultiplierMessageLightsTheMultiplierBlocksOnce) {
  startGame(5);
  scene.state = kPlay;
  blockAt(17).multipleBlockGen(2);
  ASSERT_TRUE(tutorial->maybeStartMultiplierMessage(true, false));
  scene.state = kTutorialState;
  tutorial->setTutorialUi();
  EXPECT_EQ(tutorial->tutorialStep(), bz::rules::TUTORIAL_STEP_MULTIPLIER_MESSAGE);
  EXPECT_EQ(tutorial->titleLabel()->getString(), getText(TEXT_TUTORIAL_MULTIPLIER_TITLE));
  // The cells and colours are read after one frame, once the tutorial's update and the board's
  // sync have run.
  frames(1);
  EXPECT_TRUE(tutorial->activeCells[17]);
  EXPECT_EQ(board->viewFor(blockAt(17))->body()->getColor(), bz::Color3B::white());
  EXPECT_EQ(board->viewFor(blockAt(16))->body()->getColor(), bz::Color3B(100, 100, 100));
  seconds(2.1f);
  EXPECT_EQ(tutorial->touchBegan(true, true), TouchVerdict::EndsMessage);
  EXPECT_EQ(board->viewFor(blockAt(16))->body()->getColor(), bz::Color3B::white());
  // The same call that started the message now returns false, and the saved flag is 1.
  EXPECT_FALSE(tutorial->maybeStartMultiplierMessage(true, false));
  EXPECT_EQ(persistedInt("multipeblocktutorial"), 1);
}

TEST_F(TutorialTest, MessagePiecesAreMadeOnceAndPutBack) {
  startGame(0);
  bz::Sprite* panel = tutorial->panel();
  ASSERT_TRUE(drag(cellsOf({6, 13, 14, 15, 16, 23, 28})));
  // Longer than the 4.5 s of wait and slide, so the pieces really are away from their places when
  // the next message needs them.
  seconds(5.0f);  // character and panel have slid away
  EXPECT_NE(tutorial->character()->getPosition(), bz::Vec2(56, 396));
  blockAt(3).multipleBlockGen(2);
  ASSERT_TRUE(tutorial->maybeStartMultiplierMessage(true, false));
  tutorial->setTutorialUi();
  // The same sprite as in the lesson, moved back rather than made again.
  EXPECT_EQ(tutorial->panel(), panel);
  EXPECT_EQ(tutorial->character()->getPosition(), bz::Vec2(56, 396));
  // Half the height is taken off the centre, so this checks the panel's bottom edge, whatever
  // height the message gives it.
  EXPECT_EQ(panel->getPositionY() - panel->getContentSize().height / 2, 355);
}

}  // namespace
