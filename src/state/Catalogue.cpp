/*
 * Turns the server's ITEM and IN_APP blocks into the shared shop lists, and works out prices, the
 * free first use and the new-item board from them. List positions link the parts: select_item
 * counts from 1, while free_item_index, open_item_index and the persisted-key helpers count from
 * 0. ITEM_setFreeFirstUse picks the free item, ITEM_getSelectItemPrice leaves it out of the total
 * and ITEM_spendFreeItem records its use. The lack checks and the ticket display reach the UI only
 * through hooks installed at run time. appStateReset() must create the lists before a block can be
 * stored.
 */
#include "src/state/Catalogue.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "src/state/AppState.h"
#include "src/state/JsonRead.h"
#include "src/state/PersistedKeys.h"
#include "src/state/TextCopy.h"

namespace {

// Item codes the server lists but the shop does not sell.
bool isUnsoldItemCode(int32_t code) { return code == 0 || code == 7; }

// Only the first six shop positions have persisted first-use and board keys.
constexpr size_t kKeyedPositions = 6;

// The static is built on the first call, so a hook can be installed at any point of start-up. It
// is returned by reference because setLackPopupHook assigns through it.
LackPopupHook& lackPopupHook() {
  static LackPopupHook hook;
  return hook;
}

TicketTimeDrawer& ticketTimeDrawer() {
  static TicketTimeDrawer drawer;
  return drawer;
}

// Without a hook the popup is only logged, and the calling check still reports the shortage.
void addLackPopup(bz::Node* layer, int kind) {
  if (lackPopupHook()) {
    lackPopupHook()(layer, kind, kLackPopupZOrder);
  } else {
    bz::log("lack check: no popup hook for common popup kind %d", kind);
  }
}

ItemObject* itemAt(size_t index) { return itemList ? itemList->at<ItemObject>(index) : nullptr; }

}  // namespace

// The new object's reference goes to the autorelease pool, so it must join a list or be retained
// to outlive the pool.
ItemObject* ItemObject::create(int32_t itemCode, int32_t minLv, int32_t saleRate, uint8_t saleYn, int32_t coin) {
  ItemObject* item = new ItemObject();
  item->item_code = itemCode;
  item->min_lv = minLv;
  item->sale_rate = saleRate;
  item->sale_yn = saleYn;
  item->coin = coin;
  item->autorelease();
  return item;
}

InappObject* InappObject::create(const char* productId, float price, int32_t coin, int32_t saveYn) {
  InappObject* pack = new InappObject();
  boundedTextCopy(pack->product_id, productId);
  pack->price = price;
  pack->coin = coin;
  pack->save_yn = saveYn;
  pack->autorelease();
  return pack;
}

bool setItemList(const Json::Value& itemBlock) {
  // An absent block keeps the current lists and leaves getItemListFlag as it was.
  if (itemBlock.isNull()) return true;
  if (!itemBlock.isArray()) {
    bz::log("ITEM block is not an array; ignored");
    return false;
  }
  // Tested before the flag is raised, so a block that cannot be stored does not count as an
  // arrived catalogue.
  if (!itemList || !wobbletShopList) {
    bz::log("ITEM block before the lists exist; ignored");
    return false;
  }
  getItemListFlag = 1;
  // The lists are emptied in place, so pointers to them stay valid, but saved positions now refer
  // to the new order.
  itemList->removeAllObjects();
  wobbletShopList->removeAllObjects();

  bool clean = true;
  for (Json::ArrayIndex i = 0; i < itemBlock.size(); ++i) {
    const Json::Value& e = itemBlock[i];
    int32_t type = 0, code = 0, minLv = 0, coin = 0, saleYn = 0, saleRate = 0;
    bool ok = e.isObject() && jsonReadInt(e, "item_type", type) && jsonReadInt(e, "item_code", code) &&
              jsonReadInt(e, "min_lv", minLv) && jsonReadInt(e, "coin", coin) && jsonReadInt(e, "sale_yn", saleYn);
    // sale_rate is read only for items that will be listed, so a malformed one on a wobblet pack
    // or an unsold code drops nothing.
    if (ok && type == 1 && !isUnsoldItemCode(code)) ok = jsonReadInt(e, "sale_rate", saleRate);
    if (!ok) {
      // A price read as 0 from a malformed member would sell the item for nothing: drop it.
      bz::log("ITEM element %u is malformed; dropped", i);
      // One bad element makes the result false, but the loop goes on and keeps the good ones.
      clean = false;
      continue;
    }
    // Compared with 0 rather than narrowed, since a value such as 256 would become 0 in a uint8_t.
    uint8_t sale = saleYn != 0 ? 1 : 0;
    if (type == 1) {
      if (!isUnsoldItemCode(code)) itemList->addObject(ItemObject::create(code, minLv, saleRate, sale, coin));
    } else if (type == 2) {
      wobbletShopList->addObject(ItemObject::create(code, minLv, 0, sale, coin));
    }
  }
  return clean;
}

bool setInappList(const Json::Value& inappBlock) {
  if (inappBlock.isNull()) return true;
  if (!inappBlock.isArray()) {
    bz::log("IN_APP block is not an array; ignored");
    return false;
  }
  if (!coinShopList) {
    bz::log("IN_APP block before the lists exist; ignored");
    return false;
  }
  coinShopList->removeAllObjects();

  bool clean = true;
  for (Json::ArrayIndex i = 0; i < inappBlock.size(); ++i) {
    const Json::Value& e = inappBlock[i];
    std::string productId;
    double price = 0;
    int32_t coin = 0, saveYn = 0;
    bool ok = e.isObject() && jsonReadText(e, "product_id", productId) && jsonReadDouble(e, "price", price) &&
              jsonReadInt(e, "coin", coin) && jsonReadInt(e, "save_yn", saveYn);
    if (!ok) {
      bz::log("IN_APP element %u is malformed; dropped", i);
      clean = false;
      continue;
    }
    // A double beyond float's range has no float value; hold it at the largest one.
    float shown = static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, price)));
    InappObject* pack = InappObject::create(productId.c_str(), shown, coin, saveYn);
    // The array size includes the terminator: 31 bytes fit, 32 are cut. The pack is listed either
    // way.
    if (productId.size() >= sizeof pack->product_id) {
      bz::log("IN_APP element %u: product id longer than %zu bytes, cut", i, sizeof pack->product_id - 1);
    }
    coinShopList->addObject(pack);
  }
  return clean;
}

// With slots {1, 3, 0} and free_item_index 2, slot value 3 equals 2 + 1 and is free, so only the
// first item's coins count. The 64-bit total cannot overflow on three 32-bit prices and is clamped
// at the end.
int32_t ITEM_getSelectItemPrice() {
  long long total = 0;
  for (int32_t v : appUserInfo.select_item) {
    // Empty slots must be skipped before the cast below, where 0 - 1 would wrap to a huge
    // position.
    if (v <= 0) continue;
    if (appUserInfo.free_item && v == appUserInfo.free_item_index + 1) continue;
    ItemObject* item = itemAt(static_cast<size_t>(v) - 1);
    if (!item) {
      bz::log("item slot holds position %d, the catalogue has %zu items", v, itemList ? itemList->count() : size_t{0});
      continue;
    }
    total += item->coin;
  }
  if (total > INT32_MAX) return INT32_MAX;
  if (total < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(total);
}

void ITEM_setSelectItemFree() {
  for (int32_t& slot : appUserInfo.select_item) slot = 0;
}

bool ITEM_setFreeFirstUse() {
  // Cleared first so that each false return means no free item; free_item_index then keeps its old
  // value and has no meaning.
  appUserInfo.free_item = 0;
  if (!itemList || appUserInfo.exp_percent != 0) return false;
  // The key limit matters: past six, itemOpenKey gives null, which persistedInt reads as 0, the
  // same as an unspent free use.
  for (size_t t = 0; t < itemList->count() && t < kKeyedPositions; ++t) {
    ItemObject* item = itemAt(t);
    // At level 5 with min_lv 3, 5, 5 and nothing spent, position 1 becomes free; once "item02open"
    // is 1, position 2 is next.
    if (persistedInt(itemOpenKey(static_cast<int>(t))) == 0 && appUserInfo.lv == item->min_lv) {
      appUserInfo.free_item = 1;
      appUserInfo.free_item_index = static_cast<int32_t>(t);
      return true;
    }
  }
  return false;
}

void ITEM_spendFreeItem() {
  if (!appUserInfo.free_item) return;
  const char* key = itemOpenKey(appUserInfo.free_item_index);
  if (key) persistedSetInt(key, 1);
}

// Unlike the free first use, this ignores exp_percent, so the board can still appear later in the
// level. Its keys are separate, so showing a board spends no free use.
int32_t ITEM_getNewItemIndex() {
  if (!itemList) return -1;
  for (size_t t = 0; t < itemList->count() && t < kKeyedPositions; ++t) {
    ItemObject* item = itemAt(t);
    if (persistedInt(itemBoardKey(static_cast<int>(t))) == 0 && item->min_lv == appUserInfo.lv) {
      appInfo.open_item_index = static_cast<int32_t>(t);
      return appInfo.open_item_index;
    }
  }
  return -1;
}

// Works on the position ITEM_getNewItemIndex stored, so that call must come first.
void ITEM_setNewItemShown() {
  const char* key = itemBoardKey(appInfo.open_item_index);
  if (!key) return;
  persistedSetInt(key, 1);
  persistedFlush();
}

void setLackPopupHook(LackPopupHook hook) { lackPopupHook() = std::move(hook); }

bool wobbletLackCheck(bz::Node* layer) {
  if (appUserInfo.life > 0) return false;
  addLackPopup(layer, kLackPopupWobblet);
  return true;
}

// Having exactly the price is enough: 100 coins pass for a price of 100, 99 do not.
bool coinLackCheck(bz::Node* layer, int32_t price) {
  if (appUserInfo.coin >= price) return false;
  addLackPopup(layer, kLackPopupCoin);
  return true;
}

// Each count is the whole time in that unit, rounded down, so the largest must be tested first:
// 90000 seconds is 1 day and also 25 hours, and shows 1 DAYS. 7199 seconds shows 1 HOURS, and 59
// shows nothing.
TicketTimeText ticketRemainTimeText(int32_t seconds) {
  TicketTimeText t;
  int32_t days = seconds / 86400;
  int32_t hours = seconds / 3600;
  int32_t minutes = seconds / 60;
  if (days >= 1) {
    t.shown = true;
    t.value = days;
    t.numberPosition = {55, 19};
    t.unitText = "DAYS";
    t.unitFontSize = 14;
    t.unitPosition = {90, 18};
  } else if (hours >= 1) {
    t.shown = true;
    t.value = hours;
    t.numberPosition = {53, 19};
    t.unitText = "HOURS";
    t.unitFontSize = 13;
    t.unitPosition = {88, 18};
  } else if (minutes >= 1) {
    t.shown = true;
    t.value = minutes;
    t.numberPosition = {53, 19};
    t.unitText = "MINUTES";
    t.unitFontSize = 10;
    t.unitPosition = {88, 18};
  }
  return t;
}

void setTicketTimeDrawer(TicketTimeDrawer drawer) { ticketTimeDrawer() = std::move(drawer); }

void heartTicketRemainTimeMake(bz::Node* sprite, int32_t seconds) {
  TicketTimeText text = ticketRemainTimeText(seconds);
  if (!text.shown || !sprite) return;
  // DRAWING SEAM: the UI layer installs the drawer that builds the NumberSprite and the labels.
  if (ticketTimeDrawer()) ticketTimeDrawer()(sprite, text);
}
