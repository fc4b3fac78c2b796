// Texts by id in the eight languages, and the current language (persisted, chosen on the first
// start, changeable from the options popup). The table itself is data/texts/stringTotal.tsv,
// turned into stringTotal at build time.
#pragma once

#include <functional>

#include "data/texts/TextIds.h"  // TextId: the names of the rows the game reads

// Language indexes; the persisted "language" holds index + 1, so 0 means "never chosen".
enum {
  LANGUAGE_KOREAN = 0,
  LANGUAGE_ENGLISH = 1,  // the fallback
  LANGUAGE_JAPANESE = 2,
  LANGUAGE_GERMAN = 3,
  LANGUAGE_FRENCH = 4,
  LANGUAGE_SPANISH = 5,
  LANGUAGE_ITALIAN = 6,
  LANGUAGE_CHINESE = 7,
};
inline constexpr int LANGUAGE_CNT = 8;
inline constexpr int TEXT_ROW_CNT = 388;

// Row by row: text id t in language l is entry t * LANGUAGE_CNT + l. Never null; unused entries
// are "".
extern const char* const stringTotal[TEXT_ROW_CNT * LANGUAGE_CNT];

// The current language index 0..7. Reads the setting on every call; a stored value outside 1..8
// is repaired to English (stored 2, flushed) first.
int getLanguage();

// The text of `id` in the current language / in `language`. The pointer is to constant storage:
// never free or modify it. Texts with %s / %d are printf formats for the caller to fill. An id or
// language outside the table gives "" (and a log line), never a read past the table.
const char* getText(int id);
const char* getText(int id, int language);

// Start-up: when no language has been chosen yet, take the phone's language from the Java side
// ("getCurrentLanguage", an index) and store it; an index the table lacks stores English.
void languageFirstStartChoose();

// Tells the Java side the current language: its code (TEXT_LANGUAGE_CODE), its index, and the
// quit question (TEXT_QUIT_QUESTION), in that order. Done at start-up and after every change.
void languageAnnounce();

// The options popup's language rows: store `language` (index 0..7), flush, announce, then run the
// hook that rebuilds the screens in the new language. An index outside 0..7 changes nothing.
void languageChange(int language);

// Set by the app layer: marks that the next loading overlay belongs to the new scene and replaces
// the running scene with a new ranking hub. Empty by default (nothing is rebuilt).
void setLanguageChangeHook(std::function<void()> hook);
