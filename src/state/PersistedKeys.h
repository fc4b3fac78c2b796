// Everything the game keeps across restarts: the registry of persisted keys (name, type,
// default, meaning) and the few rules that are defined on them alone.
//
// Reads go through the engine's settings and default to the registry's value (0 or "");
// writes take effect at once and become durable on flush. Only the keys listed in
// persistedKeyList() exist; the accessors below log any other name as a programming error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class PersistedType { Int, Text };

struct PersistedKey {
  const char* name;
  PersistedType type;
  int intDefault;           // what an Int key reads as before it is written
  const char* textDefault;  // what a Text key reads as before it is written
  const char* meaning;
};

// Every persisted key, grouped as account, options, game service, play and items, layout.
const std::vector<PersistedKey>& persistedKeyList();
// The registry entry for `name`, or null.
const PersistedKey* persistedKeyFind(std::string_view name);

// Typed access checked against the registry (an unknown key or a type mismatch is logged; the
// operation still goes to the settings so behaviour does not change with the check).
int persistedInt(const char* key);
void persistedSetInt(const char* key, int value);
std::string persistedText(const char* key);
void persistedSetText(const char* key, const std::string& value);
// Makes every write durable. False (logged by the settings) when the file could not be written.
bool persistedFlush();

// Keys numbered by item position, item kind or achievement; null outside the range.
const char* itemOpenKey(int position);   // free first use spent: "item01open" for position 0 .. 5
const char* itemBoardKey(int position);  // "new item" board shown: "itemOpne01" for position 0 .. 5
const char* itemUseKey(int itemType);    // item kind in play once: "itemUse0" .. "itemUse6"
const char* achieveKey(int id);          // achievement 0..25: "achieve01".."achieve10", "achieve12".."achieve27"

// The guest account id of the guest login ("guestID"), written and flushed.
void setGuestId(const char* id);
std::string getGuestId();

// Start-up: appInfo.first_run <- the persisted "firstRun" is empty. Returns the flag (the caller
// logs the social account out when it is set).
bool firstRunCheck();
// Start-up: while the options were never saved ("saveOption" 0), the notification switches go
// back to "push01" 1, "push02" 0, "push03" 1 and are flushed. Returns true when it wrote them.
// (The first-start language choice asks the Java side and lives with the text table.)
bool persistedDefaultsApply();
// A player above level 4 no longer gets the tutorial games: "playcnt" 5, "timestoptutorial" 1,
// "multipeblocktutorial" 1. Does nothing at level 4 or below. `flush` makes it durable at once.
// Returns true when it wrote the keys.
bool levelTutorialSkip(int32_t lv, bool flush);
