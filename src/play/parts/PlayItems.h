// The items of one game: which ones the scene took over from the item shop, and what each one
// changes, as plain answers the scene applies (the rules config, the last-dash figures, the
// back board filled at start, the HUD icons).
//
// The first five games ("playcnt" below 5) are tutorial games: whatever the shop left in the
// slots, no item is in play then, so every answer below is the no-item one.
#pragma once

#include "src/play/parts/GameState.h"
#include "src/play/rules/RulesCore.h"

// Number of item slots the shop fills.
inline constexpr int PLAY_ITEM_SLOTS = 3;
// Games before this play count are tutorial games, without items.
inline constexpr int PLAY_ITEMS_FROM_PLAYCNT = 5;

class PlayItems {
 public:
  // `selectedItems`, slot order; ITEM_NONE for an empty slot.
  Item_Type selectedItems[PLAY_ITEM_SLOTS] = {ITEM_NONE, ITEM_NONE, ITEM_NONE};

  // Copies the three shop slots (appUserInfo.select_item, catalogue numbers 1..6, 0 empty) into
  // selectedItems, catalogue number 1 becoming the pattern item. A slot value outside 1..6 is
  // taken as empty.
  void selectItemSet();
  // Leaves all three slots empty (tutorial games).
  void selectItemFree();
  // selectItemSet when `playCount` >= 5, else selectItemFree. Returns whether items apply.
  bool takeOver(int playCount);

  // Any slot holds `type` (ITEM_NONE never matches).
  bool itemTypeCheck(Item_Type type) const;

  // ---- what the items change ----
  // The rules' item switches (pattern start, x2 start, cross bombs, auto bomb) set from the slots;
  // the other fields of `base` (block count, tutorial mode, play count) are kept.
  bz::rules::RulesConfig rulesConfig(bz::rules::RulesConfig base) const;
  // Multiplier level at the start: 1 with the x2 item, else 0.
  int startMultipleLevel() const;
  // The whole back board starts coloured, so bonus time runs from the first frame of play.
  bool startsWithTimeStop() const { return itemTypeCheck(ITEM_TIME_STOP); }
  // Runs allowed in the last dash: 3 with the last-dash item, else 1.
  int lastDashRuns() const;
  // The last-dash announcement symbol for `language` (0 kr, 2 jp, any other en): "last_3.." with
  // the last-dash item, else "last_1..".
  const char* lastDashSymbol(int language) const;
  // Picture of the remaining-runs counter before the first last-dash run.
  const char* lastDashCounterPicture() const;
  // The UI sprite the counter shows after `runsUsed` last-dash runs (61 after the first, 60 after
  // the second, the digit pictures 2 and 1); -1 when the counter has nothing to show (no item, or
  // the dashes are used up).
  int lastDashCounterUiId(int runsUsed) const;
  // The bomb preview follows the would-be bomb of the run (auto bomb) and crosses (cross bombs).
  bool previewAutoBomb() const { return itemTypeCheck(ITEM_AUTO_BOMB); }
  bool previewCrossBomb() const { return itemTypeCheck(ITEM_CROSS_BOMB); }
  // The HUD icon's UI sprite for the item in `slot`: 11 for the pattern item, type + 10 for the
  // others; -1 for an empty slot or a slot out of range.
  int iconUiId(int slot) const;

  // The usage record: stores 1 under "itemUse<type>" for each item in play ("itemUse1" for the
  // pattern item) and flushes the settings.
  void recordUsage() const;
};
