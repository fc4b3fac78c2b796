// The status displays of the shop: wobblets and their countdown, coins, level.
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/state/AppState.h"
#include "src/ui/sprites/UiTables.h"
#include "tests/scenes/shopresult/ShopResultTestSupport.h"

namespace {

// The digit a strip sprite shows, from its rectangle.
int digitOf(const bz::Sprite* s) {
  // Compares the x origin alone, which tells digits apart as long as each has its own column. A
  // rectangle matching none of the ten gives -1.
  for (int d = 0; d <= 9; ++d) {
    if (s->getTextureRect().origin.x == uiRectGet(UI_NUM_DIGIT_0 + d).origin.x) return d;
  }
  return -1;
}

int visibleCount(bz::Sprite* const* sprites, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += sprites[i]->isVisible() ? 1 : 0;
  return count;
}

}  // namespace

TEST_F(ShopResultTest, WobbletsShowAsHeartsACountdownBelowFiveAndAPlusCountAbove) {
  struct Case {
    int life;
    int full;
    bool timer;
    int extraShown;  // digits of "+N"
    int firstExtraDigit;
  };
  // Hearts stop at five and the rest goes into the "+N" count: 7 leaves +2, one digit, while 105
  // leaves +100, three digits led by a 1. At exactly 5 there is neither a countdown nor a count.
  for (const Case c :
       {Case{0, 0, true, 0, -1}, Case{5, 5, false, 0, -1}, Case{7, 5, false, 1, 2}, Case{105, 5, false, 3, 1}}) {
    SCOPED_TRACE(c.life);
    appUserInfo.life = c.life;
    ShopResultScene* s = start(SHOP_VIEW_SHOP);
    EXPECT_EQ(visibleCount(s->fullHearts, 5), c.full);
    EXPECT_EQ(visibleCount(s->emptyHearts, 5), 5 - c.full);
    EXPECT_EQ(s->timerBox->isVisible(), c.timer);
    EXPECT_EQ(s->extraLife->isVisible(), c.extraShown > 0);
    EXPECT_EQ(visibleCount(s->extraDigits, 6), c.extraShown);
    if (c.extraShown) {
      // Slot 0 holds the leading digit here, unlike the coin box below.
      EXPECT_EQ(digitOf(s->extraDigits[0]), c.firstExtraDigit);
    }
  }
}

TEST_F(ShopResultTest, TheRefillCountdownShowsMinutesAndSecondsAndStopsAtZero) {
  appUserInfo.life = 2;
  appUserInfo.remain_life_sec = 66;
  appInfo.life_timer = 0.1f;
  ShopResultScene* s = start(SHOP_VIEW_SHOP);  // about 65.9 s left
  // 65.9 s is cut to 65, which reads 01:05 across the four digits.
  EXPECT_EQ(digitOf(s->timerDigits[0]), 0);
  EXPECT_EQ(digitOf(s->timerDigits[1]), 1);
  EXPECT_EQ(digitOf(s->timerDigits[2]), 0);
  EXPECT_EQ(digitOf(s->timerDigits[3]), 5);
  EXPECT_FALSE(appInfo.life_timer_done);
  // Runs past the remaining 65.9 s, so the display must hold at 00:00 instead of going negative.
  wait(67);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(digitOf(s->timerDigits[i]), 0);
  EXPECT_TRUE(appInfo.life_timer_done);
}

TEST_F(ShopResultTest, TheCoinBoxWidensWithTheDigits) {
  struct Case {
    int coins;
    int digits;
    float middle;
  };
  // The middle piece keeps its width up to four digits and then grows by 0.2 for each further one:
  // seven digits give 1 + 3 * 0.2 = 1.6.
  for (const Case c : {Case{0, 1, 1.f}, Case{9999, 4, 1.f}, Case{12345, 5, 1.2f}, Case{1234567, 7, 1.6f}}) {
    SCOPED_TRACE(c.coins);
    appUserInfo.coin = c.coins;
    ShopResultScene* s = start(SHOP_VIEW_SHOP);
    EXPECT_EQ(visibleCount(s->coinDigits, 10), c.digits);
    EXPECT_FLOAT_EQ(s->coinMiddle->getScaleX(), c.middle);
    // Coin digits are stored from the units up, so 12345 has its 5 in slot 0.
    EXPECT_EQ(digitOf(s->coinDigits[0]), c.coins % 10);
    // The plus button follows the stretched piece: at scale 1.2 it sits at 1.2 * 66 + 47 = 126.2.
    EXPECT_FLOAT_EQ(s->coinPlus->getPositionX(), c.middle * 66 + 47);
  }
}

TEST_F(ShopResultTest, TheLevelNumberShrinksWithItsDigits) {
  struct Case {
    int lv;
    int digits;
    float scale;
  };
  // There are three digit sprites, so level 1000 shows none of them and keeps the one-digit scale.
  for (const Case c : {Case{9, 1, 0.5f}, Case{10, 2, 0.45f}, Case{100, 3, 0.35f}, Case{1000, 0, 0.5f}}) {
    SCOPED_TRACE(c.lv);
    appUserInfo.lv = c.lv;
    ShopResultScene* s = start(SHOP_VIEW_SHOP);
    EXPECT_EQ(visibleCount(s->levelDigits, 3), c.digits);
    EXPECT_FLOAT_EQ(s->levelNumber->getScale(), c.scale);
    if (c.digits) {
      // The leading digit is 9 for level 9 and 1 for levels 10 and 100.
      EXPECT_EQ(digitOf(s->levelDigits[0]), 1 + (c.lv == 9 ? 8 : 0));
    }
  }
}

TEST_F(ShopResultTest, OfflineTheShopBuildsNoStatusDisplays) {
  appInfo.isOfflinePlay = 1;
  ShopResultScene* s = start(SHOP_VIEW_SHOP);
  EXPECT_EQ(s->timerBox, nullptr);
  EXPECT_EQ(s->coinBox, nullptr);
  EXPECT_EQ(s->levelNumber, nullptr);
  EXPECT_FALSE(s->coinPlus->isVisible());
  EXPECT_FALSE(s->wobbletPlus->isVisible());
  wait(1);  // frames run without them
  // The displayed count stays 0 although SetUp gave the player 3 wobblets.
  EXPECT_EQ(s->displayedLife, 0);
}
