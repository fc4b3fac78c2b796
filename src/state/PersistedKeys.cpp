/*
 * Puts a registry of known keys, with type, default and meaning, in front of the settings store.
 * Reads and writes look the key up first; an unknown key or a wrong type is logged, yet the access
 * still goes through. Numbered keys come from tables through position helpers that return null
 * when out of range, and the accessors ignore a null key. The setters do not flush, so a caller
 * that needs its writes saved at once follows them with persistedFlush().
 */
#include "src/state/PersistedKeys.h"

#include "engine/base/Log.h"
#include "engine/services/Settings.h"
#include "src/state/AppState.h"

namespace {

constexpr PersistedType I = PersistedType::Int;
constexpr PersistedType T = PersistedType::Text;

// Positions count from 0 but the names from 1, so position 0 is "item01open".
const char* const kItemOpenKeys[6] = {"item01open", "item02open", "item03open",
                                      "item04open", "item05open", "item06open"};
// These spellings are the names values are stored under; with a changed one, a board already shown
// would read 0 and appear again.
const char* const kItemBoardKeys[6] = {"itemOpne01", "itemOpne02", "itemOpne03",
                                       "itemOpne04", "itemOpne05", "itemOpne06"};
// These names count from 0, so here the index and the digit agree.
const char* const kItemUseKeys[7] = {"itemUse0", "itemUse1", "itemUse2", "itemUse3",
                                     "itemUse4", "itemUse5", "itemUse6"};
// Number 11 was never used for an achievement flag.
const char* const kAchieveKeys[26] = {
    "achieve01", "achieve02", "achieve03", "achieve04", "achieve05", "achieve06", "achieve07", "achieve08", "achieve09",
    "achieve10", "achieve12", "achieve13", "achieve14", "achieve15", "achieve16", "achieve17", "achieve18", "achieve19",
    "achieve20", "achieve21", "achieve22", "achieve23", "achieve24", "achieve25", "achieve26", "achieve27"};

std::vector<PersistedKey> buildRegistry() {
  std::vector<PersistedKey> keys = {
      // Account and login.
      {"firstRun", T, 0, "", "empty until the first guestCheck answer, then \"no\""},
      {"brimzoID", T, 0, "", "server-side account id of this device (or \"guest\")"},
      {"guestID", T, 0, "", "guest account id received at guest login"},
      {"product_id", T, 0, "", "id of the last store product bought"},
      // Options.
      {"language", I, 0, "", "language index + 1 (1..8), 0 = not chosen yet"},
      {"bgm", I, 0, "", "music: 0 or 1 picks a track, 2 off"},
      {"effect", I, 0, "", "sound effects: 0 on, 1 off"},
      {"push01", I, 0, "", "notification switch 1 (1 on)"},
      {"push02", I, 0, "", "notification switch 2, local push (1 on)"},
      {"push03", I, 0, "", "notification switch 3 (1 on)"},
      {"saveOption", I, 0, "", "1 once the options popup was used"},
      {"chartboostTest", I, 0, "", "written by the options popup, never read"},
      // Game service, achievements, review.
      {"isFirstLogin", I, 0, "", "1 once the game-service login was offered"},
      {"achieveCheck", I, 0, "", "1 once unlocked achievements were re-sent"},
      {"reviewok", I, 0, "", "the player has reviewed the game"},
      // Play, tutorial and items.
      {"playcnt", I, 0, "", "games finished on this device (tutorial games below 5)"},
      {"timestoptutorial", I, 0, "", "the bonus-time tutorial has run"},
      {"multipeblocktutorial", I, 0, "", "the multiplier-block tutorial has run"},
      {"tutorial", I, 0, "", "set by the item shop's start, not read"},
      {"currentscore", I, 0, "", "score of the game just finished"},
      {"highscore", I, 0, "", "best score on this device"},
      {"itemUseCnt", I, 0, "", "total item uses reported to the Java side"},
      // Board layout, written before every game.
      {"combotype", I, 0, "", "0 before a game, not read"},
      {"gametype", I, 0, "", "1 before a game, not read"},
      {"blockcnt", I, 0, "", "number of block kinds in play"},
      {"blockWidthCnt", I, 0, "", "6 before a game, not read"},
      // Read but never written by the game, so they read 0.
      {"blocktype", I, 0, "", "block picture set and block scale"},
      {"particle", I, 0, "", "star bursts shown while 0"},
      {"backonoff", I, 0, "", "the back board works while not 1"},
  };
  // The numbered families are added from the same tables the position helpers read, so a key added
  // to a table is registered too.
  for (const char* k : kAchieveKeys) keys.push_back({k, I, 0, "", "achievement earned"});
  for (const char* k : kItemUseKeys) keys.push_back({k, I, 0, "", "item kind has been in play"});
  for (const char* k : kItemOpenKeys) keys.push_back({k, I, 0, "", "free first use spent"});
  for (const char* k : kItemBoardKeys) keys.push_back({k, I, 0, "", "new-item board shown"});
  return keys;
}

// Logs a key that is not registered or is used with the other type.
const PersistedKey* checkedKey(const char* key, PersistedType type) {
  // A null name is looked up as an empty one, which matches no entry and so is logged.
  const PersistedKey* entry = persistedKeyFind(key ? key : "");
  if (!entry) {
    bz::log("persisted key \"%s\" is not in the registry", key ? key : "(null)");
  } else if (entry->type != type) {
    bz::log("persisted key \"%s\" used as %s", entry->name, type == PersistedType::Int ? "an integer" : "a text");
  }
  return entry;
}

}  // namespace

// Built on the first call and constant afterwards, so entry pointers from persistedKeyFind stay
// valid while the program runs.
const std::vector<PersistedKey>& persistedKeyList() {
  static const std::vector<PersistedKey> keys = buildRegistry();
  return keys;
}

// Compares whole names, case included, in a linear pass; null means the name is not registered.
const PersistedKey* persistedKeyFind(std::string_view name) {
  for (const PersistedKey& k : persistedKeyList()) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

// A null key reads as 0, which looks like a flag that was never set, so callers must check
// positions where that difference matters.
int persistedInt(const char* key) {
  if (!key) return 0;
  const PersistedKey* entry = checkedKey(key, PersistedType::Int);
  // The registered default applies only if the entry is an integer; an unknown key or a text key
  // falls back to 0.
  int def = entry && entry->type == PersistedType::Int ? entry->intDefault : 0;
  return bz::Settings::shared().getIntegerForKey(key, def);
}

void persistedSetInt(const char* key, int value) {
  if (!key) return;
  // Called only for its log message: the value is written whatever the check finds.
  checkedKey(key, PersistedType::Int);
  bz::Settings::shared().setIntegerForKey(key, value);
}

// Follows the same rules as persistedInt, with empty text in place of 0.
std::string persistedText(const char* key) {
  if (!key) return std::string();
  const PersistedKey* entry = checkedKey(key, PersistedType::Text);
  const char* def = entry && entry->type == PersistedType::Text ? entry->textDefault : "";
  return bz::Settings::shared().getStringForKey(key, def);
}

void persistedSetText(const char* key, const std::string& value) {
  if (!key) return;
  checkedKey(key, PersistedType::Text);
  bz::Settings::shared().setStringForKey(key, value);
}

bool persistedFlush() { return bz::Settings::shared().flush(); }

// The range test must come before the array access; position 2 gives "item03open", while -1 and 6
// give null.
const char* itemOpenKey(int position) { return position >= 0 && position < 6 ? kItemOpenKeys[position] : nullptr; }

const char* itemBoardKey(int position) { return position >= 0 && position < 6 ? kItemBoardKeys[position] : nullptr; }

const char* itemUseKey(int itemType) { return itemType >= 0 && itemType < 7 ? kItemUseKeys[itemType] : nullptr; }

// The id is a table position, not the number in the name. Because 11 is left out, id 9 gives
// "achieve10", id 10 gives "achieve12" and id 25 gives "achieve27".
const char* achieveKey(int id) { return id >= 0 && id < 26 ? kAchieveKeys[id] : nullptr; }

// A null id is stored as empty text, which getGuestId returns just as if no id had been saved. The
// flush follows at once, so the id does not wait for a later save.
void setGuestId(const char* id) {
  // The id is an account credential: it is stored, never logged.
  persistedSetText("guestID", id ? id : "");
  persistedFlush();
}

std::string getGuestId() { return persistedText("guestID"); }

// Only reads the key and refreshes appInfo.first_run. It does not mark the first run as over, so
// calls keep returning true until some text is stored under "firstRun".
bool firstRunCheck() {
  appInfo.first_run = persistedText("firstRun").empty() ? 1 : 0;
  return appInfo.first_run != 0;
}

bool persistedDefaultsApply() {
  // Once the options popup has been used, the player's own switches are kept. This function does
  // not set "saveOption", so until then each call writes the same three values again.
  if (persistedInt("saveOption") != 0) return false;
  // The registry default for these switches is 0, so the two that start on need a stored 1.
  persistedSetInt("push01", 1);
  persistedSetInt("push02", 0);
  persistedSetInt("push03", 1);
  persistedFlush();
  return true;
}

// Level 4 changes nothing and level 5 is the first to skip. A playcnt of 5 is the lowest that no
// longer counts as a tutorial game, and the two flags mark the other tutorials as already run.
bool levelTutorialSkip(int32_t lv, bool flush) {
  if (lv <= 4) return false;
  persistedSetInt("playcnt", 5);
  persistedSetInt("timestoptutorial", 1);
  persistedSetInt("multipeblocktutorial", 1);
  // With flush false the three writes are left for the caller to flush, which lets it save them
  // together with its own.
  if (flush) persistedFlush();
  return true;
}
