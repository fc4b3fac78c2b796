/*
 * Plays finger-down, move and release calls into the rules core on a prepared board and checks
 * what the run of selected blocks becomes. A run starts at a touched block, grows or is cut back
 * as the finger moves, and ends by exploding or being cleared at release or time over. The tests
 * read the result from the core's selection and score, the blocks' own flags and the events
 * recorded by the host. Those events accumulate, so tests clear the host after the drag when only
 * the release matters.
 */
#include <cstdlib>

#include "src/play/rules/AchievementType.h"
#include "tests/play/rules/RulesTestSupport.h"

namespace bz::rules::test {
namespace {

class SelectionTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    setNoMoveBoard();  // kinds 1..4; runs below are laid in kind 5
  }
  // Changes only the kind of the given cells. The starting board has no kind 5, so laid cells can
  // join each other but not their surroundings.
  void lay(std::initializer_list<int> cells, int kind = 5) {
    for (int c : cells) at(c).setBlockType(kind);
  }
};

TEST_F(SelectionTest, FingerDownStartsARunWithTheMelodysFirstNote) {
  srand48(44);
  // Predicts the core's random choice by making the same draws first. The second draw happens only
  // when the melody is 6 or higher, because lower ones take their first note from soundList.
  const int melody = static_cast<int>(lrand48() % 10);
  const int note = melody < 6 ? soundList[melody][0] : static_cast<int>(lrand48() % 8) + 1;
  // Seeding again rewinds the sequence, so the core must draw the melody first and then the note,
  // with no other draw before them, for the prediction to hold.
  srand48(44);
  EXPECT_TRUE(core.touchBegan(BlockManager::getBlockPos(14)));
  EXPECT_EQ(core.melodyIndex, melody);
  EXPECT_EQ(core.selectKind, at(14).kind);
  EXPECT_EQ(core.lastSelectBlock, &at(14));
  EXPECT_TRUE(at(14).isSelected);
  EXPECT_EQ(runCells(), std::vector<int>{14});
  EXPECT_EQ(host.all(Event::Sound).at(0).a, RulesSound::blockNote(note));
}

TEST_F(SelectionTest, FingerDownOnAMovingBlockIsRefused) {
  at(14).setBoom();
  EXPECT_FALSE(core.touchBegan(BlockManager::getBlockPos(14)));
  EXPECT_TRUE(core.selectedList.empty());
}

TEST_F(SelectionTest, AMoveWithoutAnyRunYetStartsOneSilently) {
  ASSERT_EQ(core.lastSelectBlock, nullptr);  // a fresh game
  // Previous and current points are the same cell, so the move crosses no other block that could
  // start the run instead.
  core.prevTouchPoint = BlockManager::getBlockPos(14);
  core.touchMoved(BlockManager::getBlockPos(14));
  EXPECT_EQ(runCells(), std::vector<int>{14});
  EXPECT_EQ(core.lastSelectBlock, &at(14));
  EXPECT_EQ(core.selectKind, at(14).kind);
  EXPECT_EQ(host.count(Event::Sound), 0);
}

TEST_F(SelectionTest, ALandingBlockCanBeTouchedAndStopsItsSquash) {
  BlockObject& b = at(14);
  // The picture starts 53 units above its cell's centre, so the block has a real fall to finish.
  // The loop below has no step limit and ends only on landing.
  b.pictureY = b.centreY() + 53.f;
  b.setBoom();
  while (b.blockUpdate(1.f / 60.f) != FallResult::Landed) {
  }
  ASSERT_TRUE(b.isLanding);
  EXPECT_TRUE(core.touchBegan(BlockManager::getBlockPos(14)));
  EXPECT_FALSE(b.isLanding);
  EXPECT_FLOAT_EQ(b.pictureY, b.centreY());
  EXPECT_FALSE(b.isMoveAndAni());
}

TEST_F(SelectionTest, TheRunsFirstBombInDragOrder) {
  lay({0, 1, 2, 3});
  drag({0, 1, 2, 3});
  EXPECT_EQ(core.containSpecialBlock(), nullptr);
  // The bombs are made in the opposite order to the first drag, so neither creation order nor cell
  // number can explain both results: dragging up from 0 meets cell 1 first, dragging down from 3
  // meets cell 3.
  makeBomb(3, SPECIAL_CODE_CROSS);
  makeBomb(1, SPECIAL_CODE_SQUARE);
  EXPECT_EQ(core.containSpecialBlock(), &at(1));
  core.deSelectBlockAll();
  drag({3, 2, 1, 0});
  EXPECT_EQ(core.containSpecialBlock(), &at(3));
}

TEST_F(SelectionTest, FingerDownClearsTheOldRun) {
  lay({0, 1});
  drag({0, 1});
  ASSERT_EQ(runCells().size(), 2u);
  EXPECT_TRUE(core.touchBegan(BlockManager::getBlockPos(20)));
  EXPECT_EQ(runCells(), std::vector<int>{20});
  EXPECT_FALSE(at(0).isSelected || at(1).isSelected);
}

TEST_F(SelectionTest, DraggingBackCutsTheRun) {
  lay({0, 1, 2});
  // Returning to cell 1 removes only what came after it; cell 1 itself stays as the end of the
  // run.
  drag({0, 1, 2, 1});
  EXPECT_EQ(runCells(), (std::vector<int>{0, 1}));
  EXPECT_FALSE(at(2).isSelected);
  EXPECT_EQ(core.lastSelectBlock, &at(1));
}

TEST_F(SelectionTest, CuttingBackToAnEarlierNeighbourDropsEverythingAfterIt) {
  // Rows are six cells wide, so 7 lies above 1 and 6 above 0. The four cells form a square whose
  // last cell touches its first.
  lay({0, 1, 7, 6});
  drag({0, 1, 7, 6, 0});  // 6 neighbours 0: back to the start
  EXPECT_EQ(runCells(), std::vector<int>{0});
}

TEST_F(SelectionTest, AFastDiagonalSwipeConnectsEveryCellItCrosses) {
  // Each step of 7 is one row up and one column across, so the line from 0 to 14 passes through 7.
  // Checking only the finger's end point would miss it.
  lay({0, 7, 14});
  drag({0, 14});  // one move across two cells
  EXPECT_EQ(runCells(), (std::vector<int>{0, 7, 14}));
}

// A block in its one-frame fall pause refuses selection. It must not join the run in any way:
// as the run's start, silently from a move, or on the way, where dragging back over it used to
// list it a second time.
TEST_F(SelectionTest, ABlockHoldingItsFallPauseNeverJoinsTheRun) {
  lay({14, 15, 16});
  at(15).holdFrame = true;  // the pause frame, picture still on its cell
  EXPECT_FALSE(core.touchBegan(BlockManager::getBlockPos(15)));
  EXPECT_TRUE(core.selectedList.empty());
  EXPECT_EQ(host.count(Event::Sound), 0);

  ASSERT_EQ(core.lastSelectBlock, nullptr);
  // With no last selected block, a move onto a willing block would start a run here, so this
  // covers the silent start.
  core.prevTouchPoint = BlockManager::getBlockPos(15);
  core.touchMoved(BlockManager::getBlockPos(15));
  EXPECT_TRUE(core.selectedList.empty());
  EXPECT_EQ(core.lastSelectBlock, nullptr);

  // Cell 16 matches in kind but is not next to 14, so with 15 refused the run cannot jump over the
  // gap.
  drag({14, 15, 16, 15, 16});
  EXPECT_EQ(runCells(), std::vector<int>{14});
  EXPECT_EQ(core.lastSelectBlock, &at(14));
  EXPECT_FALSE(at(15).isSelected);
  EXPECT_EQ(host.count(Event::Sound), 1);  // the first note only: a refused block plays none

  // Once its pause is over the block joins like any other, once.
  at(15).holdFrame = false;
  // The second visit to 15 cuts off 16, and the final move adds it again, so each cell is listed
  // once.
  drag({14, 15, 16, 15, 16});
  EXPECT_EQ(runCells(), (std::vector<int>{14, 15, 16}));
  for (const BlockObject* b : core.selectedList) EXPECT_TRUE(b->isSelected) << b->cellIndex;
}

TEST_F(SelectionTest, AnotherKindDoesNotJoin) {
  lay({0});
  drag({0, 1});
  EXPECT_EQ(runCells(), std::vector<int>{0});
  EXPECT_EQ(core.lastSelectBlock, &at(0));
}

TEST_F(SelectionTest, NotesFollowTheRunLength) {
  lay({0, 1, 2, 3, 4, 5, 11, 10, 9});
  drag({0});
  // Set after the finger goes down, since touching a block picks a melody of its own.
  core.melodyIndex = 1;  // 1, 1, 2, 2, 1, 1, 6
  host.clear();
  core.touchMoved(BlockManager::getBlockPos(1));
  core.touchMoved(BlockManager::getBlockPos(2));
  core.touchMoved(BlockManager::getBlockPos(3));
  core.touchMoved(BlockManager::getBlockPos(4));
  core.touchMoved(BlockManager::getBlockPos(5));
  core.touchMoved(BlockManager::getBlockPos(11));
  core.touchMoved(BlockManager::getBlockPos(10));
  core.touchMoved(BlockManager::getBlockPos(9));
  std::vector<int> notes;
  for (const Rec& r : host.all(Event::Sound)) notes.push_back(r.a - RulesSound::blockNote(0));
  // The first note sounded before the clear, so these belong to lengths 2 to 9. Lengths 2 to 6
  // follow the melody; from length 7 on the note is the length plus 2, giving 9, 10 and 11 in
  // place of the melody's 6.
  EXPECT_EQ(notes, (std::vector<int>{1, 2, 2, 1, 1, 9, 10, 11}));
}

TEST_F(SelectionTest, ReleasingOneBlockExplodesNothing) {
  drag({14});
  host.clear();
  EXPECT_FALSE(core.touchEnded());
  EXPECT_EQ(host.count(Event::Sound), 0);
  EXPECT_EQ(host.count(Event::Exploded), 0);
  EXPECT_EQ(core.explodedRunCount(), 0);
  EXPECT_TRUE(core.selectedList.empty());
  EXPECT_FALSE(at(14).isSelected);
}

TEST_F(SelectionTest, ReleaseExplodesScoresAndClears) {
  lay({0, 1, 2});
  drag({0, 1, 2});
  host.clear();
  EXPECT_TRUE(core.touchEnded());
  EXPECT_EQ(host.count(Event::Sound, RulesSound::ExpMini), 1);
  EXPECT_EQ(host.count(Event::Exploded), 3);
  EXPECT_EQ(core.explodedRunCount(), 1);
  EXPECT_EQ(core.runEndCell, 2);
  // Three blocks at 160 each.
  EXPECT_EQ(core.score.realMyScoreGet(), 480);
  EXPECT_TRUE(core.selectedList.empty());
  EXPECT_EQ(host.count(Event::Refilled), 1);  // no bomb: the refill follows at once
  EXPECT_EQ(sched.pending(), 0u);
}

TEST_F(SelectionTest, ExplosionSoundsByLength) {
  // Lengths on both sides of each change of sound: 4 against 5, and 7 against 8.
  const struct {
    int length;
    int sound;
  } cases[] = {{4, RulesSound::ExpMini},
               {5, RulesSound::ExpMedium},
               {7, RulesSound::ExpMedium},
               {8, RulesSound::ExpMax}};
  const int path[] = {0, 1, 2, 3, 4, 5, 11, 10};
  for (const auto& k : cases) {
    // The previous explosion refilled cells with new kinds, so each case lays its run on a fresh
    // board.
    setNoMoveBoard();
    for (int i = 0; i < k.length; ++i) at(path[i]).setBlockType(5);
    ASSERT_TRUE(core.touchBegan(BlockManager::getBlockPos(path[0])));
    for (int i = 1; i < k.length; ++i) core.touchMoved(BlockManager::getBlockPos(path[i]));
    ASSERT_EQ(static_cast<int>(core.selectedList.size()), k.length);
    host.clear();
    core.touchEnded();
    EXPECT_EQ(host.count(Event::Sound, k.sound), 1) << "length " << k.length;
    // Finishes scheduled work and falling blocks, because a block still moving would refuse the
    // next touch.
    sched.runAll();
    settle();
  }
}

TEST_F(SelectionTest, LongRunsGrantTheirAchievement) {
  std::vector<int> all(36, 5);
  setBoard(all);
  drag({0, 1, 2, 3, 4, 5, 11, 10});
  core.touchEnded();
  EXPECT_EQ(host.count(Event::Achievement, ACHIEVE_DASH_8), 1);  // a run of 8
  EXPECT_EQ(host.count(Event::Achievement), 1);
  sched.runAll();
  settle();
  setBoard(all);
  host.clear();
  // Winds back and forth through three full rows and two cells of the fourth: 6 + 6 + 6 + 2 = 20.
  drag({0, 1, 2, 3, 4, 5, 11, 10, 9, 8, 7, 6, 12, 13, 14, 15, 16, 17, 23, 22});
  ASSERT_EQ(core.selectedList.size(), 20u);
  core.touchEnded();
  EXPECT_EQ(host.count(Event::Achievement, ACHIEVE_DASH_18), 1);  // longer than 17
}

TEST_F(SelectionTest, TimeOverCutsARunOffWithoutItsAchievement) {
  const std::vector<int> path = {0, 1, 2, 3, 4, 5, 11, 10};
  for (int c : path) at(c).setBlockType(5);
  drag({0, 1, 2, 3, 4, 5, 11, 10});
  ASSERT_EQ(core.selectedList.size(), 8u);
  host.clear();
  // Explodes, sounds and scores like a release of the same length; only the achievement for a run
  // of 8 is withheld.
  EXPECT_TRUE(core.cutRunAtTimeOver());
  EXPECT_EQ(host.count(Event::Achievement), 0);
  EXPECT_EQ(host.count(Event::Sound, RulesSound::ExpMax), 1);
  EXPECT_EQ(host.count(Event::Exploded), 8);
  EXPECT_EQ(core.explodedRunCount(), 1);
  EXPECT_EQ(core.score.realMyScoreGet(), 8 * 350);
  EXPECT_TRUE(core.selectedList.empty());
  // One block, or none, is only cleared.
  sched.runAll();
  settle();
  drag({14});
  host.clear();
  EXPECT_FALSE(core.cutRunAtTimeOver());
  EXPECT_EQ(host.count(Event::Exploded), 0);
  EXPECT_FALSE(at(14).isSelected);
}

TEST_F(SelectionTest, TimeOverWithTheAutoBombItemStillMakesTheBomb) {
  RulesConfig items;
  items.autoBomb = true;
  newGame(items);
  // The new game brings its own board, so the kinds must be laid again before the run.
  setNoMoveBoard();
  lay({0, 1, 2, 3, 4});
  drag({0, 1, 2, 3, 4});
  ASSERT_TRUE(core.cutRunAtTimeOver());
  // The bomb appears on cell 4, where the run ended, and goes off only once the scheduled work
  // runs.
  EXPECT_EQ(host.count(Event::BombMade, 4), 1);
  sched.runAll();
  EXPECT_EQ(host.count(Event::BombSetOff, 4), 1);
  // The cells added are 5, 9, 10 and 11. Cell 3 also touches cell 4 but already counted as part of
  // the run.
  EXPECT_EQ(core.score.realMyScoreGet(), 9 * 350);  // t = 5 + the 4 cells around cell 4
}

TEST_F(SelectionTest, TutorialAcceptsOnlyActiveCells) {
  core.setTutorialMode(true);
  // Cell 14 would be accepted in normal play, so its refusal comes from the tutorial's list alone.
  host.activeCells = {19, 20};
  EXPECT_FALSE(core.touchBegan(BlockManager::getBlockPos(14)));
  EXPECT_TRUE(core.touchBegan(BlockManager::getBlockPos(20)));
}

TEST_F(SelectionTest, TutorialCanCancelARelease) {
  core.setTutorialMode(true);
  // Four matching blocks would normally explode, so the host's refusal is what stops them. The run
  // is still deselected, leaving nothing for the next touch to inherit.
  host.allowRelease = false;
  lay({0, 1, 2, 3});
  drag({0, 1, 2, 3});
  host.clear();
  EXPECT_FALSE(core.touchEnded());
  EXPECT_EQ(host.count(Event::Exploded), 0);
  EXPECT_EQ(core.score.realMyScoreGet(), 0);
  for (int c : {0, 1, 2, 3}) EXPECT_FALSE(at(c).isSelected || at(c).isBoomed);
}

}  // namespace
}  // namespace bz::rules::test
