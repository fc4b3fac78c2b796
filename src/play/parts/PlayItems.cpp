/*
 * Translates the shop's slot values into item types and answers the scene's questions from them.
 * takeOver is the entry point and must run before the answers are read; until then every slot is
 * ITEM_NONE and they are the no-item ones. The yes-or-no effects go through itemTypeCheck, so slot
 * order does not matter and an item held twice counts once. The icons and the usage record read
 * the slots directly.
 */
#include "src/play/parts/PlayItems.h"

#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"

namespace {

// Catalogue number (the shop's slot value) -> item type in play; 1 is the pattern start.
Item_Type itemTypeFromCatalogue(int32_t number) {
  switch (number) {
    case 1:
      return ITEM_PATTERN;
    case 2:
      return ITEM_TIME_STOP;
    case 3:
      return ITEM_LAST_DASH_3;
    case 4:
      return ITEM_DOUBLE_START;
    case 5:
      return ITEM_CROSS_BOMB;
    case 6:
      return ITEM_AUTO_BOMB;
    default:
      return ITEM_NONE;  // empty slot, or a value the shop never writes
  }
}

}  // namespace

void PlayItems::selectItemSet() {
  for (int k = 0; k < PLAY_ITEM_SLOTS; ++k) selectedItems[k] = itemTypeFromCatalogue(appUserInfo.select_item[k]);
}

void PlayItems::selectItemFree() {
  for (Item_Type& item : selectedItems) item = ITEM_NONE;
}

bool PlayItems::takeOver(int playCount) {
  // The limit itself counts as a normal game: 4 clears the slots, 5 fills them.
  if (playCount < PLAY_ITEMS_FROM_PLAYCNT) {
    selectItemFree();
    return false;
  }
  selectItemSet();
  return true;
}

bool PlayItems::itemTypeCheck(Item_Type type) const {
  // Without this, asking for ITEM_NONE would succeed whenever a slot is empty.
  if (type == ITEM_NONE) return false;
  for (Item_Type item : selectedItems) {
    if (item == type) return true;
  }
  return false;
}

bz::rules::RulesConfig PlayItems::rulesConfig(bz::rules::RulesConfig base) const {
  // Each switch is written both ways, so one that was already on in `base` is turned off when its
  // item is absent.
  base.patternItem = itemTypeCheck(ITEM_PATTERN);
  base.doubleStart = itemTypeCheck(ITEM_DOUBLE_START);
  base.crossBomb = itemTypeCheck(ITEM_CROSS_BOMB);
  base.autoBomb = itemTypeCheck(ITEM_AUTO_BOMB);
  return base;
}

int PlayItems::startMultipleLevel() const { return itemTypeCheck(ITEM_DOUBLE_START) ? 1 : 0; }

int PlayItems::lastDashRuns() const { return itemTypeCheck(ITEM_LAST_DASH_3) ? 3 : 1; }

const char* PlayItems::lastDashSymbol(int language) const {
  const bool three = itemTypeCheck(ITEM_LAST_DASH_3);
  if (language == 0) return three ? "last_3kr" : "last_1kr";
  if (language == 2) return three ? "last_3jp" : "last_1jp";
  return three ? "last_3en" : "last_1en";
}

const char* PlayItems::lastDashCounterPicture() const {
  return itemTypeCheck(ITEM_LAST_DASH_3) ? "APP10001_IH_4134_960X640.png" : "APP10001_IH_2874_960X640.png";
}

int PlayItems::lastDashCounterUiId(int runsUsed) const {
  if (!itemTypeCheck(ITEM_LAST_DASH_3)) return -1;
  // The combo digit strip: digit d is UI sprite 59 + d; runs left = 3 - used.
  const int left = lastDashRuns() - runsUsed;
  // One run used leaves 2, giving 61; two used leave 1, giving 60. With none used, 3 are left and
  // the answer is -1, since lastDashCounterPicture covers that stage.
  return left >= 1 && left <= 2 ? 59 + left : -1;
}

int PlayItems::iconUiId(int slot) const {
  if (slot < 0 || slot >= PLAY_ITEM_SLOTS) return -1;
  const Item_Type item = selectedItems[slot];
  if (item == ITEM_NONE) return -1;
  // Uses the enum's numeric value, as recordUsage does for its key, so renumbering Item_Type would
  // change both the icons and the stored names.
  return item == ITEM_PATTERN ? 11 : item + 10;
}

void PlayItems::recordUsage() const {
  for (Item_Type item : selectedItems) {
    if (item == ITEM_NONE) continue;
    // The pattern item counts as kind 1 in the usage record.
    persistedSetInt(itemUseKey(item == ITEM_PATTERN ? 1 : item), 1);
  }
  // One flush after the loop covers all the slots; it also runs when no item was in play.
  persistedFlush();
}
