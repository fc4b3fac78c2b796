// The credits: the contributors' lines scrolling up over a drifting sky, draggable by the finger.
// Added by the options popup at z 20 (POPUP_Z_CREDIT); the close button and the back key remove it
// at once.
#pragma once

#include <functional>

#include "src/ui/popup/PopupRoot.h"

inline constexpr int CREDITS_LINE_CNT = 54;
extern const char* const credits_names[CREDITS_LINE_CNT];

inline constexpr int POPUP_CREDIT_TAG_CLOSE = 0;
inline constexpr float CREDITS_SCROLL_SPEED = 10;  // units per second
inline constexpr float CREDITS_TOP = 814;          // the text layer's highest y
inline constexpr float CREDITS_RESTART_OFFSET = -49;

class Popup_Credit : public PopupFrame {
 public:
  // `onDestroyed` runs when the popup goes (the options popup clears its optionLock there).
  static Popup_Credit* create(std::function<void()> onDestroyed = nullptr);
  ~Popup_Credit() override;

  void buttonCallback(bz::Ref* sender);
  void onKeyBackClicked() override;
  void update(float dt) override;

  bool onTouchBegan(bz::Touch* touch) override;
  void onTouchMoved(bz::Touch* touch) override;
  void onTouchEnded(bz::Touch* touch) override;
  void onTouchCancelled(bz::Touch* touch) override;

  bz::Layer* getTextLayer() const { return textLayer_; }
  bz::Layer* getBackgroundLayer() const { return backgroundLayer_; }
  float getScrollOffset() const { return scrollOffset_; }
  bool isFingerDown() const { return fingerDown_; }

 private:
  explicit Popup_Credit(std::function<void()> onDestroyed);
  void build();
  void close();

  std::function<void()> onDestroyed_;
  bz::Layer* backgroundLayer_ = nullptr;  // children of the popup
  bz::Layer* textLayer_ = nullptr;
  float scrollOffset_ = 0;  // tenths of the distance shown
  bool fingerDown_ = false;
  float touchStartY_ = 0;  // the finger's y when it went down
  float releasedY_ = 0;    // the text layer's y at the last finger-up
  bool adHidden_ = false;  // the banner was hidden for the credits
};
