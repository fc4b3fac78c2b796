// The shop's status displays along the top: wobblets with their refill countdown or ticket time,
// the coin box that widens with the digits, and the level number with its experience bar.
#include <algorithm>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/scenes/shopresult/ShopResultInternal.h"
#include "src/scenes/shopresult/ShopResultScene.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/ui/UiSprites.h"

using namespace shopresult;

namespace {

constexpr int kExpBarActionTag = 77;
const bz::Color3B kLevelTint(99, 38, 21);
const bz::Color3B kNavy(0, 39, 76);

// Digit sprites cut from the plain strip show digit d by their rectangle.
void showDigit(bz::Sprite* digit, int d) {
  digit->setTextureRect(uiRectGet(UI_NUM_DIGIT_0 + std::abs(d) % 10));
  digit->setVisible(true);
}

float expScale(int percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100.f; }

}  // namespace

// ---------------------------------------------------------------- wobblets

void ShopResultScene::heartSpriteInit() {
  for (int k = 0; k < 5; ++k) {
    fullHearts[k] = uiSpriteGet(174);
    emptyHearts[k] = uiSpriteGet(175);
    for (bz::Sprite* s : {fullHearts[k], emptyHearts[k]}) {
      placeByCorner(s, 7 + 26.f * static_cast<float>(k), 384);
      s->setVisible(false);
      commonBox->addChild(s, 1);
    }
  }
  timerBox = bz::Sprite::create("heart_timer_box.png");
  placeByCorner(timerBox, 185, 382);
  timerBox->setVisible(false);
  commonBox->addChild(timerBox, 1);
  ticketIcon = bz::Sprite::create("heart_timer_ticket.png");
  ticketIcon->setPosition(13, timerBox->getContentSize().height / 2);
  ticketIcon->setVisible(false);
  timerBox->addChild(ticketIcon);
  ticketTime = bz::Sprite::create();
  ticketTime->setPosition(-10, 5);
  ticketTime->setVisible(false);
  timerBox->addChild(ticketTime);
  timerColon = uiAt(UI_NUM_COLON, 62, 6);
  timerColon->setScale(0.5f);
  timerColon->setVisible(false);
  timerBox->addChild(timerColon);
  const float xs[4] = {34, 48, 68, 82};
  for (int i = 0; i < 4; ++i) {
    timerDigits[i] = uiAt(UI_NUM_DIGIT_0, xs[i], 7);
    timerDigits[i]->setScale(0.5f);
    timerDigits[i]->setVisible(false);
    timerBox->addChild(timerDigits[i]);
  }
  extraLife = uiSpriteGet(UI_NUM_PLUS);
  extraLife->setScale(0.5f);
  extraLife->setColor(kNavy);
  placeByCorner(extraLife, 134, 391);
  extraLife->setVisible(false);
  commonBox->addChild(extraLife, 1);
  for (int j = 0; j < 6; ++j) {
    extraDigits[j] = uiNoSpriteGet(0, 0, UI_NUM_PLAIN_NAVY);
    extraDigits[j]->setAnchorPoint({0, 0.5f});
    extraDigits[j]->setPosition(31 + 29.f * static_cast<float>(j), 18);
    extraDigits[j]->setScale(1.f);
    extraDigits[j]->setVisible(false);
    extraLife->addChild(extraDigits[j]);
  }
  if (appUserInfo.life < 5) timerBox->setVisible(true);
  if (appUserInfo.life > 5) extraLife->setVisible(true);
}

void ShopResultScene::heartSpriteSet(float dt) {
  if (!timerBox) return;
  displayedLife = appUserInfo.life;
  for (int k = 0; k < 5; ++k) {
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
    heartTicketRemainTimeMake(ticketTime, static_cast<int32_t>(static_cast<float>(appUserInfo.remain_due_sec) - t));
    ticketIcon->setVisible(true);
    ticketTime->setVisible(true);
  }
  if (displayedLife < 5) {
    appInfo.life_timer += dt;
    timerBox->setVisible(true);
    timerColon->setVisible(true);
    lifeRemainSec = static_cast<float>(appUserInfo.remain_life_sec) - appInfo.life_timer;
    if (lifeRemainSec < 0) lifeRemainSec = 0;
    if (lifeRemainSec == 0) appInfo.life_timer_done = 1;
    const int s = static_cast<int>(std::min(lifeRemainSec, 5999.f));  // four digits hold 99:59
    showDigit(timerDigits[0], s / 600);
    showDigit(timerDigits[1], (s / 60) % 10);
    showDigit(timerDigits[2], (s % 60) / 10);
    showDigit(timerDigits[3], s % 10);
  } else if (displayedLife > 5) {
    extraLife->setVisible(true);
    for (bz::Sprite* d : extraDigits) d->setVisible(false);
    const int e = displayedLife - 5;
    const int n = std::min(numDigits(e), 6);
    int divisor = 1;
    for (int i = 1; i < n; ++i) divisor *= 10;
    for (int i = 0; i < n; ++i, divisor /= 10) showDigit(extraDigits[i], (e / divisor) % 10);
  }
}

// ---------------------------------------------------------------- coins

void ShopResultScene::coinSpriteInit() {
  coinBox = uiAt(97, 10, winSize.height - 44);
  addChild(coinBox, 2);
  const float bw = coinBox->getContentSize().width;
  coinMiddle = uiAt(98, bw, 0);
  coinBox->addChild(coinMiddle);
  coinEnd = uiAt(99, bw + 66, 0);
  coinBox->addChild(coinEnd);
  coinBox->addChild(uiAt(238, -6, 0));
  for (bz::Sprite*& d : coinDigits) {
    d = uiNoSpriteGet(1, 0, UI_NUM_PLAIN_NAVY);
    d->setAnchorPoint({1, 1});
    d->setVisible(false);
    coinBox->addChild(d);
  }
}

void ShopResultScene::coinSpriteSet() {
  if (!coinBox) return;
  coinPlus->setVisible(!appInfo.isOfflinePlay);
  const int coin = appUserInfo.coin;
  const int n = std::min(numDigits(coin), 10);
  for (bz::Sprite* d : coinDigits) d->setVisible(false);
  const float sx = n <= 4 ? 1.f : 1.f + 0.2f * static_cast<float>(n - 4);
  const float bw = coinBox->getContentSize().width;
  coinMiddle->setScaleX(sx);
  coinEnd->setPosition(sx * 66 + bw, 0);
  coinPlus->setPosition(sx * 66 + 47, winSize.height - 26);
  long long rest = std::llabs(static_cast<long long>(coin));
  for (int p = 0; p < n; ++p, rest /= 10) {
    showDigit(coinDigits[p], static_cast<int>(rest % 10));
    coinDigits[p]->setPosition(sx * 66 + 22 - 13.f * static_cast<float>(p), 29);
  }
}

// ---------------------------------------------------------------- level

void ShopResultScene::lvSpriteInit() {
  levelNumber = bz::Sprite::create();
  levelNumber->setScale(0.5f);
  levelNumber->setColor(kLevelTint);
  levelNumber->setPosition(winSize.width - 108, winSize.height - 13);
  bgLayer->addChild(levelNumber, 2);
  for (bz::Sprite*& d : levelDigits) {
    d = uiSpriteGet(UI_NUM_DIGIT_0);
    d->setColor(kLevelTint);
    d->setVisible(false);
    levelNumber->addChild(d);
  }
  expBar = uiSpriteGet(101);
  expBar->setAnchorPoint({0, 0.5f});
  expBar->setPosition(winSize.width - 88, winSize.height - 24);
  expBar->setScaleX(expScale(appUserInfo.exp_percent));
  bgLayer->addChild(expBar, 0);

  if (shopResultInitState != SHOP_VIEW_RESULT) {
    lvSpriteSet(appUserInfo.lv);
    return;
  }
  // After a game the bar starts where it stood before and moves after the count-ups; a level
  // just completed (progress 0) first fills the old level's bar.
  expBar->setScaleX(expScale(beforeUserInfo.exp_percent));
  const bool completed = appUserInfo.exp_percent == 0;
  lvSpriteSet(completed ? appUserInfo.lv - 1 : appUserInfo.lv);
  const float target = completed ? 1.f : expScale(appUserInfo.exp_percent);
  bz::Action* a = expBar->runAction(bz::Sequence::create(
      bz::DelayTime::create(4), bz::ScaleTo::create(0.5f, target, expBar->getScaleY()),
      bz::CallFunc::create(this, &ShopResultScene::lvSpriteSetCallback)));
  a->setTag(kExpBarActionTag);
}

void ShopResultScene::lvSpriteSet(int level) {
  if (!levelNumber) return;
  levelShown = level;
  for (bz::Sprite* d : levelDigits) d->setVisible(false);
  if (level < 0 || level > 999) return;
  static const bz::Vec2 pos[3][3] = {{{16, -16}}, {{4, -20}, {30, -20}}, {{-2, -26}, {24, -26}, {50, -26}}};
  static const float scales[3] = {0.5f, 0.45f, 0.35f};
  const int n = numDigits(level);
  levelNumber->setScale(scales[n - 1]);
  int divisor = n == 3 ? 100 : n == 2 ? 10 : 1;
  for (int i = 0; i < n; ++i, divisor /= 10) {
    showDigit(levelDigits[i], (level / divisor) % 10);
    levelDigits[i]->setPosition(pos[n - 1][i]);
  }
}

void ShopResultScene::lvSpriteSetCallback() {
  if (!expBar) return;
  expBar->setScaleX(expScale(appUserInfo.exp_percent));
  lvSpriteSet(appUserInfo.lv);
}
