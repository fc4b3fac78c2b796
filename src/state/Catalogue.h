// The shop catalogues (items, wobblet packs, coin packs) as the server lists them, and the item
// rules built on them: the price of a selection, the free first use, the new-item board, the
// "not enough" checks and the wobblet ticket's remaining-time display.
#pragma once

#include <cstdint>
#include <functional>

#include <json/json.h>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {
class Node;
}

// One item (itemList) or one wobblet pack (wobbletShopList).
class ItemObject : public bz::Ref {
 public:
  static ItemObject* create(int32_t itemCode, int32_t minLv, int32_t saleRate, uint8_t saleYn, int32_t coin);

  int32_t item_code = 0;  // server code
  int32_t min_lv = 0;     // level from which it is offered
  int32_t sale_rate = 0;  // discount percent shown; 0 for wobblet packs
  uint8_t sale_yn = 0;    // on sale
  int32_t coin = 0;       // price in coins

 protected:
  ItemObject() = default;
};

// One coin pack of the store (coinShopList).
class InappObject : public bz::Ref {
 public:
  static InappObject* create(const char* productId, float price, int32_t coin, int32_t saveYn);

  char product_id[32] = {};  // store product id
  float price = 0;           // display price in the store's currency
  int32_t coin = 0;          // coins granted
  int32_t save_yn = 0;       // 1 when marked as a bargain

 protected:
  InappObject() = default;
};

// The ITEM answer block, as NetworkManager::setItem hands it over. Absent (null) does nothing.
// Otherwise sets getItemListFlag and rebuilds itemList and wobbletShopList in server order:
// "item_type" 1 goes to itemList (except codes 0 and 7, which are not sold), "item_type" 2 to
// wobbletShopList, anything else is dropped. A block that is not an array is ignored as a whole;
// an element that is not an object or has a member of the wrong type is dropped. Returns false
// when anything was ignored or dropped.
bool setItemList(const Json::Value& itemBlock);

// The IN_APP answer block: rebuilds coinShopList in server order; a "product_id" longer than
// its field is cut. Same handling of malformed input as setItemList.
bool setInappList(const Json::Value& inappBlock);

// The coin total of the three selected slots; the free item costs nothing. Slots that point
// past the end of itemList are skipped. The sum saturates instead of overflowing.
int32_t ITEM_getSelectItemPrice();
// Empties the three item slots.
void ITEM_setSelectItemFree();

// The free first use, run by the item shop when it is built (not in offline play): clears
// free_item, then makes free the first of the first six items whose free use is unspent and
// whose unlock level the player has just reached (lv equals min_lv, exp_percent 0).
// Returns true when an item became free.
bool ITEM_setFreeFirstUse();
// A game started with the free item: its free use is spent (not flushed; the caller flushes).
void ITEM_spendFreeItem();
// The new-item board: the first of the first six items whose board was never shown and whose
// unlock level equals the player's level. Sets appInfo.open_item_index and returns the position,
// or returns -1 and leaves it.
int32_t ITEM_getNewItemIndex();
// The board's OK button: the board of appInfo.open_item_index is not shown again (flushed).
void ITEM_setNewItemShown();

// Common popup kinds added by the lack checks, and their z-order on the layer.
constexpr int kLackPopupWobblet = 0;  // "Not enough wobblets!" (text 43)
constexpr int kLackPopupCoin = 1;     // "Not enough coins!" (text 42)
constexpr int kLackPopupZOrder = 10;

// Seam to the popup framework: adds common popup `kind` to `layer` at `zOrder`. Until one is
// installed the lack checks only log.
using LackPopupHook = std::function<void(bz::Node* layer, int kind, int zOrder)>;
void setLackPopupHook(LackPopupHook hook);

// No wobblet left: adds the "Not enough wobblets!" popup to `layer` and returns true.
bool wobbletLackCheck(bz::Node* layer);
// Fewer coins than `price`: adds the "Not enough coins!" popup to `layer` and returns true.
bool coinLackCheck(bz::Node* layer, int32_t price);

// What the wobblet ticket's remaining time shows: only the largest unit that is at least one
// (days, else hours, else minutes) and "LEFT"; nothing below one minute.
struct TicketTimeText {
  bool shown = false;
  int32_t value = 0;        // drawn with the counting number display
  bz::Vec2 numberPosition;  // inside the container sprite
  float numberScale = 0.4f;
  int numberStyle = 2;  // number style 2, centred, white, no separators
  int numberAlign = 1;
  const char* unitText = "";  // "DAYS", "HOURS" or "MINUTES"
  float unitFontSize = 0;
  bz::Vec2 unitPosition;
  const char* leftText = "LEFT";
  float leftFontSize = 14;
  bz::Vec2 leftPosition{80, 7};
  const char* fontName = "Arial Rounded MT Bold";
};
TicketTimeText ticketRemainTimeText(int32_t seconds);

// Seam to the UI layer, which owns NumberSprite and labels: adds the pieces of `text` as
// children of `sprite`. Until one is installed heartTicketRemainTimeMake draws nothing.
using TicketTimeDrawer = std::function<void(bz::Node* sprite, const TicketTimeText& text)>;
void setTicketTimeDrawer(TicketTimeDrawer drawer);

// Fills `sprite` with the ticket's remaining time for `seconds` (the caller empties it first).
void heartTicketRemainTimeMake(bz::Node* sprite, int32_t seconds);
