// The hub's status displays: wobblets with the refill countdown and the ticket time, coins, level
// and experience, the tournament clock, and the daily check-in board.
//
// The countdowns keep their elapsed time in appInfo (life_timer, rank_timer, ticket_timer), so the
// hub and the item shop continue the same count; every answer with new times resets them.
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/action/Actions.h"
#include "src/app/GraphicInfo.h"
#include "src/scenes/hub/RankingScene.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/ui/NumberSprite.h"
#include "src/ui/PopupCommon.h"
#include "src/ui/PopupRoot.h"
#include "src/ui/Text.h"
#include "src/ui/UiSprites.h"

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr int kTextCheckIn = 59;
constexpr float kDigitCell = 29;
constexpr float kDigitHeight = 35;
constexpr int kFullLife = 5;
constexpr int kExtraDigitCnt = 6;
constexpr int kExtraMax = 999999;  // what six digits can show
const bz::Color3B kLevelTint(99, 38, 21);
const bz::Color3B kNavy(0, 39, 76);
const bz::Color3B kCollectedGrey(80, 80, 80);

// The check-in board holds the hub's buttons like a popup does: it counts in the popup lock, so a
// popup that opens and closes while the board is up does not unlock the hub beneath it.
class DayRewardBoard : public Popup_Root {
 public:
  static DayRewardBoard* create() { return bz::autoreleased(new DayRewardBoard()); }
};

bz::Sprite* digitSprite(bz::Node* parent, float x, float y, float scale) {
  bz::Sprite* d = uiSpriteGet(UI_NUM_DIGIT_0);
  d->setAnchorPoint({0, 0});
  d->setScale(scale);
  d->setPosition(x, y);
  d->setVisible(false);
  parent->addChild(d);
  return d;
}

int digitCount(int64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Whole seconds of a remaining time. The server's counts may be as large as an int32 holds, where
// a float cast would overflow; they are worked out in double and kept in range.
int wholeSeconds(double seconds) {
  if (!(seconds > static_cast<double>(INT32_MIN))) return INT32_MIN;
  if (seconds >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int>(seconds);
}

int64_t power10(int e) {
  int64_t p = 1;
  while (e-- > 0) p *= 10;
  return p;
}

}  // namespace

void hubDigitSet(bz::Sprite* digit, int d) {
  if (!digit) return;
  const bz::Rect zero = uiRectGet(UI_NUM_DIGIT_0);
  const int v = ((d % 10) + 10) % 10;
  digit->setTextureRect(bz::Rect(zero.origin.x + kDigitCell * static_cast<float>(v), zero.origin.y, kDigitCell,
                                 kDigitHeight));
}

// ---------------------------------------------------------------- wobblets

void RankingScene::heartSpriteInit() {
  if (appInfo.isOfflinePlay) return;
  for (int k = 0; k < kFullLife; ++k) {
    for (bz::Sprite** slot : {&fullHearts[k], &emptyHearts[k]}) {
      bz::Sprite* heart = uiSpriteGet(slot == &fullHearts[k] ? UI_WOBBLET : UI_WOBBLET_EMPTY);
      const bz::Size s = heart->getContentSize();
      heart->setPosition(7 + 26 * static_cast<float>(k) + s.width / 2, 384 + s.height / 2);
      heart->setVisible(false);
      listLayer->addChild(heart, 1);
      *slot = heart;
    }
  }

  timerBox = bz::Sprite::create("heart_timer_box.png");
  const bz::Size box = timerBox->getContentSize();
  timerBox->setPosition(185 + box.width / 2, 382 + box.height / 2);
  timerBox->setVisible(false);
  listLayer->addChild(timerBox, 1);
  ticketIcon = bz::Sprite::create("heart_timer_ticket.png");
  ticketIcon->setPosition(13, box.height / 2);
  ticketIcon->setVisible(false);
  timerBox->addChild(ticketIcon);
  ticketTime = bz::Sprite::create();
  ticketTime->setPosition(-10, 5);
  ticketTime->setVisible(false);
  timerBox->addChild(ticketTime);
  timerColon = uiSpriteGet(UI_NUM_COLON);
  timerColon->setAnchorPoint({0, 0});
  timerColon->setScale(0.5f);
  timerColon->setPosition(62, 6);
  timerColon->setVisible(false);
  timerBox->addChild(timerColon);
  const float digitX[4] = {34, 48, 68, 82};
  for (int i = 0; i < 4; ++i) timerDigits[i] = digitSprite(timerBox, digitX[i], 7, 0.5f);

  extraLife = uiSpriteGet(UI_NUM_PLUS);
  extraLife->setScale(0.5f);
  extraLife->setColor(kNavy);
  const bz::Size plus = extraLife->getContentSize();
  extraLife->setPosition(134 + plus.width / 2, 391 + plus.height / 2);
  extraLife->setVisible(false);
  listLayer->addChild(extraLife, 1);
  for (int j = 0; j < kExtraDigitCnt; ++j) {
    bz::Sprite* d = uiNoSpriteGet(0, 0, UI_NUM_PLAIN_NAVY);
    d->setAnchorPoint({0, 0.5f});
    d->setPosition(31 + kDigitCell * static_cast<float>(j), 18);
    d->setScale(1.f);
    extraLife->addChild(d);
    extraDigits[j] = d;
  }

  timerBox->setVisible(appUserInfo.life < kFullLife);
  extraLife->setVisible(appUserInfo.life > kFullLife);
}

void RankingScene::heartSpriteSet(float dt) {
  if (appInfo.isOfflinePlay || !timerBox) return;
  displayedLife = appUserInfo.life;
  for (int k = 0; k < kFullLife; ++k) {
    fullHearts[k]->setVisible(k < displayedLife);
    emptyHearts[k]->setVisible(k >= displayedLife);
  }
  for (bz::Sprite* d : timerDigits) d->setVisible(false);
  timerColon->setVisible(false);
  timerBox->setVisible(false);
  extraLife->setVisible(false);

  if (appUserInfo.ticket_active) {
    timerBox->setVisible(true);
    const float t = appInfo.ticket_timer;
    appInfo.ticket_timer += dt;
    ticketTime->removeAllChildren();
    heartTicketRemainTimeMake(ticketTime, wholeSeconds(static_cast<double>(appUserInfo.remain_due_sec) - t));
    ticketIcon->setVisible(true);
    ticketTime->setVisible(true);
  }

  if (displayedLife < kFullLife) {
    appInfo.life_timer += dt;
    timerBox->setVisible(true);
    timerColon->setVisible(true);
    double remain = static_cast<double>(appUserInfo.remain_life_sec) - appInfo.life_timer;
    if (remain < 0) remain = 0;
    lifeRemainSec = static_cast<float>(remain);
    if (remain == 0) appInfo.life_timer_done = 1;
    const int s = wholeSeconds(remain);
    const int shown[4] = {s / 600, (s / 60) % 10, (s % 60) / 10, s % 10};
    for (int i = 0; i < 4; ++i) {
      hubDigitSet(timerDigits[i], shown[i]);
      timerDigits[i]->setVisible(true);
    }
  } else if (displayedLife > kFullLife) {
    extraLife->setVisible(true);
    for (bz::Sprite* d : extraDigits) d->setVisible(false);
    int64_t e = static_cast<int64_t>(displayedLife) - kFullLife;
    if (e > kExtraMax) e = kExtraMax;
    const int n = digitCount(e);
    for (int i = 0; i < n; ++i) {
      hubDigitSet(extraDigits[i], static_cast<int>((e / power10(n - 1 - i)) % 10));
      extraDigits[i]->setVisible(true);
    }
  }
}

// ---------------------------------------------------------------- coins

void RankingScene::coinSpriteInit() {
  coinBox = uiSpriteGet(UI_COIN_BOX_LEFT);
  coinBox->setAnchorPoint({0, 0});
  coinBox->setPosition(10, sceneSize.height - 44);
  buttonLayer->addChild(coinBox, 1);
  const float bw = coinBox->getContentSize().width;
  coinMiddle = uiSpriteGet(UI_COIN_BOX_MIDDLE);
  coinMiddle->setAnchorPoint({0, 0});
  coinMiddle->setPosition(bw, 0);
  coinBox->addChild(coinMiddle);
  coinEnd = uiSpriteGet(UI_COIN_BOX_END);
  coinEnd->setAnchorPoint({0, 0});
  coinEnd->setPosition(bw + 66, 0);
  coinBox->addChild(coinEnd);
  bz::Sprite* icon = uiSpriteGet(UI_COIN_ICON);
  icon->setAnchorPoint({0, 0});
  icon->setPosition(-6, 0);
  coinBox->addChild(icon);
  for (bz::Sprite*& d : coinDigits) {
    d = uiNoSpriteGet(1, 0, UI_NUM_PLAIN_NAVY);
    d->setAnchorPoint({1, 1});
    d->setVisible(false);
    coinBox->addChild(d, 1);
  }
  if (appInfo.isOfflinePlay) coinBox->setVisible(false);
}

void RankingScene::coinSpriteSet() {
  if (!coinBox) return;
  if (buttons[HUB_TAG_COIN_PLUS]) buttons[HUB_TAG_COIN_PLUS]->setVisible(!appInfo.isOfflinePlay);
  const int64_t coin = std::llabs(static_cast<long long>(appUserInfo.coin));
  const int n = digitCount(coin);
  for (bz::Sprite* d : coinDigits) d->setVisible(false);
  const float sx = n <= 4 ? 1.f : 1.f + 0.2f * static_cast<float>(n - 4);
  const float bw = coinBox->getContentSize().width;
  coinMiddle->setScaleX(sx);
  coinEnd->setPosition(sx * 66 + bw, 0);
  if (buttons[HUB_TAG_COIN_PLUS]) buttons[HUB_TAG_COIN_PLUS]->setPosition(sx * 66 + 47, sceneSize.height - 26);
  for (int p = 0; p < n && p < 10; ++p) {
    hubDigitSet(coinDigits[p], static_cast<int>((coin / power10(p)) % 10));
    coinDigits[p]->setPosition(sx * 66 + 22 - 13 * static_cast<float>(p), 29);
    coinDigits[p]->setVisible(true);
  }
}

// ---------------------------------------------------------------- level

void RankingScene::lvSpriteInit() {
  levelNumber = bz::Sprite::create();
  levelNumber->setScale(0.5f);
  levelNumber->setColor(kLevelTint);
  const bz::Size s = levelNumber->getContentSize();
  levelNumber->setPosition(sceneSize.width - 108 + s.width / 2, sceneSize.height - 13 - s.height / 2);
  buttonLayer->addChild(levelNumber, 2);
  for (bz::Sprite*& d : levelDigits) {
    d = uiSpriteGet(UI_NUM_DIGIT_0);
    d->setColor(kLevelTint);
    d->setVisible(false);
    levelNumber->addChild(d);
  }
  expBar = uiSpriteGet(UI_EXP_BAR);
  expBar->setAnchorPoint({0, 0.5f});
  expBar->setPosition(sceneSize.width - 88, sceneSize.height - 24);
  buttonLayer->addChild(expBar, 0);
  lvSpriteSet();
  if (appInfo.isOfflinePlay) {
    levelNumber->setVisible(false);
    expBar->setVisible(false);
  }
}

void RankingScene::lvSpriteSet() {
  if (!levelNumber) return;
  struct Layout {
    float y, scale;
    float x[3];
  };
  static constexpr Layout kLayouts[3] = {
      {-16, 0.5f, {16, 0, 0}},
      {-20, 0.45f, {4, 30, 0}},
      {-26, 0.35f, {-2, 24, 50}},
  };
  for (bz::Sprite* d : levelDigits) d->setVisible(false);
  const int64_t lv = std::llabs(static_cast<long long>(appUserInfo.lv));
  const int n = digitCount(lv);
  if (n <= 3) {
    const Layout& layout = kLayouts[n - 1];
    levelNumber->setScale(layout.scale);
    for (int i = 0; i < n; ++i) {
      hubDigitSet(levelDigits[i], static_cast<int>((lv / power10(n - 1 - i)) % 10));
      levelDigits[i]->setPosition(layout.x[i], layout.y);
      levelDigits[i]->setVisible(true);
    }
  }
  // A bar outside 0..100 % would flip or overflow its box.
  int percent = appUserInfo.exp_percent;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  expBar->setScaleX(static_cast<float>(percent) / 100.f);
}

// ---------------------------------------------------------------- tournament clock

void RankingScene::rankRemainTimeInit() {
  if (!headerTab) return;
  const float colonX[2] = {199, 232};
  for (int i = 0; i < 2; ++i) {
    tourColons[i] = uiSpriteGet(UI_NUM_COLON);
    tourColons[i]->setAnchorPoint({0, 0});
    tourColons[i]->setScale(0.5f);
    tourColons[i]->setPosition(colonX[i], 10);
    headerTab->addChild(tourColons[i]);
  }
  tourDayMark = uiSpriteGet(UI_TOUR_DAY_MARK);
  tourDayMark->setAnchorPoint({0, 0});
  tourDayMark->setPosition(108, 10);
  headerTab->addChild(tourDayMark);
  const float digitX[7] = {88, 173, 186, 205, 218, 237, 250};
  for (int i = 0; i < 7; ++i) {
    tourDigits[i] = digitSprite(headerTab, digitX[i], 10, 0.5f);
    tourDigits[i]->setVisible(true);
  }
}

void RankingScene::rankRemainTimeSet(float dt) {
  if (!tourDigits[0]) return;
  appInfo.rank_timer += dt;
  int s = wholeSeconds(static_cast<double>(appUserInfo.remain_next_rank_sec) - appInfo.rank_timer);
  if (s < 0) s = 0;
  const int hours = s / 3600 % 24;
  const int minutes = s / 60 % 60;
  const int seconds = s % 60;
  const int shown[7] = {s / 86400, hours / 10, hours % 10, minutes / 10, minutes % 10, seconds / 10, seconds % 10};
  for (int i = 0; i < 7; ++i) hubDigitSet(tourDigits[i], shown[i]);
}

// ---------------------------------------------------------------- daily check-in

void RankingScene::drawDayReward() {
  bz::log("--------------------------------------drawDayReward()");
  // A second delivery replaces the board rather than stacking another one.
  if (dayRewardLayer) dayRewardLayer->removeFromParent();
  DayRewardBoard* board = DayRewardBoard::create();
  dayRewardLayer = board;
  appInfo.popup_lock = 1;
  addChild(board, kDayRewardZ);

  const float w = sceneSize.width;
  auto* dim = bz::LayerColor::create(bz::Color4B(0, 0, 0, 200));
  dim->setScale(appGraphicInfo.fillScale);
  board->addChild(dim);

  bz::Sprite* panel = getPopup(0, 202);
  board->addChild(panel);
  auto* caption = bz::Label::create(getText(kTextCheckIn), kFont, 15, bz::Size(270, 222), bz::TextHAlignment::Center,
                                    bz::TextVAlignment::Center);
  caption->setPosition(panel->getContentSize().width / 2, -50);
  panel->addChild(caption, 1);

  bz::Sprite* title = uiSpriteGet(UI_CHECKIN_TITLE);
  title->setPosition(w / 2, 322);
  board->addChild(title, 1);

  for (int f = 0; f < 7; ++f) {
    const bool day7 = f == 6;
    const bool collected = f < appUserInfo.day_reward_day;
    const float col = static_cast<float>(f % 4);
    const float row = static_cast<float>(f / 4);
    bz::Sprite* cell = uiSpriteGet(day7 ? UI_CHECKIN_CELL_DAY7 : UI_CHECKIN_CELL);
    cell->setAnchorPoint({0, 1});
    cell->setPosition(57 + 52 * col, 270 - 70 * row);
    board->addChild(cell, 1, f + 1);
    const bz::Size cs = cell->getContentSize();

    bz::Sprite* icon = day7 ? uiSpriteGet(UI_CHECKIN_DAY7_ICON) : bz::Sprite::create("coin_icon.png");
    icon->setPosition(cs.width / 2, cs.height / 2 + 10);
    cell->addChild(icon);
    const bz::Color3B tint = collected ? kCollectedGrey : bz::Color3B(255, 255, 255);
    if (collected) icon->setColor(kCollectedGrey);
    NumberSprite* amount = NumberSprite::create(todayBonus[f], NumberSprite::kSmall, NumberSprite::kCentre, tint, true);
    const bz::Size is = icon->getContentSize();
    amount->setPosition(is.width / 2, day7 ? 12 : 5);
    icon->addChild(amount);

    bz::Sprite* dayCaption = uiSpriteGet((collected ? UI_DAY1_CAPTION_DONE : UI_DAY1_CAPTION) + 2 * f);
    dayCaption->setPosition(cs.width / 2, 10);
    cell->addChild(dayCaption);

    if (collected) {
      bz::Sprite* stamp = uiSpriteGet(UI_CHECKIN_STAMP);
      stamp->setPosition(97 + 52 * col, 260 - 70 * row);
      board->addChild(stamp, 2);
    }
  }

  auto* ok = bz::MenuItemSprite::create(uiSpriteGet(UI_OK_BUTTON), uiSpriteGet(UI_OK_BUTTON_PRESSED),
                                        uiSpriteGet(UI_OK_BUTTON_PRESSED),
                                        bz::MenuItem::bind(this, &RankingScene::dayRewardOk));
  ok->setPosition(sceneSize.width / 2, sceneSize.height / 2 - 10 - 121 - ok->getContentSize().height / 2);
  auto* okMenu = bz::Menu::create(ok);
  okMenu->setPosition(0, 0);
  board->addChild(okMenu, 3);
}

void RankingScene::drawDayRewardAndroid() {
  bz::log("--------------------------------------drawDayRewardAndroid()");
  runAction(bz::CallFunc::create(this, &RankingScene::drawDayReward));
}

void RankingScene::dayRewardOk(bz::Ref*) {
  if (!dayRewardLayer) return;
  dayRewardLayer->removeFromParent();
  dayRewardLayer = nullptr;
  popupCommonAdd(this, POPUP_COMMON_TEXT, appInfo.day_reward_text, kDayRewardDoneZ);
}
