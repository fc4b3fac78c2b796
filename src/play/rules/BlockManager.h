// Stateless board rules over the block list: kinds, start boards, neighbourhood, bomb reach, the
// any-move-left test, the falling motion, hit tests, connector directions and the drag notes.
// The turn itself (explosions, chains, refill, scoring) needs counters and lives in RulesCore.
#pragma once

#include <vector>

#include "src/play/rules/BlockObject.h"
#include "src/play/rules/BoardGeometry.h"

namespace bz::rules {

class RulesHost;

// The board: exactly BLOCK_TOTAL_CNT blocks in creation order (not cell order). Blocks are never
// removed during a game, only recycled, so pointers into the list stay valid.
using BlockList = std::vector<BlockObject>;
// A run or other ordered selection of blocks of the board.
using BlockRun = std::vector<BlockObject*>;

// How the start board is made. The scene fills this from the persisted settings and the items.
struct StartBoardOptions {
  bool tutorialMode = false;  // one of the first five games
  int playCount = 0;          // "playcnt": which tutorial board (0..3 scripted, 4 the spiral)
  bool patternItem = false;   // the pattern-start item is in play
  int blockCount = 5;         // "blockcnt": kinds in play
};

// Number of start patterns.
constexpr int kPatternCount = 5;

struct BlockManager {
  // Centre of a cell in board coordinates.
  static BoardPoint getBlockPos(int cell);
  // A random kind 1..blockCount: lrand48() % blockCount + 1. A count outside 1..5 (the setting not
  // yet written, or a damaged or edited settings file) counts as 5: there are only five kinds to
  // draw, and a kind above them has no picture and never forms a run.
  static int blockTypeRandomGet(int blockCount);

  // Start pattern p (0..4) as a table of slot numbers, or the scripted tutorial board of play count
  // 0..3 as a table of kinds; both BLOCK_TOTAL_CNT long in table orientation. The tables are 6 x 6:
  // they apply only when the board has 36 cells (otherwise the caller fills randomly).
  static const int* patternTable(int p);
  static const int* tutorialTable(int playCount);
  static bool boardFitsTables();

  // Appends a block of `kind` (0 = a random kind of `blockCount`) at `cell`, picture at the cell
  // centre. Reserve the list first where pointers into it must stay valid.
  static BlockObject& makeBlock(BlockList& list, int cell, int kind, bool tutorial, int blockCount);
  // Fills an empty list with a start board (tutorial board, pattern, or random) and runs the
  // any-move-left check.
  static void initBlocks(BlockList& list, const StartBoardOptions& options, RulesHost* host);
  // Fills an empty list from a random start pattern with a random order of the five kinds.
  static void patternMake(BlockList& list, bool tutorialBlocks = false);
  // The block whose cellIndex is `cell`, by a linear scan; nullptr if none.
  static BlockObject* getBlockWithBlockNum(BlockList& list, int cell);
  static const BlockObject* getBlockWithBlockNum(const BlockList& list, int cell);

  // Are the cells 8-neighbours (diagonals count; no wrap across the left/right edge).
  static bool isCanMove(int from, int to) {
    const int w = BLOCK_WIDTH_CNT;
    if (to == from - w || to == from + w) return true;
    if (from % w != 0 && (to == from - 1 || to == from - w - 1 || to == from + w - 1)) return true;
    return from % w != w - 1 && (to == from + 1 || to == from - w + 1 || to == from + w + 1);
  }
  // Does a bomb of `type` at `bomb`'s cell reach `other`? Square: the 8 neighbours; cross: the
  // bomb's row and column (its own cell included; callers skip the bomb); colour: same kind.
  static bool isBoomBlock(int type, const BlockObject& bomb, const BlockObject& other) {
    return isBoomCell(type, bomb.cellIndex, bomb.kind, other.cellIndex, other.kind);
  }
  // Same test by cell and kind, for previews of bombs that do not exist yet.
  static bool isBoomCell(int type, int bombCell, int bombKind, int otherCell, int otherKind) {
    switch (type) {
      case SPECIAL_SQUARE:
        return isCanMove(bombCell, otherCell);
      case SPECIAL_CROSS:
        return cellRow(otherCell) == cellRow(bombCell) || cellColumn(otherCell) == cellColumn(bombCell);
      case SPECIAL_COLOR:
        return otherKind == bombKind;
      default:
        return false;
    }
  }
  // Is there any pair of neighbouring blocks of one kind.
  static bool blockBoomCheck(const BlockList& list);
  // blockBoomCheck; a board without a move is logged ("nononon") and reported to the host.
  static bool noBlockAllBoomCheck(const BlockList& list, RulesHost* host);

  // One frame of the falling motion for every block; landings are reported to the host.
  static void blockUpdate(BlockList& list, float dt, RulesHost* host);
  // Every picture 340 points above its cell centre.
  static void blockUp(BlockList& list);
  // No block moving, landing, or away from its cell centre.
  static bool blockIsAllStop(const BlockList& list);

  // Hit test for the first block of a run: a selected block answers within a half-pitch square on
  // its cell; any other block within its cell, extended by one pitch outward at the board's edges.
  // The first block in list order whose rectangle holds the point is returned, nullptr if that
  // block is moving or no block is hit.
  static BlockObject* getBlock(BlockList& list, BoardPoint p);
  // Candidates while dragging: unselected resting blocks whose centre lies closer than 2/3 pitch,
  // in list order, then the last selected resting block closer than 1/3 pitch. Writes up to
  // BLOCK_TOTAL_CNT pointers to `out` and returns how many.
  static int getBlockList(BlockList& list, BoardPoint p, BlockObject** out);
  // If a block of the run sits in `cell`, deselect and remove every block after it; returns
  // whether one was found.
  static bool checkSelectedArray(BlockRun& run, int cell, RulesHost* host);

  // The bomb preview of a run: sets lit[cell] (BLOCK_TOTAL_CNT entries) for every cell the run's
  // bomb would destroy and returns how many. Without the auto-bomb item only the run's first bomb
  // in drag order is previewed (runs of 2 or more); with it, the bomb the run would make at its
  // last block (runs of 5 or more; cross with the cross-bomb item).
  static int bombPreview(const BlockList& list, const BlockRun& run, bool autoBomb, bool crossBomb, bool* lit);

  // Direction index of the connector from one cell centre to another: down-right 0, down 1,
  // down-left 2, left 3, up-left 4, up 5, up-right 6, right 7; -1 for the same point.
  static int getBlockAngle(BoardPoint from, BoardPoint to);
  // Connector rotation in degrees for a direction index; 0 outside 0..7.
  static float getBlockAngleByIndex(int index);

  // The note (1..11) for the block added to a run of `runLength` blocks: 9, 10, 11 for runs of 6,
  // 7, 8 and more; below that the melody's note, or a random note 1..8 when the melody index is
  // above 5 or the melody has a 0 there (draws lrand48 only then).
  static int blockPlaySound(int melodyIndex, int runLength);
};

// soundList: six melodies of seven notes (0 = a random note), by run length before the new block.
extern const int soundList[6][7];

}  // namespace bz::rules
