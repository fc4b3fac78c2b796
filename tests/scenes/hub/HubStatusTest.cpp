// The hub's status displays: wobblets and their countdown, coins, level, the tournament clock and
// the daily check-in board.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popup/PopupRoot.h"
#include "src/ui/sprites/UiSprites.h"
#include "tests/scenes/hub/HubTestSupport.h"

namespace {

// Reads n pointers without a null check, so the display must have been built first. An offline
// hub, for example, has no timer box at all.
int visibleCount(bz::Sprite* const* sprites, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += sprites[i]->isVisible() ? 1 : 0;
  return count;
}

// Returns the digits in array order and leaves out hidden places, so the order is that of the
// display: coins come units first, clocks from the left.
std::vector<int> shownDigits(bz::Sprite* const* sprites, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    if (sprites[i]->isVisible()) out.push_back(shownDigit(sprites[i]));
  }
  return out;
}

}  // namespace

class HubStatusTest : public HubTest {
 protected:
  RankingScene* startOnline() {
    online();
    RankingScene* h = start();
    // This must follow start(), which leaves loaded at 0. The displays run by themselves on each
    // frame once it is set.
    appUserInfo.loaded = 1;  // as if the rank answer had arrived
    return h;
  }
};

TEST_F(HubStatusTest, HeartsCountdownAndExtraWobblets) {
  struct Case {
    int life;
    int full;
    bool box;
    std::vector<int> extra;
  };
  // Five hearts are the most that are drawn, and the rest goes into the extra number: 7 gives five
  // hearts and a 2, 105 gives five hearts and 100. Below five the countdown box is open; from five
  // on it is closed.
  for (const Case& c : {Case{0, 0, true, {}}, Case{3, 3, true, {}}, Case{5, 5, false, {}}, Case{7, 5, false, {2}},
                        Case{105, 5, false, {1, 0, 0}}}) {
    SCOPED_TRACE(c.life);
    TearDown();
    SetUp();
    RankingScene* h = startOnline();
    appUserInfo.life = c.life;
    appUserInfo.remain_life_sec = 300;
    // A step of 0 seconds draws the state without letting any time pass.
    h->heartSpriteSet(0.f);
    EXPECT_EQ(h->displayedLife, c.life);
    EXPECT_EQ(visibleCount(h->fullHearts, 5), c.full);
    EXPECT_EQ(visibleCount(h->emptyHearts, 5), 5 - c.full);
    EXPECT_EQ(h->timerBox->isVisible(), c.box);
    EXPECT_EQ(h->timerColon->isVisible(), c.box);
    EXPECT_EQ(h->extraLife->isVisible(), !c.extra.empty());
    // The digits are read only while their parent is visible, because a hidden parent says nothing
    // about the flags of its children.
    EXPECT_EQ(h->extraLife->isVisible() ? shownDigits(h->extraDigits, 6) : std::vector<int>{}, c.extra);
  }
}

TEST_F(HubStatusTest, RefillCountdownShowsMinutesAndSecondsAndStopsAtZero) {
  RankingScene* h = startOnline();
  appUserInfo.life = 2;
  appUserInfo.remain_life_sec = 70;
  // The timer counts the seconds passed and is taken off the remaining time, so a test must clear
  // it to start from the full countdown.
  appInfo.life_timer = 0;
  h->heartSpriteSet(4.1f);  // 65.9 s left
  EXPECT_EQ(shownDigits(h->timerDigits, 4), (std::vector<int>{0, 1, 0, 5}));
  EXPECT_FALSE(appInfo.life_timer_done);
  // The timer now stands at 74.1 of 70 seconds. The rest is held at 0 instead of turning negative,
  // which would give digits that do not exist.
  h->heartSpriteSet(70.f);
  EXPECT_EQ(shownDigits(h->timerDigits, 4), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(h->lifeRemainSec, 0);
  EXPECT_TRUE(appInfo.life_timer_done);
  appInfo.life_timer_done = 0;
  h->heartSpriteSet(1.f);
  EXPECT_TRUE(appInfo.life_timer_done);  // every frame until new times arrive
  // Long countdowns keep every place a single digit.
  appUserInfo.remain_life_sec = 6000 + 59;
  appInfo.life_timer = 0;
  h->heartSpriteSet(0.f);
  EXPECT_EQ(shownDigits(h->timerDigits, 4), (std::vector<int>{0, 0, 5, 9}));
}

TEST_F(HubStatusTest, TicketTimeFillsTheBoxFromItsOwnTimer) {
  std::vector<int32_t> drawn;
  // The drawer adds one child for each refill and notes the value, so both the number of refills
  // and the clearing in between can be checked.
  setTicketTimeDrawer([&drawn](bz::Node* sprite, const TicketTimeText& text) {
    sprite->addChild(bz::Node::create());
    drawn.push_back(text.value);
  });
  RankingScene* h = startOnline();
  // Full hearts close the box on their own, so what opens it here is the ticket.
  appUserInfo.life = 5;
  appUserInfo.ticket_active = 1;
  appUserInfo.remain_due_sec = 7200;
  appInfo.ticket_timer = 0;
  // The ticket time is drawn before the frame's half second is added, unlike the heart countdown,
  // which counts its step at once. Hours are cut, not rounded, so half a second less turns 2 into
  // 1.
  h->heartSpriteSet(0.5f);
  h->heartSpriteSet(0.5f);
  EXPECT_FLOAT_EQ(appInfo.ticket_timer, 1.f);
  EXPECT_TRUE(h->timerBox->isVisible());
  EXPECT_TRUE(h->ticketIcon->isVisible());
  EXPECT_TRUE(h->ticketTime->isVisible());
  EXPECT_FALSE(h->timerColon->isVisible());          // five wobblets: no countdown beside the ticket
  EXPECT_EQ(drawn, (std::vector<int32_t>{2, 1}));    // 7200 s, then 7199.5 s: two hours, then one
  EXPECT_EQ(h->ticketTime->getChildrenCount(), 1u);  // emptied before every refill
  // The drawer holds a reference to the local vector and is kept outside the test, so it must be
  // removed before the vector goes away.
  setTicketTimeDrawer(nullptr);
}

TEST_F(HubStatusTest, CoinBoxWidensWithTheDigits) {
  struct Case {
    int coin;
    float scale;
    std::vector<int> unitsFirst;
  };
  // Up to four digits fit the plain box, and a further digit adds 0.2 to the scale: five digits
  // give 1.2 and seven give 1.6.
  for (const Case& c : {Case{0, 1.f, {0}}, Case{1234, 1.f, {4, 3, 2, 1}}, Case{12345, 1.2f, {5, 4, 3, 2, 1}},
                        Case{1234567, 1.6f, {7, 6, 5, 4, 3, 2, 1}}}) {
    SCOPED_TRACE(c.coin);
    TearDown();
    SetUp();
    RankingScene* h = startOnline();
    appUserInfo.coin = c.coin;
    h->coinSpriteSet();
    EXPECT_FLOAT_EQ(h->coinMiddle->getScaleX(), c.scale);
    const float bw = h->coinBox->getContentSize().width;
    EXPECT_FLOAT_EQ(h->coinEnd->getPositionX(), c.scale * 66 + bw);
    EXPECT_EQ(shownDigits(h->coinDigits, 10), c.unitsFirst);
    // The units stay at the right end and the other digits go left in steps of 13. For 1234567 the
    // units stand at 105.6 + 22 = 127.6 and the last digit at 127.6 - 78 = 49.6.
    EXPECT_FLOAT_EQ(h->coinDigits[0]->getPositionX(), c.scale * 66 + 22);
    EXPECT_FLOAT_EQ(h->coinDigits[c.unitsFirst.size() - 1]->getPositionX(),
                    c.scale * 66 + 22 - 13.f * (c.unitsFirst.size() - 1));
    EXPECT_TRUE(h->buttons[HUB_TAG_COIN_PLUS]->isVisible());
    EXPECT_FLOAT_EQ(h->buttons[HUB_TAG_COIN_PLUS]->getPositionX(), c.scale * 66 + 47);
  }
}

TEST_F(HubStatusTest, LevelDigitsByLength) {
  struct Case {
    int lv;
    float scale;
    std::vector<int> digits;
    float firstX;
  };
  // More digits get a smaller scale and start further left. A level of 1000 has no fourth place
  // and shows no digits, so its scale and position are not checked.
  for (const Case& c : {Case{9, 0.5f, {9}, 16}, Case{10, 0.45f, {1, 0}, 4}, Case{100, 0.35f, {1, 0, 0}, -2},
                        Case{1000, 0.35f, {}, 0}}) {
    SCOPED_TRACE(c.lv);
    TearDown();
    SetUp();
    RankingScene* h = startOnline();
    h->levelNumber->setScale(0.35f);
    appUserInfo.lv = c.lv;
    appUserInfo.exp_percent = 40;
    h->lvSpriteSet();
    EXPECT_EQ(shownDigits(h->levelDigits, 3), c.digits);
    if (!c.digits.empty()) {
      EXPECT_FLOAT_EQ(h->levelNumber->getScale(), c.scale);
      EXPECT_FLOAT_EQ(h->levelDigits[0]->getPositionX(), c.firstX);
    }
    EXPECT_FLOAT_EQ(h->expBar->getScaleX(), 0.4f);
  }
}

TEST_F(HubStatusTest, TournamentClock) {
  struct Case {
    int remain;
    float elapsed;
    std::vector<int> digits;
  };
  // The seven places are one for days and two each for hours, minutes and seconds. In the second
  // case half a second has passed, so 7 seconds become 6.5 and show as 06. The third has run 10
  // seconds past its end and stays at zero.
  for (const Case& c :
       {Case{7 * 86400 + 1, 0.f, {7, 0, 0, 0, 0, 0, 1}},
        Case{86400 + 3600 * 13 + 60 * 42 + 7, 0.5f, {1, 1, 3, 4, 2, 0, 6}}, Case{10, 20.f, {0, 0, 0, 0, 0, 0, 0}},
        // The largest count the server can send: 24855 days 3:14:07, last day digit.
        Case{INT32_MAX, 0.f, {5, 0, 3, 1, 4, 0, 7}}}) {
    SCOPED_TRACE(c.remain);
    TearDown();
    SetUp();
    RankingScene* h = startOnline();
    appUserInfo.remain_next_rank_sec = c.remain;
    appInfo.rank_timer = 0;
    h->rankRemainTimeSet(c.elapsed);
    EXPECT_EQ(shownDigits(h->tourDigits, 7), c.digits);
    // The timer keeps the full time passed even when the clock has stopped at zero.
    EXPECT_FLOAT_EQ(appInfo.rank_timer, c.elapsed);
  }
}

TEST_F(HubStatusTest, DisplaysRunEveryFrameOnceTheDataIsThere) {
  RankingScene* h = startOnline();
  appUserInfo.life = 4;
  appUserInfo.remain_life_sec = 100;
  appUserInfo.remain_next_rank_sec = 1000;
  appInfo.life_timer = 0;
  appInfo.rank_timer = 0;
  fixture.stepSeconds(1.f);
  // Added frame times need not land exactly on one second, so the check allows about a frame to
  // either side.
  EXPECT_NEAR(appInfo.life_timer, 1.f, 0.02f);
  EXPECT_NEAR(appInfo.rank_timer, 1.f, 0.02f);
  EXPECT_EQ(visibleCount(h->fullHearts, 5), 4);
}

TEST_F(HubStatusTest, OfflineHubHasNoWobbletsAndHidesCoinsAndLevel) {
  appInfo.isOfflinePlay = 1;
  RankingScene* h = start();
  fixture.step();
  // Offline the timer box is not built at all, while the coins and level exist and are hidden.
  // Code that runs in both modes must expect the null pointer.
  EXPECT_EQ(h->timerBox, nullptr);
  EXPECT_FALSE(h->coinBox->isVisible());
  EXPECT_FALSE(h->levelNumber->isVisible());
  EXPECT_FALSE(h->expBar->isVisible());
  EXPECT_FALSE(h->buttons[HUB_TAG_COIN_PLUS]->isVisible());
}

TEST_F(HubStatusTest, CheckInBoardStampsCollectedDays) {
  for (int days : {0, 3, 7}) {
    SCOPED_TRACE(days);
    TearDown();
    SetUp();
    RankingScene* h = startOnline();
    for (int f = 0; f < 7; ++f) todayBonus[f] = 100 * (f + 1);
    appUserInfo.day_reward_day = days;
    h->drawDayReward();
    ASSERT_NE(h->dayRewardLayer, nullptr);
    int stamps = 0;
    const bz::Rect stampRect = uiRectGet(UI_CHECKIN_STAMP);
    for (bz::Node* child : h->dayRewardLayer->getChildren()) {
      auto* s = dynamic_cast<bz::Sprite*>(child);
      // Stamps are recognised by their z order and the size of their picture, as the layer holds
      // other children too. The cast gives null for a child that is not a sprite.
      if (s && child->getZOrder() == 2 && s->getTextureRect().size == stampRect.size) ++stamps;
    }
    EXPECT_EQ(stamps, days);
    for (int f = 0; f < 7; ++f) {
      bz::Node* cell = h->dayRewardLayer->getChildByTag(f + 1);
      ASSERT_NE(cell, nullptr);
      // The icon must be the first child of its cell. With three days collected, cells 1 to 3 are
      // greyed and 4 to 7 keep their colour.
      bz::Node* icon = cell->getChildren().front();
      const bool grey = icon->getColor() == bz::Color3B(80, 80, 80);
      EXPECT_EQ(grey, f < days) << "day " << f + 1;
    }
  }
}

TEST_F(HubStatusTest, CheckInBoardHoldsTheHubUntilOk) {
  RankingScene* h = startOnline();
  unlock();
  // The text is stored before the board opens and is shown by the popup that follows OK.
  boundedTextCopy(appInfo.day_reward_text, "Today you've received 300 coins.");
  h->drawDayRewardAndroid();
  EXPECT_EQ(h->dayRewardLayer, nullptr);  // queued
  fixture.step();
  ASSERT_NE(h->dayRewardLayer, nullptr);
  EXPECT_EQ(h->dayRewardLayer->getZOrder(), RankingScene::kDayRewardZ);
  EXPECT_TRUE(isButtonLock());
  // While the board is up, the back key must not reach the activity's exit question.
  fixture.backKey();
  EXPECT_EQ(javaCalls("exitAlert"), 0);
  h->dayRewardOk(nullptr);
  fixture.step();
  EXPECT_EQ(h->dayRewardLayer, nullptr);
  auto popups = popupsOf<Popup_Common>();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_STREQ(popups[0]->getMessageText(), "Today you've received 300 coins.");
  EXPECT_EQ(popups[0]->getZOrder(), RankingScene::kDayRewardDoneZ);
  // The lock outlasts the board and is given back when this last popup closes.
  popups[0]->destroyPopup();
  fixture.step();
  EXPECT_FALSE(isButtonLock());
}

TEST_F(HubStatusTest, APopupClosingUnderTheBoardKeepsTheHubLocked) {
  RankingScene* h = startOnline();
  unlock();
  Popup_Common* other = popupCommonAdd(h, POPUP_COMMON_TEXT, "x");
  h->drawDayReward();
  // A closing popup normally releases the lock. The board opened after it still needs the lock, so
  // this release must not go through.
  other->destroyPopup();
  fixture.step();
  EXPECT_TRUE(isButtonLock());
}
