// Board geometry: the five process-wide grid values, cell <-> table mapping and cell centres.
// The item shop sets the values right before every game; all board code reads them and never
// assumes a 6-wide board.
#pragma once

namespace bz::rules {

// Cells per row, rows, their product, the cell pitch in points and the block picture's size
// relative to a cell. Defaults are the values of a normal game.
extern int BLOCK_WIDTH_CNT;
extern int BLOCK_HEIGHT_CNT;
extern int BLOCK_TOTAL_CNT;
extern float BLOCK_WIDTH_LEN;
extern float BLOCK_SCALE_VALUE;

// Largest board the fixed-size scratch tables of the rules can hold.
constexpr int BLOCK_MAX_CNT = 100;

// Sets all five values at once; the scale follows the block set ("blocktype"): 0.95 for set 0,
// 0.9 for sets 1 and 2, unchanged for any other set. Values that make no board the scratch tables
// can hold (width or height below 1, more than BLOCK_MAX_CNT cells, a pitch that is not a
// positive number) are logged and refused: the current values stay and the result is false.
bool setBoardGeometry(int widthCnt, int heightCnt, float pitch, int blockSet);
// Rebuilds the cell tables from the globals as they stand, for callers that wrote them directly:
// BLOCK_TOTAL_CNT becomes width x height. Values that make no board are logged and replaced by
// the normal 6 x 6 board of 53-point cells (result false). RulesCore::newGame calls this.
bool syncBoardGeometry();

// A point in board coordinates: origin at the board's bottom-left corner, y upward, points.
struct BoardPoint {
  float x = 0.f;
  float y = 0.f;
};

// Tables are written as a person reads the board (top-left first, rows top to bottom); this maps a
// table position j to its cell: (height - 1 - j / width) * width + j % width.
int convertBuffer(int tablePos);

// Column and row of a cell (0 .. BLOCK_TOTAL_CNT - 1), from tables setBoardGeometry fills, so that
// the blast walks do not divide.
struct CellTables {
  int column[BLOCK_MAX_CNT];
  int row[BLOCK_MAX_CNT];
};
extern CellTables CELL_TABLES;
inline int cellColumn(int cell) { return CELL_TABLES.column[cell]; }
inline int cellRow(int cell) { return CELL_TABLES.row[cell]; }

}  // namespace bz::rules
