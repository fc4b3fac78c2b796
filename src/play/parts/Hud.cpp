/*
 * Draws the play screen's clock, time bars, score, multiplier label, item icons, last-dash counter
 * and overlays. build() creates the nodes as children of the layer, which owns them, so the raw
 * pointers here hold only while a node remains a child. After that labelSetting() is the per-frame
 * path: it turns the clock into digits and a bar length, switches to the hurry bar once, and hands
 * the score to scoreSetDraw(), which redraws only on a change. The multiplier label and the
 * counter are replaced rather than re-cut, so pointers from their getters go stale.
 */
#include "src/play/parts/Hud.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/ui/sprites/UiSprites.h"

namespace {

// UI ids of the pictures the HUD cuts.
constexpr int kUiBarBonus = 231;
constexpr int kUiBarNormal = 232;
constexpr int kUiBarHurry = 233;
constexpr int kUiComboDigit0 = 59;  // clock digits: the combo strip, digit d at 59 + d
constexpr int kUiScoreDigit0 = 32;
constexpr int kUiScoreComma = 42;
constexpr int kUiScoreShadow = 235;
constexpr int kUiPauseButton = 237;
constexpr int kUiItemFrame = 130;

constexpr float kBarX = 7, kBarY = 16;
constexpr float kClockY = 24;
constexpr float kDigitPitch = 29;   // score digit cell width
constexpr float kCommaShift = 5;    // extra room a comma takes between digit groups
constexpr float kCommaOffset = 26;  // comma's right edge, left of the digit before it
constexpr float kItemSlotPitch = 35, kItemY = 370;
constexpr float kCounterX = 58, kCounterY = 387;
constexpr uint8_t kDimAlpha = 100;

// Tags of the actions the HUD restarts.
constexpr int kHurryBlinkTag = 7301;
constexpr int kMultiplierSlideTag = 7302;

int clampInt(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// trunc(clock) for the digits, kept inside what the digit pictures can show; NaN reads 0.
int clockSeconds(float clock) {
  // Written as a negated test so that NaN, which fails every comparison, lands here together with
  // zero and negative clocks.
  if (!(clock > 0)) return 0;
  // The cap comes before the cast because converting a huge float to int is undefined. 59.9 reads
  // 59, and 75 reads 69, the largest value that tens 1..6 and units 0..9 can form.
  return clampInt(static_cast<int>(std::min(clock, 69.f)), 0, 69);
}

// Share of a full 60-second bar: 30 gives 0.5, and anything above 60 stays at 1 although the
// digits go on up to 69.
float barScale(float clock) {
  if (!(clock > 0)) return 0;
  return std::min(clock, 60.f) / 60.f;
}

}  // namespace

Hud* Hud::create(const HudSetup& setup) {
  Hud* hud = bz::autoreleased(new Hud());
  hud->build(setup);
  return hud;
}

void Hud::build(const HudSetup& setup) {
  setup_ = setup;
  const float w = setup.screen.width, h = setup.screen.height;
  // Must be set before the labelSetting call at the end of build, which draws the first score only
  // when this is on.
  scoreDrawOn_ = !setup.tutorialMode;
  multipleLevel_ = setup.multipleLevel;

  // Pause button, its top-left corner 2 points in from the screen's top-left corner.
  pauseButton_ =
      bz::MenuItemSprite::create(uiSpriteGet(kUiPauseButton), nullptr, bz::MenuItem::bind(this, &Hud::pausePressed));
  pauseButton_->setAnchorPoint({0, 1});
  pauseButton_->setPosition(2, h - 2);
  pauseMenu_ = bz::Menu::create(pauseButton_);
  pauseMenu_->setPosition(0, 0);
  addChild(pauseMenu_, 0, UI_LOCKABLE_MENU_TAG);

  // Time bars: one visible at a time, growing from their lower-left corner.
  const int barIds[3] = {kUiBarHurry, kUiBarBonus, kUiBarNormal};
  // t is a TimeBarType, so the ids above have to stay in the enum's order: hurry, bonus, normal.
  for (int t = 0; t < 3; ++t) {
    timeBars_[t] = uiSpriteGet(barIds[t]);
    timeBars_[t]->setAnchorPoint({0, 0});
    timeBars_[t]->setPosition(kBarX, kBarY);
    addChild(timeBars_[t]);
  }

  // Clock digits at half scale; tens 1..6, units 0..9.
  for (int d = 1; d <= 6; ++d) {
    // Index 0 stays null because a leading zero is never shown; every loop over the tens therefore
    // starts at 1.
    clockTens_[d] = uiSpriteGet(kUiComboDigit0 + d);
    clockTens_[d]->setScale(0.5f);
    clockTens_[d]->setPosition(w / 2 - 6, kClockY);
    addChild(clockTens_[d]);
  }
  for (int d = 0; d <= 9; ++d) {
    clockUnits_[d] = uiSpriteGet(kUiComboDigit0 + d);
    clockUnits_[d]->setScale(0.5f);
    clockUnits_[d]->setPosition(w / 2 + 6, kClockY);
    addChild(clockUnits_[d]);
  }

  // Score pictures, made once and re-cut: digits with their shadow behind, and the commas.
  for (int i = 0; i < kScoreDigits; ++i) {
    bz::Sprite* digit = uiSpriteGet(kUiScoreDigit0);
    // Anchored on the right edge, since scoreSetDraw lays the digits out from the right, units
    // first.
    digit->setAnchorPoint({1, 0.5f});
    bz::Sprite* shadow = uiSpriteGet(kUiScoreShadow);
    shadow->setAnchorPoint({0, 1});
    shadow->setPosition(0, 7);
    // As a child the shadow moves, shows and hides with its digit, so scoreSetDraw never has to
    // touch it.
    digit->addChild(shadow, -1);
    digit->setVisible(false);
    addChild(digit);
    scoreDigits_[i] = digit;
  }
  for (int i = 0; i < kScoreCommas; ++i) {
    scoreCommas_[i] = uiSpriteGet(kUiScoreComma);
    scoreCommas_[i]->setAnchorPoint({1, 0.5f});
    scoreCommas_[i]->setVisible(false);
    addChild(scoreCommas_[i]);
  }

  // Item icons; an empty slot keeps its place empty.
  for (int k = 0; k < 3; ++k) {
    const Item_Type item = setup.items[k];
    if (item == ITEM_NONE) continue;
    bz::Sprite* frame = uiSpriteGet(kUiItemFrame);
    frame->setScale(0.4f);
    frame->setAnchorPoint({0, 0});
    frame->setPosition(kItemSlotPitch * k, kItemY);
    // The item's picture is its catalogue number plus 10: type 2 gives 12. The pattern item has
    // type 10 but catalogue number 1, so it needs 11 and not 20.
    bz::Sprite* icon = uiSpriteGet(item == ITEM_PATTERN ? 11 : item + 10);
    icon->setAnchorPoint({0, 0});
    icon->setPosition(9, 9);
    // The icon inherits the frame's 0.4 scale, so its offset of 9 comes to 3.6 points on screen.
    frame->addChild(icon);
    addChild(frame);
    itemFrames_[k] = frame;
  }

  // The remaining-runs counter, hidden until the last dash shows it.
  lastDashCounter_ = bz::Sprite::create("APP10001_IH_2874_960X640.png");
  lastDashCounter_->setPosition(kCounterX, kCounterY);
  lastDashCounter_->setVisible(false);
  addChild(lastDashCounter_);

  // This layer and the dim layer sit above the HUD pictures at z 0, so showing either one darkens
  // the clock, score and pause button as well. The hurry warning at z 100 still draws over both.
  timeOverLayer_ = bz::LayerColor::create(bz::Color4B(0, 0, 0, kDimAlpha), w, h);
  timeOverLayer_->setVisible(false);
  addChild(timeOverLayer_, 1);
  dimLayer_ = bz::LayerColor::create(bz::Color4B(0, 0, 0, kDimAlpha), w, h);
  dimLayer_->setVisible(false);
  addChild(dimLayer_, 2);

  // Hurry warning: 320 points wide, its bottom on the board's bottom.
  warning_ = bz::Sprite::create("warning.png");
  warning_->setBlendFunc(bz::BlendFunc::screen());
  const float ww = warning_->getContentSize().width;
  // Scales any artwork width to 320 points (640 wide gives 0.5) and leaves the scale alone when
  // the width is zero, which would otherwise divide by zero.
  if (ww > 0) warning_->setScale(320.f / ww);
  warning_->setAnchorPoint({0.5f, 0});
  warning_->setPosition(w / 2, setup.boardBottom);
  warning_->setVisible(false);
  addChild(warning_, 100);

  setTimeBar(TIME_BAR_NORMAL, 60);
  labelSetting(60, 0, false);
  setMultiplier(multipleLevel_);
}

void Hud::pausePressed(bz::Ref*) {
  if (onPause_) onPause_();
}

void Hud::setPauseButtonEnabled(bool enabled) { pauseMenu_->setEnabled(enabled); }

void Hud::labelSetting(float clock, int score, bool tutorialActive) {
  // Everything is hidden first, then at most one tens and exactly one units picture is shown: 60
  // shows 6 and 0, while 9 shows the units digit alone.
  for (int d = 1; d <= 6; ++d) clockTens_[d]->setVisible(false);
  for (int d = 0; d <= 9; ++d) clockUnits_[d]->setVisible(false);
  const int seconds = clockSeconds(clock);
  const int tens = std::min(seconds / 10, 6);
  if (tens > 0) clockTens_[tens]->setVisible(true);
  clockUnits_[seconds % 10]->setVisible(true);

  // hurryBarShown_ is never cleared, so this switch happens once per HUD. If another bar is set
  // later, the hurry bar does not return by itself; whoever changes the bar must pick it through
  // setTimeBar.
  if (clock < 10 && !hurryBarShown_ && !tutorialActive) {
    hurryBarShown_ = true;
    setTimeBar(TIME_BAR_HURRY, clock);
  }
  const float s = barScale(clock);
  // The hidden bars are scaled too, so a bar that is shown later already has the current length.
  for (bz::Sprite* bar : timeBars_) bar->setScaleX(s);
  if (scoreDrawOn_) scoreSetDraw(score);
}

void Hud::setTimeBar(int type, float clock) {
  if (type < TIME_BAR_HURRY || type > TIME_BAR_NORMAL) type = TIME_BAR_NORMAL;
  timeBar_ = type;
  const float s = barScale(clock);
  for (int t = 0; t < 3; ++t) {
    timeBars_[t]->setVisible(t == type);
    timeBars_[t]->setScaleX(s);
    timeBars_[t]->setScaleY(1);
  }
}

bz::Sprite* Hud::timeBarSprite(int type) const { return type >= 0 && type < 3 ? timeBars_[type] : nullptr; }

void Hud::scoreSetDraw(int score) {
  if (score < 0) score = 0;
  // lastDrawnScore_ starts at -1 and scores are raised to at least 0 above, so the first call
  // always draws, even for 0.
  if (score == lastDrawnScore_) return;
  lastDrawnScore_ = score;
  for (bz::Sprite* digit : scoreDigits_) digit->setVisible(false);
  for (bz::Sprite* comma : scoreCommas_) comma->setVisible(false);

  int digits[kScoreDigits];
  int n = 0;
  int v = score;
  // A do-while, so a score of 0 still yields one digit. Digits are stored units first.
  do {
    digits[n++] = v % 10;
    v /= 10;
  } while (v != 0 && n < kScoreDigits);
  // One comma per full group of three, except when the last group ends the number: 7 digits give
  // 2, 6 digits give 2 - 1 = 1.
  const int commas = n / 3 - (n % 3 == 0 ? 1 : 0);
  // Right edge that centres the number. For 1234567 the width is 29 * 7 + 5 * 2 = 213, halved as
  // an integer to 106, so on a 320-wide screen the units digit ends at 266.
  const float x0 = setup_.screen.width / 2 + static_cast<int>(kDigitPitch * n + kCommaShift * commas) / 2;

  int placed = 0;
  for (int d = 0; d < n; ++d) {
    // Each comma already placed pushes the digits to its left 5 points further. In the example
    // above the fourth digit from the right ends at 266 - 87 - 5 = 174.
    const float x = x0 - kDigitPitch * d - kCommaShift * placed;
    bz::Sprite* digit = scoreDigits_[d];
    // Only the cut-out rectangle changes, so all ten digit pictures must lie on the same texture.
    digit->setTextureRect(uiRectGet(kUiScoreDigit0 + digits[d]));
    digit->setPosition(x, kScoreY);
    digit->setVisible(true);
    if ((d + 1) % 3 == 0 && d + 1 < n && placed < kScoreCommas) {
      bz::Sprite* comma = scoreCommas_[placed++];
      comma->setPosition(x - kCommaOffset, kScoreY);
      comma->setVisible(true);
    }
  }
}

void Hud::scoreNotDraw() {
  for (bz::Sprite* digit : scoreDigits_) digit->setVisible(false);
  for (bz::Sprite* comma : scoreCommas_) comma->setVisible(false);
  // No clamped score equals -1, so the next scoreSetDraw redraws even an unchanged score.
  lastDrawnScore_ = -1;
}

void Hud::setScoreDrawEnabled(bool enabled) {
  scoreDrawOn_ = enabled;
  // Switching on draws nothing here; the score appears with the next labelSetting.
  if (!enabled) scoreNotDraw();
}

void Hud::setMultiplier(int m) {
  multipleLevel_ = m;
  if (multiplierLabel_) {
    multiplierLabel_->removeFromParent();
    multiplierLabel_ = nullptr;
  }
  multiplierLabel_ = uiNumSpriteGet(m + 1, 0, static_cast<int>(setup_.screen.width - 5), static_cast<int>(kMultiplierY),
                                    UI_NUM_COMBO, UI_NUM_DRAW_RIGHT, false, 1, false);
  addChild(multiplierLabel_);
}

void Hud::multiplierRaised(int m) {
  multipleLevel_ = m;
  if (!multiplierLabel_) {
    setMultiplier(m);
    return;
  }
  // Cancels the pending replacement of an earlier raise. The new slide starts from wherever the
  // label has got to.
  multiplierLabel_->stopActionByTag(kMultiplierSlideTag);
  // The replacement reads the level when the slide ends, so raises in quick succession end on
  // the latest one.
  auto* slide = bz::Sequence::create(bz::MoveBy::create(0.3f, bz::Vec2(20, 0)),
                                     bz::CallFunc::create([this]() { setMultiplier(multipleLevel_); }));
  slide->setTag(kMultiplierSlideTag);
  multiplierLabel_->runAction(slide);
}

void Hud::showLastDashCounter(bool withItem) {
  bz::Sprite* counter = bz::Sprite::create(withItem ? "APP10001_IH_4134_960X640.png" : "APP10001_IH_2874_960X640.png");
  // The counter artwork is drawn for 960-point-wide screens: half size on the 480-high design.
  if (setup_.screen.height <= 480) counter->setScale(0.5f);
  counter->setPosition(kCounterX, kCounterY);
  // The new counter is visible from the start, whatever the old one was; this is what makes the
  // hidden counter appear.
  lastDashCounter_->removeFromParent();
  lastDashCounter_ = counter;
  addChild(lastDashCounter_);
}

void Hud::setLastDashCounterUiId(int uiId) {
  if (uiId < 0) return;
  bz::Sprite* digit = uiSpriteGet(uiId);
  digit->setPosition(kCounterX, kCounterY);
  // Copied before the removal, because the layer may hold the last reference to the old node. A
  // hidden counter stays hidden with its new digit.
  digit->setVisible(lastDashCounter_->isVisible());
  lastDashCounter_->removeFromParent();
  lastDashCounter_ = digit;
  addChild(lastDashCounter_);
}

void Hud::hideLastDashCounter() { lastDashCounter_->setVisible(false); }

void Hud::showTimeOverLayer(bool shown) { timeOverLayer_->setVisible(shown); }

void Hud::showDimLayer(bool shown) { dimLayer_->setVisible(shown); }

void Hud::showHurry(bool shown) {
  // Stopping the old blink first keeps repeated calls from running two fades on the same opacity.
  warning_->stopActionByTag(kHurryBlinkTag);
  warning_->setVisible(shown);
  if (!shown) return;
  // Starts fully transparent so that the first fade-in does not begin with a flash.
  warning_->setOpacity(0);
  auto* blink = bz::RepeatForever::create(bz::Sequence::create(bz::FadeIn::create(1.f), bz::FadeOut::create(1.f)));
  blink->setTag(kHurryBlinkTag);
  warning_->runAction(blink);
}
