/*
 * Makes the start board and answers the questions the game asks of it while blocks fall and a run
 * is dragged. initBlocks() picks a tutorial, pattern or random board, builds it through
 * makeBlock() and ends with the any-move check. During play the hit tests work from cell centres,
 * not from where a picture is drawn, and the preview uses the same reach test as isBoomBlock().
 * Nothing is kept between calls except the position in the lrand48() sequence, so adding, dropping
 * or reordering a draw changes every later random result. The host may be null wherever it is
 * passed.
 */
#include "src/play/rules/BlockManager.h"

#include <cassert>
#include <cstdlib>

#include "data/board_tables.h"
#include "engine/base/Log.h"
#include "src/play/rules/RulesHost.h"

namespace bz::rules {

const int soundList[6][7] = {
    {6, 1, 6, 5, 4, 3, 4}, {1, 1, 2, 2, 1, 1, 6}, {3, 3, 4, 5, 5, 4, 3},
    {4, 2, 4, 3, 4, 5, 0}, {6, 4, 3, 2, 1, 0, 0}, {1, 6, 5, 4, 1, 0, 0},
};

namespace {

// initBlocks() compares the board with this size before it reads a table. patternMake() does not,
// so a direct caller has to check boardFitsTables() first.
constexpr int kTableCells = 36;
static_assert(data::itemBlockSet01_rows * data::itemBlockSet01_cols == kTableCells);

const int* const kPatterns[kPatternCount] = {data::itemBlockSet01, data::itemBlockSet02, data::itemBlockSet03,
                                             data::itemBlockSet04, data::itemBlockSet05};
const int* const kTutorialBoards[4] = {data::tutorialBlockSet0, data::tutorialBlockSet1, data::tutorialBlockSet2,
                                       data::tutorialBlockSet3};

// A random order of the five kinds: the first draw, then redraws until a kind is new.
void drawKindOrder(int perm[5]) {
  // perm[slot] becomes the kind for that slot. Draws of 2, 2, 5 give perm[0] = 2, reject the
  // repeat and give perm[1] = 5, so the number of draws varies from call to call.
  perm[0] = static_cast<int>(lrand48() % 5) + 1;
  for (int i = 1; i < 5; ++i) {
    for (;;) {
      int v = static_cast<int>(lrand48() % 5) + 1;
      bool used = false;
      for (int j = 0; j < i; ++j) used = used || perm[j] == v;
      if (!used) {
        perm[i] = v;
        break;
      }
    }
  }
}

// Cells to kinds (0 where no block sits), for scans that look at neighbours.
void kindsByCell(const BlockList& list, int* kinds) {
  for (int c = 0; c < BLOCK_TOTAL_CNT; ++c) kinds[c] = 0;
  for (const BlockObject& b : list) {
    if (b.cellIndex >= 0 && b.cellIndex < BLOCK_TOTAL_CNT) kinds[b.cellIndex] = b.kind;
  }
}

// Edges count as inside, so a point on the border of two cells hits both and the caller's scan
// order decides.
bool inRect(BoardPoint p, float minX, float minY, float maxX, float maxY) {
  return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

// Left squared to spare a square root; limits compared with it must be squared too.
float distanceSquared(BoardPoint a, BoardPoint b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

BoardPoint BlockManager::getBlockPos(int cell) {
  const float pitch = BLOCK_WIDTH_LEN;
  return {pitch / 2.f + static_cast<float>(cellColumn(cell)) * pitch,
          pitch / 2.f + static_cast<float>(cellRow(cell)) * pitch};
}

int BlockManager::blockTypeRandomGet(int blockCount) {
  constexpr int kKinds = 5;
  const int k = blockCount < 1 || blockCount > kKinds ? kKinds : blockCount;
  return static_cast<int>(lrand48() % k) + 1;
}

const int* BlockManager::patternTable(int p) {
  assert(p >= 0 && p < kPatternCount);
  return kPatterns[p];
}

const int* BlockManager::tutorialTable(int playCount) {
  assert(playCount >= 0 && playCount < 4);
  return kTutorialBoards[playCount];
}

bool BlockManager::boardFitsTables() { return BLOCK_TOTAL_CNT == kTableCells; }

BlockObject& BlockManager::makeBlock(BlockList& list, int cell, int kind, bool tutorial, int blockCount) {
  list.emplace_back(kind == 0 ? blockTypeRandomGet(blockCount) : kind, tutorial, cell);
  return list.back();
}

// The table holds slots, not kinds: with perm {4, 1, 5, 2, 3}, slot 2 becomes kind 5. perm never
// holds 0, so makeBlock() draws nothing here and the block count passed to it has no effect.
void BlockManager::patternMake(BlockList& list, bool tutorialBlocks) {
  assert(list.empty());
  int perm[5];
  drawKindOrder(perm);
  const int p = static_cast<int>(lrand48() % kPatternCount);
  const int* table = kPatterns[p];
  list.reserve(static_cast<size_t>(BLOCK_TOTAL_CNT));
  for (int j = 0; j < BLOCK_TOTAL_CNT; ++j) {
    makeBlock(list, convertBuffer(j), perm[table[j]], tutorialBlocks, 5);
  }
}

void BlockManager::initBlocks(BlockList& list, const StartBoardOptions& options, RulesHost* host) {
  assert(list.empty());
  list.reserve(static_cast<size_t>(BLOCK_TOTAL_CNT));
  auto fillRandom = [&list, &options](bool tutorial) {
    for (int cell = 0; cell < BLOCK_TOTAL_CNT; ++cell) {
      makeBlock(list, cell, 0, tutorial, options.blockCount);
    }
  };
  if (options.tutorialMode) {
    int perm[5];
    drawKindOrder(perm);
    // A negative play count is taken as the first scripted board. The kind order above is drawn
    // before this, so scripted boards use up random numbers as well.
    const int playCount = options.playCount < 0 ? 0 : options.playCount;
    if (!boardFitsTables()) {
      fillRandom(true);
    } else {
      for (int j = 0; j < BLOCK_TOTAL_CNT; ++j) {
        // Scripted boards store kinds directly; from play count 4 on, the first pattern is used
        // with its slots mapped through perm.
        const int kind = playCount >= 4 ? perm[data::itemBlockSet01[j]] : kTutorialBoards[playCount][j];
        makeBlock(list, convertBuffer(j), kind, true, options.blockCount);
      }
    }
  } else if (options.patternItem) {
    (void)lrand48();  // the draw the chance roll would have used
    if (boardFitsTables()) {
      patternMake(list);
    } else {
      fillRandom(false);
    }
  } else if (lrand48() % 100 <= 3 && boardFitsTables()) {
    // Reached on rolls 0 to 3, four in a hundred. The roll stands first in the condition, so it is
    // drawn whatever the board's size.
    patternMake(list);
  } else {
    fillRandom(false);
  }
  // The result is not used: a board without a move stays as built, and the host hears of it
  // through noMoveLeft().
  noBlockAllBoomCheck(list, host);
}

BlockObject* BlockManager::getBlockWithBlockNum(BlockList& list, int cell) {
  for (BlockObject& b : list) {
    if (b.cellIndex == cell) return &b;
  }
  return nullptr;
}

const BlockObject* BlockManager::getBlockWithBlockNum(const BlockList& list, int cell) {
  for (const BlockObject& b : list) {
    if (b.cellIndex == cell) return &b;
  }
  return nullptr;
}

bool BlockManager::blockBoomCheck(const BlockList& list) {
  const int w = BLOCK_WIDTH_CNT;
  const int total = BLOCK_TOTAL_CNT;
  // kindsByCell() writes one entry for each cell, so BLOCK_TOTAL_CNT must not exceed
  // BLOCK_MAX_CNT.
  int kinds[BLOCK_MAX_CNT];
  kindsByCell(list, kinds);
  for (int c = 0; c < total; ++c) {
    const int kind = kinds[c];
    if (kind == 0) continue;
    // Without these two flags a row would wrap: on a board 6 wide, cell 6 minus 1 is cell 5, the
    // far end of the row below.
    const bool notLeft = c % w != 0;
    const bool notRight = c % w != w - 1;
    // left, right, lower-left, below, lower-right, upper-left, above, upper-right
    const int around[8] = {c - 1, c + 1, c - w - 1, c - w, c - w + 1, c + w - 1, c + w, c + w + 1};
    // Matches `around` entry by entry, so reorder both together. Rows beyond the bottom or top are
    // caught by the range test on n instead.
    const bool allowed[8] = {notLeft, notRight, notLeft, true, notRight, notLeft, true, notRight};
    for (int i = 0; i < 8; ++i) {
      const int n = around[i];
      if (allowed[i] && n >= 0 && n < total && kinds[n] == kind) return true;
    }
  }
  return false;
}

bool BlockManager::noBlockAllBoomCheck(const BlockList& list, RulesHost* host) {
  if (blockBoomCheck(list)) return true;
  // "No move left": the game's own log line (the device's log readers look for it), not a debug leftover.
  bz::log("nononon");
  if (host) host->noMoveLeft();
  return false;
}

void BlockManager::blockUpdate(BlockList& list, float dt, RulesHost* host) {
  for (BlockObject& b : list) {
    // Read before the step, so a landing is judged by what the block was when the frame began.
    const bool bomb = b.isSpecial;
    if (b.blockUpdate(dt) == FallResult::Landed) {
      const bool firstBombLanding = bomb && !b.hasLandedAsBomb;
      if (bomb) b.hasLandedAsBomb = true;
      // The flag is already set when the host is called, which is why the first landing is passed
      // separately. The call is made inside the loop over the list, so the host must not add or
      // remove blocks.
      if (host) host->blockLanded(b, firstBombLanding);
    }
  }
}

void BlockManager::blockUp(BlockList& list) {
  for (BlockObject& b : list) b.pictureY = b.centreY() + 340.f;
}

bool BlockManager::blockIsAllStop(const BlockList& list) {
  for (const BlockObject& b : list) {
    if (b.isMoveAndAni()) return false;
  }
  return true;
}

BlockObject* BlockManager::getBlock(BlockList& list, BoardPoint p) {
  const float pitch = BLOCK_WIDTH_LEN;
  const int w = BLOCK_WIDTH_CNT;
  const int h = BLOCK_HEIGHT_CNT;
  for (BlockObject& b : list) {
    const BoardPoint c = getBlockPos(b.cellIndex);
    bool hit;
    if (b.isSelected) {
      const float e = pitch / 4.f;
      hit = inRect(p, c.x - e, c.y - e, c.x + e, c.y + e);
    } else {
      const float e = pitch / 2.f;
      float minX = c.x - e, maxX = c.x + e, minY = c.y - e, maxY = c.y + e;
      const int col = cellColumn(b.cellIndex);
      const int row = cellRow(b.cellIndex);
      // With a pitch of 50, a cell in column 0 spans x 0 to 50 and is widened to -50 to 50, so a
      // touch just off the board still counts. A selected block there answers only from 12.5 to
      // 37.5.
      if (row == 0) minY -= pitch;
      if (row == h - 1) maxY += pitch;
      if (col == 0) minX -= pitch;
      if (col == w - 1) maxX += pitch;
      hit = inRect(p, minX, minY, maxX, maxY);
    }
    // The first hit settles it: a moving block gives nullptr and later blocks are not tried.
    if (hit) return b.isMove() ? nullptr : &b;
  }
  return nullptr;
}

int BlockManager::getBlockList(BlockList& list, BoardPoint p, BlockObject** out) {
  // With a pitch of 48 the limits are 32 points for an unselected block and 16 for a selected one,
  // both squared.
  const float near2 = (BLOCK_WIDTH_LEN * 2.f / 3.f) * (BLOCK_WIDTH_LEN * 2.f / 3.f);
  const float selectedNear2 = (BLOCK_WIDTH_LEN / 3.f) * (BLOCK_WIDTH_LEN / 3.f);
  int n = 0;
  BlockObject* selected = nullptr;
  for (BlockObject& b : list) {
    if (b.isMove()) continue;
    const float d2 = distanceSquared(p, getBlockPos(b.cellIndex));
    if (!b.isSelected) {
      if (d2 < near2) out[n++] = &b;
    } else if (d2 < selectedNear2) {
      selected = &b;
    }
  }
  // Added last, so a caller going through `out` in order meets the unselected candidates first.
  if (selected) out[n++] = selected;
  return n;
}

bool BlockManager::checkSelectedArray(BlockRun& run, int cell, RulesHost* host) {
  for (size_t i = 0; i < run.size(); ++i) {
    if (run[i]->cellIndex != cell) continue;
    // For a run a, b, c, d and the cell of b, d goes first and then c, leaving a, b. Each block is
    // off the run before the host is told. If the cell belongs to the last block, nothing is
    // removed and the result is still true.
    while (run.size() > i + 1) {
      BlockObject* b = run.back();
      run.pop_back();
      b->deSelectBlock();
      if (host) host->blockDeselected(*b);
    }
    return true;
  }
  return false;
}

int BlockManager::bombPreview(const BlockList& list, const BlockRun& run, bool autoBomb, bool crossBomb, bool* lit) {
  // Cleared before any return, so a result of 0 leaves no cell lit from an earlier preview.
  for (int c = 0; c < BLOCK_TOTAL_CNT; ++c) lit[c] = false;
  const int n = static_cast<int>(run.size());
  int type = -1;
  int cell = -1;
  int kind = 0;
  if (!autoBomb) {
    if (n < 2) return 0;
    for (const BlockObject* b : run) {
      if (b->isSpecial) {
        type = b->specialType;
        cell = b->cellIndex;
        kind = b->kind;
        break;
      }
    }
  } else if (n >= 5) {
    // The cross-bomb item overrides the length; otherwise 5 blocks give a square, 6 a cross, and 7
    // or more a colour bomb.
    type = crossBomb ? SPECIAL_CROSS : n == 5 ? SPECIAL_SQUARE : n == 6 ? SPECIAL_CROSS : SPECIAL_COLOR;
    cell = run.back()->cellIndex;
    kind = run.back()->kind;
  }
  if (type < 0) return 0;
  int count = 0;
  for (const BlockObject& b : list) {
    // Cross and colour include the bomb's own cell, square does not: on a full 6 x 6 board a cross
    // counts 6 + 6 - 1 = 11, a square away from the edges 8.
    if (isBoomCell(type, cell, kind, b.cellIndex, b.kind) && !lit[b.cellIndex]) {
      lit[b.cellIndex] = true;
      ++count;
    }
  }
  return count;
}

// Only the signs of the differences matter, and y grows upward: from (25, 25) to (75, 75) both are
// positive, giving 6. Any slanted line counts as a diagonal.
int BlockManager::getBlockAngle(BoardPoint from, BoardPoint to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  if (dx == 0.f) return dy < 0.f ? 1 : dy > 0.f ? 5 : -1;
  if (dy == 0.f) return dx < 0.f ? 3 : 7;
  if (dy < 0.f) return dx < 0.f ? 2 : 0;
  return dx < 0.f ? 4 : 6;
}

float BlockManager::getBlockAngleByIndex(int index) {
  // Each index turns 45 degrees further, with 225 and 270 written as -135 and -90. The range test
  // also turns the -1 of getBlockAngle() into 0.
  static const float kAngles[8] = {-45.f, 0.f, 45.f, 90.f, 135.f, 180.f, -135.f, -90.f};
  return index >= 0 && index < 8 ? kAngles[index] : 0.f;
}

int BlockManager::blockPlaySound(int melodyIndex, int runLength) {
  // Returning here for long runs also keeps runLength within the table's columns below.
  if (runLength > 5) return runLength == 6 ? 9 : runLength == 7 ? 10 : 11;
  if (melodyIndex >= 0 && melodyIndex <= 5 && runLength >= 0) {
    // Melody 0 at length 2 gives note 6; melody 5 at length 5 holds 0 and falls through to the
    // random note.
    const int note = soundList[melodyIndex][runLength];
    if (note != 0) return note;
  }
  return static_cast<int>(lrand48() % 8) + 1;
}

}  // namespace bz::rules
