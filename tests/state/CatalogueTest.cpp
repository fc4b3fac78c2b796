/*
 * Checks how item and coin pack blocks from the server become the shop lists, and what the game
 * then works out from those lists and the player's globals: prices, the free first use, the new
 * item board, the lack popups and the ticket time. Many tests load the same six items through
 * setSixItems, then set appUserInfo and call one function. Chosen slots count from 1, with 0 for
 * none, while free_item_index and open_item_index count from 0. Spent free uses and boards already
 * shown live in persisted settings, so they outlast a change of the globals.
 */
#include "src/state/Catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "src/state/PersistedKeys.h"

namespace {

// A text that doesn't parse marks the test as failed and is printed, but the helper still returns
// and the caller goes on.
Json::Value parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value v;
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
  return v;
}

// Keeps list order, so one comparison checks both content and order. The cast relies on the list
// holding nothing but ItemObject elements.
std::vector<int32_t> codes(bz::Array* list) {
  std::vector<int32_t> out;
  for (bz::Ref* r : *list) out.push_back(static_cast<ItemObject*>(r)->item_code);
  return out;
}

// Six shop items with unlock levels 1, 1, 3, 5, 5, 8 and prices 100 .. 600.
void setSixItems() {
  Json::Value block(Json::arrayValue);
  const int minLv[6] = {1, 1, 3, 5, 5, 8};
  for (int t = 0; t < 6; ++t) {
    Json::Value e;
    e["item_type"] = 1;
    e["item_code"] = t + 1;
    e["min_lv"] = minLv[t];
    e["coin"] = 100 * (t + 1);
    e["sale_yn"] = 0;
    e["sale_rate"] = 0;
    block.append(e);
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
  // checks still run.
  ASSERT_TRUE(setItemList(block));
  ASSERT_EQ(itemList->count(), 6u);
}

using CatalogueTest = StateTest;

TEST_F(CatalogueTest, ItemBlockSortsItemsAndPacksAndDropsUnsoldCodes) {
  Json::Value block = parse(R"([
    {"item_type":1,"item_code":1,"min_lv":1,"coin":100,"sale_yn":0,"sale_rate":10},
    {"item_type":1,"item_code":0,"min_lv":1,"coin":50,"sale_yn":0,"sale_rate":0},
    {"item_type":1,"item_code":7,"min_lv":1,"coin":50,"sale_yn":0,"sale_rate":0},
    {"item_type":2,"item_code":21,"min_lv":0,"coin":300,"sale_yn":5,"sale_rate":40},
    {"item_type":3,"item_code":2,"min_lv":1,"coin":10,"sale_yn":0,"sale_rate":0},
    {"item_type":1,"item_code":4,"min_lv":6,"coin":250,"sale_yn":1,"sale_rate":30}
  ])");
  // Codes 0 and 7 and type 3 are left out, yet the result is true: an item that isn't sold is not
  // a malformed one.
  EXPECT_TRUE(setItemList(block));
  EXPECT_EQ(getItemListFlag, 1);
  // Dropped elements leave no gap, so code 4 sits at index 1. A slot names a position in this
  // list, not an item code.
  EXPECT_EQ(codes(itemList), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(codes(wobbletShopList), (std::vector<int32_t>{21}));

  ItemObject* sale = itemList->at<ItemObject>(1);
  EXPECT_EQ(sale->min_lv, 6);
  EXPECT_EQ(sale->coin, 250);
  EXPECT_EQ(sale->sale_yn, 1);
  EXPECT_EQ(sale->sale_rate, 30);
  ItemObject* pack = wobbletShopList->at<ItemObject>(0);
  EXPECT_EQ(pack->sale_rate, 0);  // packs never show a discount
  EXPECT_EQ(pack->sale_yn, 1);    // any non-zero is on sale
  EXPECT_EQ(pack->coin, 300);

  // The next answer replaces both lists; an empty one empties them.
  EXPECT_TRUE(setItemList(parse("[]")));
  EXPECT_TRUE(itemList->empty());
  EXPECT_TRUE(wobbletShopList->empty());
}

TEST_F(CatalogueTest, AbsentOrNonArrayItemBlockChangesNothing) {
  setSixItems();
  // setSixItems has already raised the flag; it is lowered here so the last check can show that
  // none of these blocks raises it again.
  getItemListFlag = 0;
  // An absent block counts as a normal answer and returns true, while a block of the wrong type
  // returns false. Neither touches the lists.
  EXPECT_TRUE(setItemList(Json::Value()));
  for (const char* bad : {"{}", "5", "\"items\"", "true"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(setItemList(parse(bad)));
  }
  EXPECT_EQ(itemList->count(), 6u);
  EXPECT_EQ(getItemListFlag, 0);
}

TEST_F(CatalogueTest, MalformedItemMembersDropOnlyThatElement) {
  // Each member of a good element in turn gets a replacement value; the element must be kept
  // (reading the standard conversion) or dropped, and the program must go on.
  const char* members[] = {"item_type", "item_code", "min_lv", "coin", "sale_yn", "sale_rate"};
  struct Replacement {
    const char* json;
    bool kept;
  };
  // Null reads as 0 and true as 1, so both are usable numbers. Text, arrays, objects and numbers
  // outside 32 bits are not. The last value is minus 2 to the power 32, which an unchecked
  // narrowing would turn into a harmless-looking 0.
  const Replacement replacements[] = {
      {"null", true},       {"true", true},  {"\"3\"", false},       {"[1]", false},
      {"{\"x\":1}", false}, {"1e30", false}, {"-4294967296", false},
  };
  for (const char* member : members) {
    for (const Replacement& r : replacements) {
      SCOPED_TRACE(std::string(member) + " = " + r.json);
      Json::Value good = parse(R"({"item_type":1,"item_code":3,"min_lv":2,"coin":150,"sale_yn":0,"sale_rate":5})");
      good[member] = parse(std::string("[") + r.json + "]")[0];
      Json::Value block(Json::arrayValue);
      // This neighbour has no sale members. Missing ones read as 0, so it never makes the result
      // false by itself.
      block.append(parse(R"({"item_type":1,"item_code":2,"min_lv":1,"coin":80})"));
      block.append(good);
      bool clean = setItemList(block);
      EXPECT_EQ(getItemListFlag, 1);
      ASSERT_GE(itemList->count(), 1u);
      EXPECT_EQ(itemList->at<ItemObject>(0)->item_code, 2);  // the neighbour always survives
      std::string m = member;
      // An item_code of null becomes 0: the element goes, but the result stays true. With true it
      // becomes code 1 and stays, and with the text "3" the element goes and the result is false.
      bool typeMakesItUnsold = r.kept && (m == "item_type" || m == "item_code") &&
                               std::string(r.json) == "null";  // type 0 / code 0: not sold
      size_t expected = r.kept && !typeMakesItUnsold ? 2u : 1u;
      EXPECT_EQ(itemList->count(), expected);
      EXPECT_EQ(clean, r.kept);
    }
  }
}

TEST_F(CatalogueTest, ItemElementsThatAreNotObjectsAreSkipped) {
  Json::Value block = parse(R"([7, "x", null, [1,2],
    {"item_type":1,"item_code":5,"min_lv":1,"coin":90.7,"sale_yn":0}])");
  // The result is false because of the skipped elements, even though the one good item is still
  // taken into the list.
  EXPECT_FALSE(setItemList(block));
  ASSERT_EQ(itemList->count(), 1u);
  EXPECT_EQ(itemList->at<ItemObject>(0)->coin, 90);      // fraction truncated
  EXPECT_EQ(itemList->at<ItemObject>(0)->sale_rate, 0);  // missing reads as 0
}

TEST_F(CatalogueTest, InappBlockBuildsCoinPacksAndCutsLongProductIds) {
  std::string longId = "com.brimzo.coins." + std::string(40, 'z');
  Json::Value block(Json::arrayValue);
  block.append(parse(R"({"product_id":"coins_100","price":0.99,"coin":100,"save_yn":0})"));
  // 1e300 is far beyond what a float can hold. The pack must still be kept, with a finite price.
  Json::Value big = parse(R"({"price":1e300,"coin":5000,"save_yn":1})");
  big["product_id"] = longId;
  block.append(big);
  block.append(parse(R"({"product_id":{"id":1},"price":1.99,"coin":200,"save_yn":0})"));
  block.append(parse(R"({"product_id":"coins_300","price":"2.99","coin":300,"save_yn":0})"));

  // The last two packs are dropped, one for an object as its id and one for a price given as text,
  // which leaves two in the list and a false result.
  EXPECT_FALSE(setInappList(block));
  ASSERT_EQ(coinShopList->count(), 2u);
  InappObject* first = coinShopList->at<InappObject>(0);
  EXPECT_STREQ(first->product_id, "coins_100");
  EXPECT_FLOAT_EQ(first->price, 0.99f);
  EXPECT_EQ(first->coin, 100);
  InappObject* second = coinShopList->at<InappObject>(1);
  EXPECT_EQ(std::string(second->product_id), longId.substr(0, 31));
  EXPECT_EQ(second->save_yn, 1);
  EXPECT_TRUE(std::isfinite(second->price));

  EXPECT_TRUE(setInappList(Json::Value()));  // absent: unchanged
  EXPECT_EQ(coinShopList->count(), 2u);
  // A block of the wrong type keeps the two packs, whereas the empty array below is a real answer
  // and clears them.
  EXPECT_FALSE(setInappList(parse("{\"a\":1}")));
  EXPECT_EQ(coinShopList->count(), 2u);
  EXPECT_TRUE(setInappList(parse("[]")));
  EXPECT_TRUE(coinShopList->empty());
}

TEST_F(CatalogueTest, PriceSumSkipsTheFreeItem) {
  setSixItems();  // prices 100 .. 600 for positions 1 .. 6
  struct Case {
    const char* what;
    int32_t slots[3];
    uint8_t freeItem;
    int32_t freeIndex;
    int32_t price;
  };
  // Slot s stands for list index s - 1. With slots 2 and 3 and free index 1, slot 2 costs nothing
  // and slot 3 adds 300; without the flag the sum is 200 + 300 = 500. Slots outside the list, such
  // as 7 or -1, add nothing.
  const Case cases[] = {
      {"nothing chosen", {0, 0, 0}, 0, 0, 0},
      {"three paid items", {1, 2, 3}, 0, 0, 600},
      {"free position 2 and paid position 3", {2, 3, 0}, 1, 1, 300},
      {"free index without the flag costs full", {2, 3, 0}, 0, 1, 500},
      {"free item not among the chosen", {4, 0, 5}, 1, 0, 900},
      {"free item in a later slot", {6, 0, 1}, 1, 0, 600},
      {"slot past the end of the catalogue", {7, 1, 0}, 0, 0, 100},
      {"negative slot", {-1, 1, 0}, 0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 3; ++i) appUserInfo.select_item[i] = c.slots[i];
    appUserInfo.free_item = c.freeItem;
    appUserInfo.free_item_index = c.freeIndex;
    EXPECT_EQ(ITEM_getSelectItemPrice(), c.price);
  }

  ITEM_setSelectItemFree();
  for (int32_t slot : appUserInfo.select_item) EXPECT_EQ(slot, 0);
  EXPECT_EQ(ITEM_getSelectItemPrice(), 0);
}

TEST_F(CatalogueTest, PriceSumSaturates) {
  Json::Value block = parse(R"([
    {"item_type":1,"item_code":1,"min_lv":1,"coin":2000000000},
    {"item_type":1,"item_code":2,"min_lv":1,"coin":2000000000}])");
  setItemList(block);
  appUserInfo.select_item[0] = 1;
  appUserInfo.select_item[1] = 2;
  // The true sum, 4000000000, doesn't fit in 32 bits. Wrapped around it would be -294967296, a
  // price that any purse could pay.
  EXPECT_EQ(ITEM_getSelectItemPrice(), INT32_MAX);
}

TEST_F(CatalogueTest, FreeFirstUseOnlyAtTheJustReachedLevelAndOnce) {
  setSixItems();  // unlock levels 1, 1, 3, 5, 5, 8
  struct Case {
    const char* what;
    int32_t lv, expPercent;
    // These count from 0, as itemOpenKey does, so 0 means the first item.
    std::vector<int> spent;  // positions whose free use is already gone
    bool free;
    int32_t index;
  };
  // An item is free when its unlock level equals the player's level, progress is 0 and its free
  // use isn't spent. At level 1 both index 0 and index 1 qualify; the lower one is offered first,
  // and the other once that is spent.
  const Case cases[] = {
      {"level 3 just reached", 3, 0, {}, true, 2},
      {"level 3 with progress", 3, 40, {}, false, 0},
      {"first of two at level 1", 1, 0, {}, true, 0},
      {"second of two when the first is spent", 1, 0, {0}, true, 1},
      {"both spent", 1, 0, {0, 1}, false, 0},
      {"no item unlocks at level 2", 2, 0, {}, false, 0},
      {"level 8 item at position 5", 8, 0, {}, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Spent marks are persisted, so without clearing them one row's marks would change the outcome
    // of the next.
    bz::Settings::shared().clear();
    for (int t : c.spent) persistedSetInt(itemOpenKey(t), 1);
    appUserInfo.lv = c.lv;
    appUserInfo.exp_percent = c.expPercent;
    appUserInfo.free_item = 1;  // a stale flag from the last visit is cleared
    appUserInfo.free_item_index = 0;
    EXPECT_EQ(ITEM_setFreeFirstUse(), c.free);
    EXPECT_EQ(appUserInfo.free_item, c.free ? 1 : 0);
    // The index means something only together with the flag, so nothing is demanded of it when no
    // item is free.
    if (c.free) {
      EXPECT_EQ(appUserInfo.free_item_index, c.index);
    }
  }

  // A game started with the free item spends it: the next visit offers nothing at level 3.
  bz::Settings::shared().clear();
  appUserInfo.lv = 3;
  appUserInfo.exp_percent = 0;
  ASSERT_TRUE(ITEM_setFreeFirstUse());
  ITEM_spendFreeItem();
  // The number in the key counts from 1: the item at index 2 is stored under 03.
  EXPECT_EQ(persistedInt("item03open"), 1);
  EXPECT_FALSE(ITEM_setFreeFirstUse());
}

TEST_F(CatalogueTest, PositionsBeyondSixAreNeverFree) {
  Json::Value block(Json::arrayValue);
  for (int t = 0; t < 8; ++t) {
    Json::Value e;
    e["item_type"] = 1;
    // t = 6 and t = 7 both give code 8. The count of 8 checked below shows that elements with
    // equal codes are kept side by side.
    e["item_code"] = t == 6 ? 8 : t + 1;  // skip the unsold code 7
    // Only the last two items unlock at the player's level of 9, so without the limit of six
    // positions one of them would be offered.
    e["min_lv"] = t < 6 ? 1 : 9;
    e["coin"] = 10;
    block.append(e);
  }
  ASSERT_TRUE(setItemList(block));
  ASSERT_EQ(itemList->count(), 8u);
  appUserInfo.lv = 9;
  appUserInfo.exp_percent = 0;
  EXPECT_FALSE(ITEM_setFreeFirstUse());
  EXPECT_EQ(ITEM_getNewItemIndex(), -1);
}

TEST_F(CatalogueTest, NewItemBoardShowsOncePerItemAtItsLevel) {
  setSixItems();  // unlock levels 1, 1, 3, 5, 5, 8
  // 77 is a marker: finding no new item must leave open_item_index as it was, not merely return
  // -1.
  appInfo.open_item_index = 77;
  appUserInfo.lv = 4;
  EXPECT_EQ(ITEM_getNewItemIndex(), -1);
  EXPECT_EQ(appInfo.open_item_index, 77);

  appUserInfo.lv = 5;
  // Indexes 3 and 4 both unlock at level 5. They come one at a time, and ITEM_setNewItemShown has
  // to be called before the second is offered.
  EXPECT_EQ(ITEM_getNewItemIndex(), 3);
  EXPECT_EQ(appInfo.open_item_index, 3);
  ITEM_setNewItemShown();
  restart();  // the OK button flushes
  // Index 3 is stored under 04. The key is compared letter for letter, so changing its spelling
  // would make boards already shown appear again.
  EXPECT_EQ(persistedInt("itemOpne04"), 1);
  EXPECT_EQ(ITEM_getNewItemIndex(), 4);
  ITEM_setNewItemShown();
  EXPECT_EQ(ITEM_getNewItemIndex(), -1);
}

struct PopupCall {
  bz::Node* layer;
  int kind;
  int z;
};

TEST_F(CatalogueTest, LackChecksAddTheirPopupOnlyWhenShort) {
  std::vector<PopupCall> calls;
  // The hook keeps a reference to the local vector, so it must be removed before the test ends.
  setLackPopupHook([&](bz::Node* layer, int kind, int z) { calls.push_back({layer, kind, z}); });
  int dummy = 0;
  bz::Node* layer = reinterpret_cast<bz::Node*>(&dummy);  // only passed through, never used

  appUserInfo.life = 1;
  EXPECT_FALSE(wobbletLackCheck(layer));
  appUserInfo.life = 0;
  // True means the player is short and the game must not start; a single life is already enough.
  EXPECT_TRUE(wobbletLackCheck(layer));

  appUserInfo.coin = 300;
  EXPECT_FALSE(coinLackCheck(layer, 300));  // exactly enough starts the game
  EXPECT_FALSE(coinLackCheck(layer, 0));
  EXPECT_TRUE(coinLackCheck(layer, 301));

  setLackPopupHook(nullptr);
  // Five checks ran but only two fell short. A fatal check is needed here, since the lines below
  // index into the vector.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].layer, layer);
  EXPECT_EQ(calls[0].kind, kLackPopupWobblet);
  EXPECT_EQ(calls[1].kind, kLackPopupCoin);
  EXPECT_EQ(calls[0].z, 10);
  EXPECT_EQ(calls[1].z, 10);

  // Without a popup framework installed the checks still answer.
  EXPECT_TRUE(wobbletLackCheck(nullptr));
  EXPECT_TRUE(coinLackCheck(nullptr, 1000));
}

TEST_F(CatalogueTest, TicketTimeShowsTheLargestWholeUnit) {
  struct Case {
    int32_t seconds;
    bool shown;
    int32_t value;
    const char* unit;
  };
  // Whole division drops the remainder: 259199 seconds is one short of three days and shows 2, and
  // 86399 shows 23 hours. Below 60 seconds nothing is shown.
  const Case cases[] = {
      {86400 + 3600, true, 1, "DAYS"},  // one day and one hour
      {3 * 86400 - 1, true, 2, "DAYS"},
      {86399, true, 23, "HOURS"},
      {3600, true, 1, "HOURS"},
      {3599, true, 59, "MINUTES"},  // one second short of an hour
      {60, true, 1, "MINUTES"},
      {59, false, 0, ""},
      {0, false, 0, ""},
      {-5000, false, 0, ""},  // the local countdown ran past the server's figure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    TicketTimeText t = ticketRemainTimeText(c.seconds);
    EXPECT_EQ(t.shown, c.shown);
    EXPECT_EQ(t.value, c.value);
    EXPECT_STREQ(t.unitText, c.unit);
  }

  // 90000 seconds is 25 hours and so counts in days. The unit's font shrinks as its word grows: 14
  // for DAYS, 13 for HOURS and 10 for MINUTES.
  TicketTimeText days = ticketRemainTimeText(90000);
  EXPECT_EQ(days.numberPosition, bz::Vec2(55, 19));
  EXPECT_EQ(days.unitPosition, bz::Vec2(90, 18));
  EXPECT_EQ(days.unitFontSize, 14);
  TicketTimeText hours = ticketRemainTimeText(7200);
  EXPECT_EQ(hours.numberPosition, bz::Vec2(53, 19));
  EXPECT_EQ(hours.unitPosition, bz::Vec2(88, 18));
  EXPECT_EQ(hours.unitFontSize, 13);
  TicketTimeText minutes = ticketRemainTimeText(120);
  EXPECT_EQ(minutes.unitPosition, bz::Vec2(88, 18));
  EXPECT_EQ(minutes.unitFontSize, 10);
  for (const TicketTimeText* t : {&days, &hours, &minutes}) {
    EXPECT_STREQ(t->leftText, "LEFT");
    EXPECT_EQ(t->leftPosition, bz::Vec2(80, 7));
    EXPECT_EQ(t->leftFontSize, 14);
    EXPECT_FLOAT_EQ(t->numberScale, 0.4f);
  }
}

TEST_F(CatalogueTest, TicketTimeDrawerRunsOnlyWhenThereIsSomethingToShow) {
  std::vector<int32_t> drawn;
  setTicketTimeDrawer([&](bz::Node*, const TicketTimeText& t) { drawn.push_back(t.value); });
  int dummy = 0;
  bz::Node* sprite = reinterpret_cast<bz::Node*>(&dummy);
  heartTicketRemainTimeMake(sprite, 3599);
  heartTicketRemainTimeMake(sprite, 59);
  heartTicketRemainTimeMake(nullptr, 3599);
  // The drawer holds a reference to the local vector, so it is taken out before that goes away.
  setTicketTimeDrawer(nullptr);
  heartTicketRemainTimeMake(sprite, 3599);  // no drawer: nothing happens
  // The single 59 is the minutes from the first call, 3599 seconds. The call with 59 seconds drew
  // nothing, and neither did the one with a null sprite.
  EXPECT_EQ(drawn, (std::vector<int32_t>{59}));
}

}  // namespace
