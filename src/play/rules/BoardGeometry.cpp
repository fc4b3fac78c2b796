/*
 * Keeps the grid globals and the column and row tables in step with one another. setBoardGeometry
 * checks its values before it writes the first of them, so a refused call leaves the old board
 * whole; syncBoardGeometry feeds the current globals through the same check and falls back to the
 * default board.
 */
#include "src/play/rules/BoardGeometry.h"

#include <cmath>

#include "engine/base/Log.h"

namespace bz::rules {

int BLOCK_WIDTH_CNT = 6;
int BLOCK_HEIGHT_CNT = 6;
int BLOCK_TOTAL_CNT = 36;
float BLOCK_WIDTH_LEN = 53.0f;
float BLOCK_SCALE_VALUE = 0.95f;

namespace {
// Fills all BLOCK_MAX_CNT entries whatever the height, so the tables depend on the width alone.
constexpr CellTables makeCellTables(int width) {
  CellTables t{};
  for (int c = 0; c < BLOCK_MAX_CNT; ++c) {
    t.column[c] = c % width;
    t.row[c] = c / width;
  }
  return t;
}

bool geometryFits(int widthCnt, int heightCnt, float pitch) {
  // Divides before multiplying so that huge sizes cannot overflow the product.
  return widthCnt >= 1 && heightCnt >= 1 && heightCnt <= BLOCK_MAX_CNT / widthCnt && std::isfinite(pitch) &&
         pitch > 0.f;
}

}  // namespace

// Constant-initialised for the default board, so it is valid before any constructor runs.
CellTables CELL_TABLES = makeCellTables(6);

bool setBoardGeometry(int widthCnt, int heightCnt, float pitch, int blockSet) {
  if (!geometryFits(widthCnt, heightCnt, pitch)) {
    bz::log("board geometry %d x %d, pitch %g refused", widthCnt, heightCnt, static_cast<double>(pitch));
    return false;
  }
  BLOCK_WIDTH_CNT = widthCnt;
  BLOCK_HEIGHT_CNT = heightCnt;
  BLOCK_TOTAL_CNT = widthCnt * heightCnt;
  BLOCK_WIDTH_LEN = pitch;
  CELL_TABLES = makeCellTables(widthCnt);
  if (blockSet == 0) {
    BLOCK_SCALE_VALUE = 0.95f;
  } else if (blockSet == 1 || blockSet == 2) {
    BLOCK_SCALE_VALUE = 0.9f;
  }
  return true;
}

bool syncBoardGeometry() {
  // Set -1 matches neither scale branch, so the picture scale survives both calls.
  if (setBoardGeometry(BLOCK_WIDTH_CNT, BLOCK_HEIGHT_CNT, BLOCK_WIDTH_LEN, -1)) return true;
  setBoardGeometry(6, 6, 53.f, -1);
  return false;
}

int convertBuffer(int tablePos) {
  // On a 6 x 6 board position 0 gives cell 30 and position 30 gives cell 0: the mapping is its own
  // inverse.
  return (BLOCK_HEIGHT_CNT - 1 - tablePos / BLOCK_WIDTH_CNT) * BLOCK_WIDTH_CNT + tablePos % BLOCK_WIDTH_CNT;
}

}  // namespace bz::rules
