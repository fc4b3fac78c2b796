// The items in play: how the shop's slots become the game's items, the tutorial games' rule that
// no item applies, and what each item changes.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/services/Settings.h"
#include "src/play/parts/PlayItems.h"
#include "src/state/PersistedKeys.h"
#include "tests/play/parts/PlayPartsTestSupport.h"

namespace {

using PlayItemsTest = PlayPartsTest;

// Checks PlayItems from the shop's slots to the rules, figures and usage counts that follow from
// them. This helper fills the global slots, which selectItemSet and takeOver turn into the
// object's own selectedItems; the queries then answer from that copy. Tests about a single item
// write selectedItems directly and skip the shop. Each case uses a fresh PlayItems, so nothing
// carries over between them.
void setSlots(int a, int b, int c) {
  appUserInfo.select_item[0] = a;
  appUserInfo.select_item[1] = b;
  appUserInfo.select_item[2] = c;
}

TEST_F(PlayItemsTest, SlotsBecomeItemTypesAndBadValuesAreEmpty) {
  struct Case {
    int slots[3];
    Item_Type want[3];
  } cases[] = {
      {{1, 2, 3}, {ITEM_PATTERN, ITEM_TIME_STOP, ITEM_LAST_DASH_3}},
      {{4, 5, 6}, {ITEM_DOUBLE_START, ITEM_CROSS_BOMB, ITEM_AUTO_BOMB}},
      {{0, 0, 6}, {ITEM_NONE, ITEM_NONE, ITEM_AUTO_BOMB}},
      {{7, -1, 10}, {ITEM_NONE, ITEM_NONE, ITEM_NONE}},  // nothing the shop writes
  };
  // Values 1 to 6 name items in order. 0 and anything outside that range, such as 7 or -1, become
  // ITEM_NONE, so a damaged slot acts as an empty one.
  for (const Case& c : cases) {
    setSlots(c.slots[0], c.slots[1], c.slots[2]);
    PlayItems items;
    items.selectItemSet();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(items.selectedItems[k], c.want[k]) << "slot " << k << " value " << c.slots[k];
  }
  PlayItems none;
  // Asking for ITEM_NONE answers false even with all slots empty, so an empty slot does not count
  // as an item held.
  EXPECT_FALSE(none.itemTypeCheck(ITEM_NONE));
}

TEST_F(PlayItemsTest, NoItemAppliesInTheFirstFiveGames) {
  // Time stop, three dashes and double start: each shows up in a different query below, so an item
  // slipping through in the early games would be noticed.
  setSlots(2, 3, 4);
  for (int playCount = 0; playCount <= 6; ++playCount) {
    PlayItems items;
    const bool apply = items.takeOver(playCount);
    // The play count is the number of games before this one: 0 to 4 are the first five games, and
    // 5 is the first where items apply.
    EXPECT_EQ(apply, playCount >= 5) << playCount;
    EXPECT_EQ(items.itemTypeCheck(ITEM_TIME_STOP), apply) << playCount;
    EXPECT_EQ(items.lastDashRuns(), apply ? 3 : 1) << playCount;
    EXPECT_EQ(items.startMultipleLevel(), apply ? 1 : 0) << playCount;
    EXPECT_EQ(items.startsWithTimeStop(), apply) << playCount;
    EXPECT_EQ(items.iconUiId(0), apply ? 12 : -1) << playCount;
  }
  // The shop's slots themselves are left as they were.
  EXPECT_EQ(appUserInfo.select_item[0], 2);
}

TEST_F(PlayItemsTest, EachItemChangesItsRule) {
  struct Case {
    Item_Type item;
    bool pattern, doubleStart, cross, autoBomb, timeStop;
    int runs, level, icon;
  } cases[] = {
      {ITEM_NONE, false, false, false, false, false, 1, 0, -1},
      {ITEM_PATTERN, true, false, false, false, false, 1, 0, 11},
      {ITEM_TIME_STOP, false, false, false, false, true, 1, 0, 12},
      {ITEM_LAST_DASH_3, false, false, false, false, false, 3, 0, 13},
      {ITEM_DOUBLE_START, false, true, false, false, false, 1, 1, 14},
      {ITEM_CROSS_BOMB, false, false, true, false, false, 1, 0, 15},
      {ITEM_AUTO_BOMB, false, false, false, true, false, 1, 0, 16},
  };
  // The block and play counts are given values here to show that rulesConfig passes them through
  // and sets only the item flags.
  bz::rules::RulesConfig base;
  base.blockCount = 4;
  base.playCount = 9;
  for (const Case& c : cases) {
    PlayItems items;
    // The item sits in the middle slot with the others empty, so the queries must look beyond slot
    // 0.
    items.selectedItems[1] = c.item;
    const bz::rules::RulesConfig cfg = items.rulesConfig(base);
    EXPECT_EQ(cfg.patternItem, c.pattern) << c.item;
    EXPECT_EQ(cfg.doubleStart, c.doubleStart) << c.item;
    EXPECT_EQ(cfg.crossBomb, c.cross) << c.item;
    EXPECT_EQ(cfg.autoBomb, c.autoBomb) << c.item;
    EXPECT_EQ(cfg.blockCount, 4);
    EXPECT_EQ(cfg.playCount, 9);
    EXPECT_EQ(items.previewCrossBomb(), c.cross) << c.item;
    EXPECT_EQ(items.previewAutoBomb(), c.autoBomb) << c.item;
    // Time stop and three dashes set no flag in the rules config; they act only through this query
    // and lastDashRuns.
    EXPECT_EQ(items.startsWithTimeStop(), c.timeStop) << c.item;
    EXPECT_EQ(items.lastDashRuns(), c.runs) << c.item;
    EXPECT_EQ(items.startMultipleLevel(), c.level) << c.item;
    EXPECT_EQ(items.iconUiId(1), c.icon) << c.item;
  }
}

TEST_F(PlayItemsTest, LastDashFiguresFollowTheThreeDashesItem) {
  PlayItems plain;
  PlayItems three;
  three.selectedItems[2] = ITEM_LAST_DASH_3;
  const struct {
    int language;
    const char *one, *three;
  } symbols[] = {{0, "last_1kr", "last_3kr"},
                 {2, "last_1jp", "last_3jp"},
                 {1, "last_1en", "last_3en"},
                 {5, "last_1en", "last_3en"},
                 {-3, "last_1en", "last_3en"}};
  // Language 0 and 2 have their own figures; the rest, including unknown values such as 5 and -3,
  // fall back to the English ones.
  for (const auto& s : symbols) {
    EXPECT_STREQ(plain.lastDashSymbol(s.language), s.one);
    EXPECT_STREQ(three.lastDashSymbol(s.language), s.three);
  }
  EXPECT_STREQ(plain.lastDashCounterPicture(), "APP10001_IH_2874_960X640.png");
  EXPECT_STREQ(three.lastDashCounterPicture(), "APP10001_IH_4134_960X640.png");
  // Counter: 2 after the first run, 1 after the second, nothing once the dashes are used up.
  EXPECT_EQ(three.lastDashCounterUiId(1), 61);
  EXPECT_EQ(three.lastDashCounterUiId(2), 60);
  // -1 is the id for which the Hud keeps its present counter picture.
  EXPECT_EQ(three.lastDashCounterUiId(3), -1);
  // Without the item there is only one dash, so nothing is left to count after it.
  EXPECT_EQ(plain.lastDashCounterUiId(1), -1);
}

TEST_F(PlayItemsTest, UsageIsRecordedAndFlushed) {
  PlayItems items;
  items.selectedItems[0] = ITEM_PATTERN;
  items.selectedItems[1] = ITEM_AUTO_BOMB;
  items.selectedItems[2] = ITEM_TIME_STOP;
  items.recordUsage();

  // Read back from the file, as the next start would.
  bz::Settings::shared().clear();
  // The values in memory were just cleared, so the counts below can only come from the file, which
  // proves that recordUsage wrote them out.
  bz::Settings::shared().open(settingsPath_);
  EXPECT_EQ(persistedInt("itemUse1"), 1);  // the pattern item counts as kind 1
  EXPECT_EQ(persistedInt("itemUse2"), 1);
  EXPECT_EQ(persistedInt("itemUse6"), 1);
  EXPECT_EQ(persistedInt("itemUse3"), 0);
  EXPECT_EQ(persistedInt("itemUse4"), 0);
  EXPECT_EQ(persistedInt("itemUse5"), 0);
  EXPECT_EQ(persistedInt("itemUse0"), 0);
}

}  // namespace
