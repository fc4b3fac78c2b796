/*
 * Builds the board states and records the rules tests rely on. The fixture ties the core, the fake
 * clock and the recording host together, so each call from the rules is stored with the time at
 * which it happened. Tests lay out blocks, drag over them and then inspect the records or the
 * board. Blocks are overwritten in place, so references into core.blocks stay usable across a new
 * layout.
 */
#include "tests/play/rules/RulesTestSupport.h"

#include <algorithm>
#include <cstdlib>

namespace bz::rules::test {

// There is no default label, so a compiler that checks enum switches can point out a missing
// event; the question mark covers values outside the enum.
const char* eventName(Event e) {
  switch (e) {
    case Event::Sound:
      return "sound";
    case Event::Achievement:
      return "achievement";
    case Event::ScorePopup:
      return "popup";
    case Event::MultiplierLevel:
      return "level";
    case Event::MultiplierLabel:
      return "label";
    case Event::BackCell:
      return "backcell";
    case Event::Exploded:
      return "exploded";
    case Event::BombSetOff:
      return "bomb";
    case Event::Blast:
      return "blast";
    case Event::BombMade:
      return "bombMade";
    case Event::Recycled:
      return "recycled";
    case Event::BombsRaised:
      return "raised";
    case Event::Landed:
      return "landed";
    case Event::Selected:
      return "selected";
    case Event::Deselected:
      return "deselected";
    case Event::Refilled:
      return "refilled";
    case Event::NoMove:
      return "nomove";
  }
  return "?";
}

// GoogleTest prints values through this operator, so a failed comparison shows the event's name.
std::ostream& operator<<(std::ostream& out, Event e) { return out << eventName(e); }

bool RecordingHost::acceptsTouchCell(int cell) {
  return activeCells.empty() || std::find(activeCells.begin(), activeCells.end(), cell) != activeCells.end();
}

Rec RecordingHost::make(Event what, int a, int b, int c) const {
  Rec r;
  r.what = what;
  r.a = a;
  r.b = b;
  r.c = c;
  // A host used without a clock stamps its records with 0.
  r.time = clock ? clock->now() : 0.0;
  return r;
}

// Returns copies in the order the calls came, so a result outlives a later clear().
std::vector<Rec> RecordingHost::all(Event what) const {
  std::vector<Rec> out;
  for (const Rec& r : recs) {
    if (r.what == what) out.push_back(r);
  }
  return out;
}

int RecordingHost::count(Event what, int a) const {
  int n = 0;
  for (const Rec& r : recs) n += r.what == what && r.a == a;
  return n;
}

// The core already holds references to the host and the scheduler. The links back are set here:
// the clock for the time stamps, and the core as the target that runs due tasks.
RulesTest::RulesTest() {
  host.clock = &sched;
  sched.setTarget(&core);
}

void RulesTest::SetUp() {
  // The geometry is shared by all blocks and not owned by the core, so it is set again for each
  // test.
  setBoardGeometry(6, 6, 53.f, 0);
  newGame();
}

void RulesTest::newGame(const RulesConfig& config, long seed) {
  // The seed must come before the new game draws its blocks. Old tasks are dropped so they cannot
  // run on the new board, and the host is cleared last so that tests count from zero.
  srand48(seed);
  sched.clear();
  core.newGame(config);
  host.clear();
}

void RulesTest::setBoard(const std::vector<int>& table) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(static_cast<int>(table.size()), BLOCK_TOTAL_CNT);
  for (int j = 0; j < BLOCK_TOTAL_CNT; ++j) {
    BlockObject& b = at(convertBuffer(j));
    // Assigning a whole new block also resets its picture and flags; only the cell number is
    // carried over.
    b = BlockObject(table[static_cast<size_t>(j)], false, b.cellIndex);
  }
}

void RulesTest::setNoMoveBoard() {
  for (BlockObject& b : core.blocks) {
    const int c = b.cellIndex;
    // Neighbours, diagonal ones included, differ in row or column parity and so in kind: cell 8
    // (row 1, column 2) gets 3 and cell 15 (row 2, column 3) gets 2.
    b = BlockObject(1 + (cellRow(c) % 2) * 2 + cellColumn(c) % 2, false, c);
  }
}

// Looks the block up by its current cell, so after a refill the same number can give another
// block. Keep the reference to follow one block.
BlockObject& RulesTest::at(int cell) {
  BlockObject* b = BlockManager::getBlockWithBlockNum(core.blocks, cell);
  EXPECT_NE(b, nullptr) << "no block in cell " << cell;
  return *b;
}

// Does not lift the finger, so the caller can inspect the run before touchEnded. Only a refused
// first touch is reported; refused moves just leave selectedList shorter.
void RulesTest::drag(std::initializer_list<int> cells) {
  bool first = true;
  for (int c : cells) {
    if (first) {
      EXPECT_TRUE(core.touchBegan(BlockManager::getBlockPos(c))) << "touch refused on " << c;
      first = false;
    } else {
      core.touchMoved(BlockManager::getBlockPos(c));
    }
  }
}

std::vector<int> RulesTest::runCells() const {
  std::vector<int> out;
  for (const BlockObject* b : core.selectedList) out.push_back(b->cellIndex);
  return out;
}

::testing::AssertionResult RulesTest::boardIsWhole() const {
  if (static_cast<int>(core.blocks.size()) != BLOCK_TOTAL_CNT) {
    return ::testing::AssertionFailure() << core.blocks.size() << " blocks";
  }
  // With the right number of blocks, all in range and no cell used twice, no cell can be empty, so
  // that needs no check of its own.
  std::vector<int> seen(static_cast<size_t>(BLOCK_TOTAL_CNT), 0);
  for (const BlockObject& b : core.blocks) {
    if (b.cellIndex < 0 || b.cellIndex >= BLOCK_TOTAL_CNT) {
      return ::testing::AssertionFailure() << "block in cell " << b.cellIndex;
    }
    if (++seen[static_cast<size_t>(b.cellIndex)] > 1) {
      return ::testing::AssertionFailure() << "two blocks in cell " << b.cellIndex;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace bz::rules::test
