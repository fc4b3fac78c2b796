// UI ids: which sheet file and which rectangle every interface picture comes from, plus the small
// helpers that go with them (digit count, the millisecond clock).
//
// A UI id (0..246, named in UiId) selects a sheet and a rectangle. Ids 78..229 come from the five
// per-language sheets, whose file names are texts 3..7 of the text table; ids from 230 on are
// whole pictures. The table itself is data (data/ui/ui_rects.csv), turned into C++ at build time.
#pragma once

#include <cstdint>

#include "data/ui/UiIds.h"
#include "engine/base/Geometry.h"

// First and last ids of the ranges callers index into (digit d of a strip is first + d).
enum : int {
  UI_FIRST_LANGUAGE_ID = 79,  // 78 belongs to the first language sheet but is empty
  UI_LAST_LANGUAGE_ID = 229,
  UI_FIRST_WHOLE_PICTURE = 230,
};

// Digit styles of the number builders: digit strip, scale and tint.
enum uiNumType : int {
  UI_NUM_SCORE = 0,        // score digits, 1.0
  UI_NUM_SCORE_75 = 1,     // score digits, 0.75
  UI_NUM_SCORE_65 = 2,     // score digits at 0.65 (nine-argument builder), plain digits otherwise
  UI_NUM_SCORE_50 = 3,     // score digits at 0.5 (nine-argument builder), plain digits otherwise
  UI_NUM_PLAIN = 4,        // plain digits, 1.0
  UI_NUM_PLAIN_75 = 5,     // plain digits, 0.75
  UI_NUM_COMBO = 6,        // combo digits, 1.0
  UI_NUM_PLAIN_BROWN = 7,  // plain digits, 0.5, tinted (37, 20, 0)
  UI_NUM_PLAIN_NAVY = 8,   // plain digits, 0.5, tinted (0, 39, 76)
  UI_NUM_PLAIN_HALF = 9,   // plain digits, 0.5
};

// Where the given point lies on a built number.
enum uiNumDrawType : int {
  UI_NUM_DRAW_LEFT = 0,
  UI_NUM_DRAW_RIGHT = 1,
  UI_NUM_DRAW_CENTER = 2,
};

// How an id's sheet file is found (generated per id from the data file).
enum class UiSheetKind : uint8_t {
  None,             // no file
  File,             // `file` as it stands
  LanguageSheet,    // text `textId` of the language
  LanguagePattern,  // `file` with "%s" replaced by the current language's code (text 1)
};
struct UiSheetRef {
  UiSheetKind kind;
  int textId;
  const char* file;
};

// The rectangles as stored: design units, except ids 79..229 which are in sheet pixels (double
// resolution). Entries from 230 on are empty. Use uiRectGet for design units.
extern const bz::Rect uiRectList[UI_ID_COUNT];
extern const UiSheetRef uiSheetList[UI_ID_COUNT];

// Sheet file of `uiId` for `language` (0..7), or nullptr for ids without a sheet or out of range.
// For the language sheets the file is that language's; the names with a language code (239..243)
// always carry the current language's code and live in one shared buffer, valid until the next
// such call. A language outside 0..7 reads as English.
const char* uiFileNameGet(int uiId, int language);

// Rectangle of `uiId` in design units; the per-language sheets' pixel rectangles are halved.
// An id out of range yields an empty rectangle.
bz::Rect uiRectGet(int uiId);

// A rectangle with exactly these values.
bz::Rect RectForUI(float x, float y, float width, float height);

// Number of decimal digits of `value` (its magnitude); 0 has one digit.
int numDigits(int value);

// Wall-clock milliseconds folded into 32 bits and sign-extended: only the value modulo a small
// period (blinking) is meaningful. Reads bz::wallClockMillis, so tests can set it.
int64_t millisecondNow();
