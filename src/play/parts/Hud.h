// The heads-up layer of the play screen: pause button, time bars, clock digits, score, the x(m+1)
// multiplier label, item icons, the last-dash counter, the time-over and dim layers and the hurry
// warning. Every picture is made once when the layer is built and shown, hidden or re-cut
// afterwards, so a play frame does not allocate (the multiplier label, rebuilt on a level change,
// is the exception).
//
// The scene adds the layer at kZOrder and drives it: labelSetting every frame of play and last
// dash, the show/hide calls on its state changes.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "src/play/parts/GameState.h"

namespace bz {
class LayerColor;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace bz

// Which time bar shows (setTimeBar).
enum TimeBarType : int {
  TIME_BAR_HURRY = 0,  // the last 10 seconds
  TIME_BAR_BONUS = 1,  // bonus time
  TIME_BAR_NORMAL = 2,
};

struct HudSetup {
  bz::Size screen{320, 480};  // design screen: w x h (h 480, or 568 on tall screens)
  float boardBottom = 0;      // y of the board's bottom edge (the hurry warning sits on it)
  Item_Type items[3] = {ITEM_NONE, ITEM_NONE, ITEM_NONE};  // selectedItems, slot order
  bool tutorialMode = false;                               // tutorial game: score drawing starts off
  int multipleLevel = 0;                                   // m at the start; the label shows m + 1
};

class Hud : public bz::Layer {
 public:
  static constexpr int kZOrder = 1;   // on the game scene
  static constexpr int kBannerZ = 2;  // where the bonus banner goes (the back board adds it)
  static constexpr int kScoreDigits = 10;
  static constexpr int kScoreCommas = 3;
  static constexpr float kScoreY = 435;
  static constexpr float kMultiplierY = 402;

  // Builds everything: the clock shows 60, the normal bar is full, the score shows 0 (nothing in
  // tutorials) and the label x(m + 1).
  static Hud* create(const HudSetup& setup);

  // ---- pause button ----
  // Called when the pause button is pressed (the scene checks its own conditions).
  void setPauseCallback(std::function<void()> onPause) { onPause_ = std::move(onPause); }
  bz::MenuItemSprite* pauseButton() const { return pauseButton_; }
  // The menu holding the pause button (tag 12345, so popups can lock it).
  bz::Menu* pauseMenu() const { return pauseMenu_; }
  void setPauseButtonEnabled(bool enabled);

  // ---- clock, time bar, score ----
  // The clock's digits and the bars' length for `clock` seconds left (clamped to 0..69); the first
  // time the clock is below 10 while `tutorialActive` is false the hurry bar takes over (the
  // scene passes its live flag: a tutorial game's own play after its lesson gets the bar too);
  // then, when score drawing is on, scoreSetDraw(score).
  void labelSetting(float clock, int score, bool tutorialActive);
  // Shows bar `type` (TimeBarType) and hides the other two; all three get the length for `clock`.
  // An unknown type shows the normal bar.
  void setTimeBar(int type, float clock);
  int currentTimeBar() const { return timeBar_; }
  // Redraws the score when it differs from the last drawn value. Negative scores draw as 0.
  void scoreSetDraw(int score);
  // Hides every score picture; the next scoreSetDraw draws again.
  void scoreNotDraw();
  // Score drawing on or off (off in tutorials); off also hides the score.
  void setScoreDrawEnabled(bool enabled);
  bool isScoreDrawEnabled() const { return scoreDrawOn_; }

  // ---- multiplier label ----
  // Replaces the x(m + 1) label at (w - 5, 402) at once.
  void setMultiplier(int m);
  // The level rose to m: the current label slides 20 points right over 0.3 s and is then replaced
  // by the x(m + 1) label.
  void multiplierRaised(int m);
  bz::Node* multiplierLabel() const { return multiplierLabel_; }

  // ---- last dash ----
  // Shows the remaining-runs counter (its start picture; withItem picks the three-dashes one).
  void showLastDashCounter(bool withItem);
  // The counter shows UI sprite `uiId` (61, 60: the digits 2 and 1) instead, at the same place.
  // Negative ids are ignored.
  void setLastDashCounterUiId(int uiId);
  void hideLastDashCounter();
  bz::Sprite* lastDashCounter() const { return lastDashCounter_; }

  // ---- layers and warnings ----
  void showTimeOverLayer(bool shown);
  void showDimLayer(bool shown);
  // Hurry: the warning shows and fades in and out over 1 s each, forever; false hides it.
  void showHurry(bool shown);

  // ---- lookups for the scene and tests ----
  bz::Sprite* timeBarSprite(int type) const;
  // Clock digits: tens 1..6 (index 0 unused), units 0..9.
  bz::Sprite* clockTens(int digit) const { return clockTens_[digit]; }
  bz::Sprite* clockUnits(int digit) const { return clockUnits_[digit]; }
  bz::Sprite* scoreDigit(int i) const { return scoreDigits_[i]; }
  bz::Sprite* scoreComma(int i) const { return scoreCommas_[i]; }
  int lastDrawnScore() const { return lastDrawnScore_; }
  // Item frame of slot k (nullptr for an empty slot).
  bz::Sprite* itemFrame(int slot) const { return itemFrames_[slot]; }
  bz::LayerColor* timeOverLayer() const { return timeOverLayer_; }
  bz::LayerColor* dimLayer() const { return dimLayer_; }
  bz::Sprite* hurryWarning() const { return warning_; }

 private:
  Hud() = default;
  void build(const HudSetup& setup);
  void pausePressed(bz::Ref* sender);

  HudSetup setup_;
  std::function<void()> onPause_;
  bool scoreDrawOn_ = true;
  bool hurryBarShown_ = false;
  int timeBar_ = TIME_BAR_NORMAL;
  int lastDrawnScore_ = -1;
  int multipleLevel_ = 0;

  // Children of this layer, which owns them.
  bz::Menu* pauseMenu_ = nullptr;
  bz::MenuItemSprite* pauseButton_ = nullptr;
  bz::Sprite* timeBars_[3] = {};  // by TimeBarType
  bz::Sprite* clockTens_[7] = {};
  bz::Sprite* clockUnits_[10] = {};
  bz::Sprite* scoreDigits_[kScoreDigits] = {};
  bz::Sprite* scoreCommas_[kScoreCommas] = {};
  bz::Node* multiplierLabel_ = nullptr;
  bz::Sprite* itemFrames_[3] = {};
  bz::Sprite* lastDashCounter_ = nullptr;
  bz::LayerColor* timeOverLayer_ = nullptr;
  bz::LayerColor* dimLayer_ = nullptr;
  bz::Sprite* warning_ = nullptr;
};
