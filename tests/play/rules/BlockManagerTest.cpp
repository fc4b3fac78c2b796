/*
 * Pins down BlockManager's board rules: random kinds, start boards, neighbours, bomb reach, drag
 * notes, hit tests, cutting a run and bomb previews. The random code draws from the process-wide
 * lrand48 sequence, so tests seed it with srand48 and often seed again to replay the same draws
 * and work out the expected result. Blocks are addressed by cell index, counted from the bottom
 * left row by row, while the drawn tables start at the top row, so convertBuffer sits between the
 * two. Helpers such as matchingPattern, reach and preview turn a board into a value that can be
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "tests/play/rules/RulesTestSupport.h"

namespace bz::rules::test {
namespace {

using BlockManagerTest = RulesTest;

// Comparing whole sets checks both directions: no kind outside 1..count appears, and none inside
// is missed. The fixed seed makes the 2000 draws the same on each run.
TEST_F(BlockManagerTest, RandomKindsStayWithinTheCount) {
  srand48(3);
  std::set<int> five, two;
  for (int i = 0; i < 2000; ++i) five.insert(BlockManager::blockTypeRandomGet(5));
  for (int i = 0; i < 2000; ++i) two.insert(BlockManager::blockTypeRandomGet(2));
  EXPECT_EQ(five, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(two, (std::set<int>{1, 2}));
}

TEST_F(BlockManagerTest, UnwrittenOrOutOfRangeBlockCountCountsAsFive) {
  for (int count : {0, -3, 6, 715, 1000, INT_MAX}) {
    srand48(11);
    std::set<int> kinds;
    for (int i = 0; i < 2000; ++i) kinds.insert(BlockManager::blockTypeRandomGet(count));
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5})) << "count " << count;
    // Seeding again replays the first draw, which fixes the exact mapping and not just its range:
    // a draw ending in 7 gives 7 % 5 + 1 = 3, whatever the bad count was.
    srand48(11);
    const long first = lrand48();
    srand48(11);
    EXPECT_EQ(BlockManager::blockTypeRandomGet(count), static_cast<int>(first % 5) + 1);
  }
}

struct StartCase {
  const char* name;
  StartBoardOptions options;
};

class StartBoardTest : public ::testing::TestWithParam<StartCase> {
 protected:
  // The geometry lives in globals and this fixture does not derive from RulesTest, so it has to
  // set the 6 x 6 board itself before the 36 cells below make sense.
  void SetUp() override { setBoardGeometry(6, 6, 53.f, 0); }
};

// 36 blocks together with 36 different cell indices mean that no cell is doubled and none is left
// empty; either check alone would miss one of these mistakes.
TEST_P(StartBoardTest, EveryBranchGivesOneBlockPerCell) {
  for (long seed = 1; seed <= 40; ++seed) {
    srand48(seed);
    BlockList list;
    BlockManager::initBlocks(list, GetParam().options, nullptr);
    ASSERT_EQ(list.size(), 36u);
    std::set<int> cells;
    for (const BlockObject& b : list) {
      cells.insert(b.cellIndex);
      EXPECT_GE(b.kind, 1);
      EXPECT_LE(b.kind, 5);
      EXPECT_EQ(b.isTutorialBlock, GetParam().options.tutorialMode);
      EXPECT_FALSE(b.isMoveAndAni());
    }
    EXPECT_EQ(cells.size(), 36u);
  }
}

StartBoardOptions startOptions(bool tutorial, int playCount, bool pattern, int blockCount = 5) {
  StartBoardOptions o;
  o.tutorialMode = tutorial;
  o.playCount = playCount;
  o.patternItem = pattern;
  o.blockCount = blockCount;
  return o;
}

// The last argument turns each case's name into the test name's suffix, so names must be unique
// and free of spaces and punctuation, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Branches, StartBoardTest,
                         ::testing::Values(StartCase{"random", startOptions(false, 5, false)},
                                           StartCase{"randomUnwrittenCount", startOptions(false, 5, false, 0)},
                                           StartCase{"patternItem", startOptions(false, 5, true)},
                                           StartCase{"tutorial0", startOptions(true, 0, false)},
                                           StartCase{"tutorial1", startOptions(true, 1, false)},
                                           StartCase{"tutorial2", startOptions(true, 2, false)},
                                           StartCase{"tutorial3", startOptions(true, 3, false)},
                                           StartCase{"tutorial4", startOptions(true, 4, false)}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Which of the five pattern tables `list` follows (same table value <=> same kind), or -1.
int matchingPattern(const BlockList& list) {
  for (int p = 0; p < kPatternCount; ++p) {
    const int* table = BlockManager::patternTable(p);
    // A pattern table holds slot numbers 0..4, not kinds. 0 here means that the slot has not been
    // met yet, which works because real kinds start at 1.
    int kindOfSlot[5] = {0, 0, 0, 0, 0};
    bool ok = true;
    for (int j = 0; j < 36 && ok; ++j) {
      const BlockObject* b = BlockManager::getBlockWithBlockNum(list, convertBuffer(j));
      // A reference, so the first block met for a slot records its kind and later blocks of that
      // slot are held against it.
      int& k = kindOfSlot[table[j]];
      if (k == 0) k = b->kind;
      ok = k == b->kind;
    }
    // Consistent slots are not enough, since two slots could share a kind. Slots with kinds 1, 1,
    // 2, 3, 4 give used = 5 but only 4 distinct kinds, so that board is refused. Slots a table
    // does not use stay 0 and count on neither side.
    std::set<int> distinct;
    for (int k : kindOfSlot) {
      if (k != 0) distinct.insert(k);
    }
    int used = 0;
    for (int k : kindOfSlot) used += k != 0;
    if (ok && static_cast<int>(distinct.size()) == used) return p;
  }
  return -1;
}

// The random ranges of a game's start: a plain start is a pattern board exactly when its first
// draw mod 100 is 0..3 (a 4 % chance), and the multiplier threshold covers 40..69, both ends
// included and nothing outside.
TEST_F(BlockManagerTest, StartRangesPatternChanceAndMultiplierThreshold) {
  int patterns = 0;
  for (long seed = 1; seed <= 3000; ++seed) {
    // The roll is read first and the seed set again, so that initBlocks makes the very same first
    // draw. Without the second srand48 it would roll with the second draw and the prediction would
    // not hold.
    srand48(seed);
    const bool chance = lrand48() % 100 <= 3;
    srand48(seed);
    BlockList list;
    BlockManager::initBlocks(list, startOptions(false, 5, false), nullptr);
    ASSERT_EQ(matchingPattern(list) >= 0, chance) << "seed " << seed;
    patterns += chance;
  }
  EXPECT_NEAR(patterns, 120, 30);  // 4 % of 3000

  std::set<int> thresholds;
  RecordingHost host;
  ManualScheduler sched;
  RulesCore core(host, sched);
  for (long seed = 1; seed <= 3000; ++seed) {
    srand48(seed);
    core.newGame(RulesConfig{});
    thresholds.insert(core.multipleThreshold);
  }
  // 30 different whole numbers between 40 and 69 leave no gap, as 69 - 40 + 1 = 30, so these three
  // checks together prove the full range.
  EXPECT_EQ(thresholds.size(), 30u);
  EXPECT_EQ(*thresholds.begin(), 40);
  EXPECT_EQ(*thresholds.rbegin(), 69);
}

// Sixty seeds are enough to meet all five tables; a board matching none would put -1 in the set,
// which the check on p reports with its seed.
TEST_F(BlockManagerTest, PatternUsesFiveDistinctKindsForItsSlots) {
  std::set<int> seenPatterns;
  for (long seed = 1; seed <= 60; ++seed) {
    srand48(seed);
    BlockList list;
    BlockManager::patternMake(list);
    ASSERT_EQ(list.size(), 36u);
    // Blocks enter the list in table order.
    for (int j = 0; j < 36; ++j) EXPECT_EQ(list[static_cast<size_t>(j)].cellIndex, convertBuffer(j));
    const int p = matchingPattern(list);
    EXPECT_GE(p, 0) << "seed " << seed;
    seenPatterns.insert(p);
  }
  EXPECT_EQ(seenPatterns.size(), 5u);
}

TEST_F(BlockManagerTest, PatternItemSpendsOneDrawBeforeThePattern) {
  srand48(21);
  BlockList withItem;
  BlockManager::initBlocks(withItem, startOptions(false, 5, true), nullptr);
  // Seeding again and dropping one draw puts the generator where initBlocks had it when the
  // pattern began. Without the dropped draw patternMake would work from a sequence shifted by one.
  srand48(21);
  (void)lrand48();
  BlockList direct;
  BlockManager::patternMake(direct);
  ASSERT_EQ(withItem.size(), direct.size());
  for (size_t i = 0; i < direct.size(); ++i) {
    EXPECT_EQ(withItem[i].kind, direct[i].kind);
    EXPECT_EQ(withItem[i].cellIndex, direct[i].cellIndex);
  }
}

TEST_F(BlockManagerTest, FourPercentRollStartsAPattern) {
  // Find seeds whose first draw is a pattern roll (mod 100 <= 3) and one that is not.
  long patternSeed = -1, randomSeed = -1;
  // The conditional picks which variable receives the seed. Until both are found, a later seed of
  // the same sort overwrites the earlier one, which does no harm because any seed of that sort
  // will do.
  for (long seed = 1; seed < 5000 && (patternSeed < 0 || randomSeed < 0); ++seed) {
    srand48(seed);
    (lrand48() % 100 <= 3 ? patternSeed : randomSeed) = seed;
  }
  ASSERT_GE(patternSeed, 0);
  srand48(patternSeed);
  BlockList pattern;
  BlockManager::initBlocks(pattern, startOptions(false, 5, false), nullptr);
  EXPECT_GE(matchingPattern(pattern), 0);
  // The random branch fills cells in order, one draw each, after the roll.
  srand48(randomSeed);
  BlockList random;
  BlockManager::initBlocks(random, startOptions(false, 5, false), nullptr);
  srand48(randomSeed);
  (void)lrand48();
  for (int cell = 0; cell < 36; ++cell) {
    EXPECT_EQ(random[static_cast<size_t>(cell)].cellIndex, cell);
    EXPECT_EQ(random[static_cast<size_t>(cell)].kind, static_cast<int>(lrand48() % 5) + 1);
  }
}

TEST_F(BlockManagerTest, TutorialBoardsAreScripted) {
  for (int playCount = 0; playCount < 4; ++playCount) {
    srand48(5);
    BlockList list;
    BlockManager::initBlocks(list, startOptions(true, playCount, false), nullptr);
    // Unlike a pattern table, a tutorial table holds the kinds themselves, so they are compared
    // directly. Only the position needs converting: table position 13 is cell 19 on the 6 x 6
    // board.
    const int* table = BlockManager::tutorialTable(playCount);
    for (int j = 0; j < 36; ++j) {
      EXPECT_EQ(BlockManager::getBlockWithBlockNum(list, convertBuffer(j))->kind, table[j]);
    }
  }
  // The first game's board: kind 1 along the middle row of the drawn table.
  srand48(5);
  BlockList first;
  BlockManager::initBlocks(first, startOptions(true, 0, false), nullptr);
  for (int cell : {19, 20, 21, 22}) EXPECT_EQ(BlockManager::getBlockWithBlockNum(first, cell)->kind, 1);
  // The fifth game uses the spiral pattern with random kinds.
  srand48(5);
  BlockList spiral;
  BlockManager::initBlocks(spiral, startOptions(true, 4, false), nullptr);
  EXPECT_EQ(matchingPattern(spiral), 0);
}

TEST_F(BlockManagerTest, NeighboursStopAtTheEdges) {
  // Index distance alone does not decide. 5 + 7 = 12 looks like a step up and to the right, but 5
  // is in the last column and 12 in the first, two rows higher. Likewise 5 and 6 are consecutive
  // numbers at opposite ends of two rows. A cell is not its own neighbour, and -1 is no cell.
  EXPECT_FALSE(BlockManager::isCanMove(5, 12));
  EXPECT_TRUE(BlockManager::isCanMove(5, 10));
  EXPECT_FALSE(BlockManager::isCanMove(6, 5));
  EXPECT_FALSE(BlockManager::isCanMove(5, 6));
  EXPECT_FALSE(BlockManager::isCanMove(14, 14));
  EXPECT_FALSE(BlockManager::isCanMove(0, -1));
  // Neighbour counts: 3 in corners, 5 on edges, 8 inside.
  for (int a = 0; a < 36; ++a) {
    int n = 0;
    for (int b = 0; b < 36; ++b) n += BlockManager::isCanMove(a, b);
    const bool edgeCol = a % 6 == 0 || a % 6 == 5;
    const bool edgeRow = a / 6 == 0 || a / 6 == 5;
    const int expected = edgeCol && edgeRow ? 3 : edgeCol || edgeRow ? 5 : 8;
    EXPECT_EQ(n, expected) << "cell " << a;
  }
  std::set<int> corner;
  for (int b = 0; b < 36; ++b) {
    if (BlockManager::isCanMove(35, b)) corner.insert(b);
  }
  EXPECT_EQ(corner, (std::set<int>{28, 29, 34}));
}

// Collects the cells a bomb of this type would hit. The bomb is a separate block with its own
// kind, so the board stays unchanged and the kind matters for the colour bomb, whatever lies in
// that cell. The bomb's own cell is left out.
std::set<int> reach(int type, int cell, int kind, const BlockList& list) {
  std::set<int> out;
  const BlockObject bomb(kind, false, cell);
  for (const BlockObject& b : list) {
    if (b.cellIndex != cell && BlockManager::isBoomBlock(type, bomb, b)) out.insert(b.cellIndex);
  }
  return out;
}

TEST_F(BlockManagerTest, BombReach) {
  EXPECT_EQ(reach(SPECIAL_CROSS, 14, 1, core.blocks), (std::set<int>{12, 13, 15, 16, 17, 2, 8, 20, 26, 32}));
  // A cross reaches 5 cells along its row and 5 along its column, so a corner gives the same 10 as
  // the middle. The square loses cells at an edge instead: 17 is in the last column, so 12 and 18
  // must not appear.
  EXPECT_EQ(reach(SPECIAL_CROSS, 0, 1, core.blocks).size(), 10u);
  EXPECT_EQ(reach(SPECIAL_SQUARE, 14, 1, core.blocks), (std::set<int>{7, 8, 9, 13, 15, 19, 20, 21}));
  EXPECT_EQ(reach(SPECIAL_SQUARE, 0, 1, core.blocks), (std::set<int>{1, 6, 7}));
  EXPECT_EQ(reach(SPECIAL_SQUARE, 5, 1, core.blocks), (std::set<int>{4, 10, 11}));
  EXPECT_EQ(reach(SPECIAL_SQUARE, 17, 1, core.blocks), (std::set<int>{10, 11, 16, 22, 23}));
  std::set<int> ofKind3;
  for (const BlockObject& b : core.blocks) {
    if (b.kind == 3 && b.cellIndex != 14) ofKind3.insert(b.cellIndex);
  }
  EXPECT_EQ(reach(SPECIAL_COLOR, 14, 3, core.blocks), ofKind3);
}

TEST_F(BlockManagerTest, NoMoveLeftIsLoggedAndReported) {
  setNoMoveBoard();
  std::vector<std::string> lines;
  bz::setLogSink([&lines](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(BlockManager::noBlockAllBoomCheck(core.blocks, &host));
  // The sink holds a reference to the local lines, so it has to be removed before that vector goes
  // out of scope.
  bz::setLogSink(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"nononon"});
  EXPECT_EQ(host.count(Event::NoMove), 1);
  // One diagonal pair is a move.
  at(7).setBlockType(at(0).kind);
  EXPECT_TRUE(BlockManager::blockBoomCheck(core.blocks));
}

TEST_F(BlockManagerTest, ConnectorDirections) {
  const BoardPoint c = BlockManager::getBlockPos(14);
  // Index 1 points straight down and each further index turns 45 degrees clockwise: down,
  // down-left, left, up-left and so on, with 0 at down-right. The angle is (index - 1) * 45
  // brought into -180..180, so index 6 gives 225, written as -135.
  const struct {
    int to;
    int index;
    float degrees;
  } cases[] = {{15, 7, -90.f}, {13, 3, 90.f}, {20, 5, 180.f}, {8, 1, 0.f},
               {7, 2, 45.f},   {9, 0, -45.f}, {19, 4, 135.f}, {21, 6, -135.f}};
  for (const auto& k : cases) {
    const int index = BlockManager::getBlockAngle(c, BlockManager::getBlockPos(k.to));
    EXPECT_EQ(index, k.index) << "to " << k.to;
    EXPECT_FLOAT_EQ(BlockManager::getBlockAngleByIndex(index), k.degrees);
  }
  // Out-of-range indices give 0, the same angle as index 1, so the angle alone does not reveal a
  // bad index.
  EXPECT_FLOAT_EQ(BlockManager::getBlockAngleByIndex(8), 0.f);
  EXPECT_FLOAT_EQ(BlockManager::getBlockAngleByIndex(-1), 0.f);
}

TEST_F(BlockManagerTest, DragNotes) {
  EXPECT_EQ(BlockManager::blockPlaySound(0, 0), 6);
  EXPECT_EQ(BlockManager::blockPlaySound(0, 5), 3);
  EXPECT_EQ(BlockManager::blockPlaySound(1, 2), 2);
  // From position 6 the note is the position plus 3, held at 11: 6 gives 9, 7 gives 10, 8 gives
  // 11, and 30 still gives 11.
  EXPECT_EQ(BlockManager::blockPlaySound(3, 6), 9);  // long runs climb, whatever the melody
  EXPECT_EQ(BlockManager::blockPlaySound(8, 7), 10);
  EXPECT_EQ(BlockManager::blockPlaySound(2, 8), 11);
  EXPECT_EQ(BlockManager::blockPlaySound(2, 30), 11);
  // A 0 in the melody, or a random-note index, draws one of the first eight notes.
  srand48(9);
  const long draw = lrand48();
  srand48(9);
  EXPECT_EQ(BlockManager::blockPlaySound(4, 5), static_cast<int>(draw % 8) + 1);
  srand48(9);
  EXPECT_EQ(BlockManager::blockPlaySound(7, 1), static_cast<int>(draw % 8) + 1);
}

TEST_F(BlockManagerTest, FirstHitReachesOnePitchOutsideTheBoard) {
  const float p = BLOCK_WIDTH_LEN;
  const BoardPoint c3 = BlockManager::getBlockPos(3);
  // Keeping the x of cell 3 while y leaves the board shows where the outer margin ends: 0.9 pitch
  // below the edge still finds the bottom row, 1.2 pitch finds nothing.
  EXPECT_EQ(BlockManager::getBlock(core.blocks, {c3.x, -p * 0.9f})->cellIndex, 3);
  EXPECT_EQ(BlockManager::getBlock(core.blocks, {-p * 0.5f, BlockManager::getBlockPos(12).y})->cellIndex, 12);
  EXPECT_EQ(BlockManager::getBlock(core.blocks, {6 * p + 20.f, BlockManager::getBlockPos(17).y})->cellIndex, 17);
  EXPECT_EQ(BlockManager::getBlock(core.blocks, {c3.x, 6 * p + 40.f})->cellIndex, 33);
  EXPECT_EQ(BlockManager::getBlock(core.blocks, {c3.x, -p * 1.2f}), nullptr);
  EXPECT_EQ(BlockManager::getBlock(core.blocks, BlockManager::getBlockPos(14))->cellIndex, 14);
}

TEST_F(BlockManagerTest, FirstHitOnASelectedBlockNeedsItsInnerSquare) {
  at(14).selectBlock();
  const BoardPoint c = BlockManager::getBlockPos(14);
  EXPECT_EQ(BlockManager::getBlock(core.blocks, {c.x + 10.f, c.y})->cellIndex, 14);
  EXPECT_EQ(BlockManager::getBlock(core.blocks, {c.x + 20.f, c.y}), nullptr);
}

TEST_F(BlockManagerTest, FirstHitOnAMovingBlockIsNone) {
  at(14).setBoom();
  // The point is the block's own centre, so the null comes from its state and not from distance,
  // and no neighbour is offered in its place.
  EXPECT_EQ(BlockManager::getBlock(core.blocks, BlockManager::getBlockPos(14)), nullptr);
}

TEST_F(BlockManagerTest, DragCandidatesAndTheirOrder) {
  BlockObject* out[BLOCK_MAX_CNT];
  const float p = BLOCK_WIDTH_LEN;
  const BoardPoint c14 = BlockManager::getBlockPos(14);
  // Halfway between 14 and 15: both closer than 2/3 pitch, in list order.
  int n = BlockManager::getBlockList(core.blocks, {c14.x + p / 2.f, c14.y}, out);
  // The count must hold before out is read, because the array is not initialised and only its
  // first n entries mean anything.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(out[0]->cellIndex, 14);
  EXPECT_EQ(out[1]->cellIndex, 15);
  // A selected block answers only within 1/3 pitch (so it is never a candidate together with a
  // neighbour, which would need to be closer than 2/3 pitch).
  at(14).selectBlock();
  n = BlockManager::getBlockList(core.blocks, {c14.x + p / 2.f, c14.y}, out);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(out[0]->cellIndex, 15);
  // At 0.3 pitch block 14 is within its 1/3, while block 15 is 0.7 pitch away and so beyond 2/3.
  n = BlockManager::getBlockList(core.blocks, {c14.x + p * 0.3f, c14.y}, out);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(out[0]->cellIndex, 14);
  // Of several selected blocks under the point, the last in list order is taken.
  setBoardGeometry(6, 6, 53.f, 0);
  BlockList stacked = {BlockObject(1, false, 14), BlockObject(2, false, 14)};
  stacked[0].selectBlock();
  stacked[1].selectBlock();
  n = BlockManager::getBlockList(stacked, c14, out);
  ASSERT_EQ(n, 1);
  // Both blocks are in cell 14, so only the address tells which one was taken.
  EXPECT_EQ(out[0], &stacked[1]);
  // Moving blocks are never candidates.
  at(15).setBoom();
  EXPECT_EQ(BlockManager::getBlockList(core.blocks, {c14.x + p / 2.f, c14.y}, out), 0);
}

TEST_F(BlockManagerTest, CutBackRemovesEverythingAfterTheBlock) {
  // The run holds pointers to the board's blocks, so cutting it must also clear the selected flag
  // on the block that drops out and report it to the host. An index that is not in the run, 9
  // here, changes nothing and returns false.
  BlockRun run = {&at(0), &at(1), &at(2)};
  for (BlockObject* b : run) b->selectBlock();
  EXPECT_TRUE(BlockManager::checkSelectedArray(run, 1, &host));
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[1]->cellIndex, 1);
  EXPECT_FALSE(at(2).isSelected);
  EXPECT_EQ(host.count(Event::Deselected, 2), 1);
  EXPECT_FALSE(BlockManager::checkSelectedArray(run, 9, &host));
  EXPECT_EQ(run.size(), 2u);
}

}  // namespace
}  // namespace bz::rules::test

namespace bz::rules::test {
namespace {

class BombPreviewTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    setNoMoveBoard();
  }
  std::set<int> preview(std::initializer_list<int> cells, bool autoBomb, bool crossBomb) {
    BlockRun run;
    for (int c : cells) run.push_back(&at(c));
    // Left uninitialised on purpose of the check below: bombPreview has to write the entry of each
    // board cell, also when it lights none, and its return value must equal the number lit.
    bool lit[BLOCK_MAX_CNT];
    const int n = BlockManager::bombPreview(core.blocks, run, autoBomb, crossBomb, lit);
    std::set<int> out;
    for (int c = 0; c < BLOCK_TOTAL_CNT; ++c) {
      if (lit[c]) out.insert(c);
    }
    EXPECT_EQ(n, static_cast<int>(out.size()));
    return out;
  }
};

const std::set<int> kAround14 = {7, 8, 9, 13, 15, 19, 20, 21};
// The previewed cross includes the bomb's own cell, whereas the square's surroundings above do
// not.
const std::set<int> kCross14 = {12, 13, 14, 15, 16, 17, 2, 8, 20, 26, 32};

TEST_F(BombPreviewTest, OnlyTheRunsFirstBombIsShown) {
  at(14).setSpecial(SPECIAL_CODE_SQUARE);
  EXPECT_TRUE(preview({14}, false, false).empty());  // a single block is no run yet
  EXPECT_EQ(preview({14, 15}, false, false), kAround14);
  at(8).setSpecial(SPECIAL_CODE_CROSS);
  // Block 14 is still a square bomb, but 13, 15, 19 and 21 stay dark, so the second bomb adds
  // nothing.
  EXPECT_EQ(preview({8, 14}, false, false), (std::set<int>{6, 7, 8, 9, 10, 11, 2, 14, 20, 26, 32}));
  EXPECT_TRUE(preview({0, 1}, false, false).empty());  // no bomb in the run
}

TEST_F(BombPreviewTest, AutoBombShowsTheBombTheRunWouldMake) {
  // Seven blocks of one kind allow runs of 4 to 7. Below 5 there is no bomb, 5 makes a square, 6 a
  // cross and 7 a colour bomb, centred on the run's last block, which is why the longer runs end
  // in 14. The cross flag turns the square of a run of 5 into a cross.
  for (int c : {0, 1, 2, 8, 14, 15, 16}) at(c).setBlockType(5);
  EXPECT_TRUE(preview({0, 1, 2, 8}, true, false).empty());
  EXPECT_EQ(preview({0, 1, 2, 8, 14}, true, false), kAround14);
  EXPECT_EQ(preview({0, 1, 2, 8, 15, 14}, true, false), kCross14);
  EXPECT_EQ(preview({0, 1, 2, 8, 15, 14}, true, true), kCross14);
  EXPECT_EQ(preview({0, 1, 2, 8, 14}, true, true), kCross14);
  EXPECT_EQ(preview({0, 1, 2, 8, 15, 16, 14}, true, false),
            (std::set<int>{0, 1, 2, 8, 14, 15, 16}));  // every block of the run's kind
  // With the auto-bomb item, bombs inside the run are not previewed.
  at(1).setSpecial(SPECIAL_CODE_CROSS);
  EXPECT_TRUE(preview({0, 1}, true, false).empty());
}

}  // namespace
}  // namespace bz::rules::test
