/*
 * Each display is a build and show pair: the builder creates its sprites once and hangs them on a
 * parent, and the show method then reads the game state and switches, moves, scales or re-cuts
 * those same sprites. The ticket time is the exception, since its children are made anew on each
 * call. A show method does nothing until its builder has run. showWobblets also advances the
 * shared elapsed times in appInfo, so it belongs once in a frame; a second call would count the
 * same dt twice.
 */
#include "src/scenes/common/StatusDisplays.h"

#include <cstdint>
#include <cstdlib>

#include "engine/scene/Sprite.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/ui/sprites/UiSprites.h"

namespace {

constexpr int kFullLife = 5;
constexpr int kExtraDigitCnt = 6;
constexpr int kExtraMax = 999999;  // what six digits can show
constexpr float kDigitCell = 29;
const bz::Color3B kLevelTint(99, 38, 21);
const bz::Color3B kNavy(0, 39, 76);

// Digit sprites cut from the plain strip show digit d by their rectangle.
void showDigit(bz::Sprite* digit, int d) {
  // The double modulo keeps the index within 0..9 even for a negative d (-3 gives 7). The ten
  // digit ids must stay consecutive.
  digit->setTextureRect(uiRectGet(UI_NUM_DIGIT_0 + ((d % 10) + 10) % 10));
  digit->setVisible(true);
}

// Centred on (x + width / 2, y + height / 2) of its unscaled size.
void centreFrom(bz::Node* node, float x, float y) {
  const bz::Size s = node->getContentSize();
  node->setPosition(x + s.width / 2, y + s.height / 2);
}

// Starts at one so that 0 still takes a digit; 1234 gives 4.
int digitCount(int64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

int64_t power10(int e) {
  int64_t p = 1;
  while (e-- > 0) p *= 10;
  return p;
}

}  // namespace

bz::Sprite* uiAt(int uiId, float x, float y) {
  bz::Sprite* s = uiSpriteGet(uiId);
  s->setAnchorPoint({0, 0});
  s->setPosition(x, y);
  return s;
}

int wholeSecondsLeft(double seconds) {
  // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
  // Casting a double outside the int range is undefined, hence both bounds before the cast.
  if (!(seconds > static_cast<double>(INT32_MIN))) return INT32_MIN;
  if (seconds >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int>(seconds);
}

// ---------------------------------------------------------------- wobblets

void StatusDisplays::buildWobbletDisplay(bz::Node* parent) {
  // A full and an empty heart share each place, 26 points apart, and showWobblets shows one of the
  // two.
  for (int k = 0; k < kFullLife; ++k) {
    fullHearts[k] = uiSpriteGet(UI_WOBBLET);
    emptyHearts[k] = uiSpriteGet(UI_WOBBLET_EMPTY);
    for (bz::Sprite* heart : {fullHearts[k], emptyHearts[k]}) {
      centreFrom(heart, 7 + 26 * static_cast<float>(k), 384);
      heart->setVisible(false);
      parent->addChild(heart, 1);
    }
  }

  timerBox = bz::Sprite::create("heart_timer_box.png");
  centreFrom(timerBox, 185, 382);
  timerBox->setVisible(false);
  parent->addChild(timerBox, 1);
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
  // Minutes stand at 34 and 48 and seconds at 68 and 82, leaving room for the colon at 62, all in
  // the box's own space.
  const float digitX[4] = {34, 48, 68, 82};
  for (int i = 0; i < 4; ++i) {
    timerDigits[i] = uiAt(UI_NUM_DIGIT_0, digitX[i], 7);
    timerDigits[i]->setScale(0.5f);
    timerDigits[i]->setVisible(false);
    timerBox->addChild(timerDigits[i]);
  }

  extraLife = uiSpriteGet(UI_NUM_PLUS);
  extraLife->setScale(0.5f);
  extraLife->setColor(kNavy);
  centreFrom(extraLife, 134, 391);
  extraLife->setVisible(false);
  parent->addChild(extraLife, 1);
  for (int j = 0; j < kExtraDigitCnt; ++j) {
    // The digits are children of the half-size plus sign, so at scale 1 they also appear at half
    // size and the 29-point cell takes 14.5 points on the parent.
    extraDigits[j] = uiNoSpriteGet(0, 0, UI_NUM_PLAIN_NAVY);
    extraDigits[j]->setAnchorPoint({0, 0.5f});
    extraDigits[j]->setPosition(31 + kDigitCell * static_cast<float>(j), 18);
    extraDigits[j]->setScale(1.f);
    extraDigits[j]->setVisible(false);
    extraLife->addChild(extraDigits[j]);
  }

  timerBox->setVisible(appUserInfo.life < kFullLife);
  extraLife->setVisible(appUserInfo.life > kFullLife);
}

void StatusDisplays::showWobblets(float dt) {
  if (!timerBox) return;
  displayedLife = appUserInfo.life;
  for (int k = 0; k < kFullLife; ++k) {
    fullHearts[k]->setVisible(k < displayedLife);
    emptyHearts[k]->setVisible(k >= displayedLife);
  }
  // Cleared on each call, so the branches below only have to switch on what applies now.
  for (bz::Sprite* d : timerDigits) d->setVisible(false);
  timerColon->setVisible(false);
  timerBox->setVisible(false);
  extraLife->setVisible(false);

  if (appUserInfo.ticket_active) {
    timerBox->setVisible(true);
    const float t = appInfo.ticket_timer;
    // The time shown uses the elapsed value from before this step: 100 seconds due with 2.5
    // elapsed shows 97.
    appInfo.ticket_timer += dt;
    // The drawer adds new nodes on each call, so without this the old times would pile up under
    // the new one.
    ticketTime->removeAllChildren();
    heartTicketRemainTimeMake(ticketTime, wholeSecondsLeft(static_cast<double>(appUserInfo.remain_due_sec) - t));
    ticketIcon->setVisible(true);
    ticketTime->setVisible(true);
  }

  // Independent of the ticket branch: when both apply, both timers advance.
  if (displayedLife < kFullLife) {
    appInfo.life_timer += dt;
    timerBox->setVisible(true);
    timerColon->setVisible(true);
    double remain = static_cast<double>(appUserInfo.remain_life_sec) - appInfo.life_timer;
    if (remain < 0) remain = 0;
    lifeRemainSec = static_cast<float>(remain);
    // The clamp above makes the exact comparison with zero reliable. The flag is set on each call
    // while the count stays at zero, and is not cleared here.
    if (remain == 0) appInfo.life_timer_done = 1;
    // Minutes as two digits, then seconds; a count past 99:59 keeps every place a single digit.
    const int s = wholeSecondsLeft(remain);
    // 754 seconds give 1, 2, 3, 4, shown as 12:34. From 6000 seconds the first value reaches 10,
    // which showDigit reduces to its last digit.
    const int shown[4] = {s / 600, (s / 60) % 10, (s % 60) / 10, s % 10};
    for (int i = 0; i < 4; ++i) showDigit(timerDigits[i], shown[i]);
  } else if (displayedLife > kFullLife) {
    extraLife->setVisible(true);
    for (bz::Sprite* d : extraDigits) d->setVisible(false);
    int64_t e = static_cast<int64_t>(displayedLife) - kFullLife;
    // The cap also keeps the digit count within the six sprites of extraDigits.
    if (e > kExtraMax) e = kExtraMax;
    const int n = digitCount(e);
    // Runs from the highest place: for 472, i = 1 divides by 10 to get 47, whose last digit is 7.
    for (int i = 0; i < n; ++i) showDigit(extraDigits[i], static_cast<int>((e / power10(n - 1 - i)) % 10));
  }
}

// ---------------------------------------------------------------- coins

void StatusDisplays::buildCoinDisplay(bz::Node* parent, int z, float screenHeight) {
  coinBox = uiAt(UI_COIN_BOX_LEFT, 10, screenHeight - 44);
  parent->addChild(coinBox, z);
  const float bw = coinBox->getContentSize().width;
  coinMiddle = uiAt(UI_COIN_BOX_MIDDLE, bw, 0);
  coinBox->addChild(coinMiddle);
  coinEnd = uiAt(UI_COIN_BOX_END, bw + 66, 0);
  coinBox->addChild(coinEnd);
  coinBox->addChild(uiAt(UI_COIN_ICON, -6, 0));
  for (bz::Sprite*& d : coinDigits) {
    d = uiNoSpriteGet(1, 0, UI_NUM_PLAIN_NAVY);
    d->setAnchorPoint({1, 1});
    d->setVisible(false);
    coinBox->addChild(d, 1);
  }
}

void StatusDisplays::showCoins(bz::Node* plus, float screenHeight) {
  if (!coinBox) return;
  if (plus) plus->setVisible(!appInfo.isOfflinePlay);
  // Widened before taking the absolute value, because the lowest 32-bit number has no positive
  // counterpart in 32 bits. A negative balance shows without a sign.
  const int64_t coin = std::llabs(static_cast<long long>(appUserInfo.coin));
  const int n = digitCount(coin);
  for (bz::Sprite* d : coinDigits) d->setVisible(false);
  // Four digits fit the unstretched box. Each further one adds 0.2 of the 66-point middle, 13.2
  // points, which matches the 13-point digit step below; six digits give 1.4.
  const float sx = n <= 4 ? 1.f : 1.f + 0.2f * static_cast<float>(n - 4);
  const float bw = coinBox->getContentSize().width;
  coinMiddle->setScaleX(sx);
  coinEnd->setPosition(sx * 66 + bw, 0);
  if (plus) plus->setPosition(sx * 66 + 47, screenHeight - 26);
  // p counts from the units leftwards, the opposite of the other counters, so the number stays
  // aligned to the box's right end. The limit of 10 is the size of coinDigits.
  for (int p = 0; p < n && p < 10; ++p) {
    showDigit(coinDigits[p], static_cast<int>((coin / power10(p)) % 10));
    coinDigits[p]->setPosition(sx * 66 + 22 - 13 * static_cast<float>(p), 29);
  }
}

// ---------------------------------------------------------------- level

void StatusDisplays::buildLevelDisplay(bz::Node* parent, float screenWidth, float screenHeight) {
  levelNumber = bz::Sprite::create();
  levelNumber->setScale(0.5f);
  levelNumber->setColor(kLevelTint);
  const bz::Size s = levelNumber->getContentSize();
  levelNumber->setPosition(screenWidth - 108 + s.width / 2, screenHeight - 13 - s.height / 2);
  parent->addChild(levelNumber, 2);
  for (bz::Sprite*& d : levelDigits) {
    d = uiSpriteGet(UI_NUM_DIGIT_0);
    d->setColor(kLevelTint);
    d->setVisible(false);
    levelNumber->addChild(d);
  }
  expBar = uiSpriteGet(UI_EXP_BAR);
  // Anchored at its left edge, so showExp's horizontal scaling shortens the bar from the right.
  expBar->setAnchorPoint({0, 0.5f});
  expBar->setPosition(screenWidth - 88, screenHeight - 24);
  parent->addChild(expBar, 0);
}

void StatusDisplays::showLevel(int level) {
  if (!levelNumber) return;
  struct Layout {
    float y, scale;
    float x[3];
  };
  // One row for each digit count. The x values are in levelNumber's unscaled space, so two digits
  // 26 apart at scale 0.45 stand 11.7 points apart.
  static constexpr Layout kLayouts[3] = {
      {-16, 0.5f, {16, 0, 0}},
      {-20, 0.45f, {4, 30, 0}},
      {-26, 0.35f, {-2, 24, 50}},
  };
  for (bz::Sprite* d : levelDigits) d->setVisible(false);
  // Checked after hiding, so an out-of-range level leaves no old digits behind; it also keeps n -
  // 1 inside kLayouts.
  if (level < 0 || level > 999) return;
  const int n = digitCount(level);
  const Layout& layout = kLayouts[n - 1];
  levelNumber->setScale(layout.scale);
  for (int i = 0; i < n; ++i) {
    showDigit(levelDigits[i], static_cast<int>((level / power10(n - 1 - i)) % 10));
    levelDigits[i]->setPosition(layout.x[i], layout.y);
  }
}

void StatusDisplays::showExp(int percent) {
  if (!expBar) return;
  // A bar outside 0..100 % would flip or overflow its box.
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  expBar->setScaleX(static_cast<float>(percent) / 100.f);
}
