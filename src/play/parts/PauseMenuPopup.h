// The pause menu: three buttons (resume, retry, exit) that slide in from above the screen and
// slide out below it. It is a plain layer, not a popup: the scene's back key must keep working
// while it is open (the back key resumes).
#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace bz {
class Menu;
class MenuItemSprite;
class Ref;
}  // namespace bz

class PauseMenuPopup : public bz::Layer {
 public:
  // Button tags; the callback receives one of them.
  enum : int { kRetryTag = 1000, kExitTag = 1001, kResumeTag = 1002 };
  static constexpr int kZOrder = 2;  // on the game scene
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr float kPressSeconds = 0.1f;  // each half of a button's press pulse

  // Built above the screen; openPopup slides it in. A pressed button plays the button sound and
  // pulses (1.2 and back, 0.1 s each); then `onButton` is called with its tag (one press at a time).
  static PauseMenuPopup* create(bz::Size screen, std::function<void(int tag)> onButton);

  // From (w / 2, 1.5 h) down by h over 0.3 s, ending at the screen centre.
  void openPopup();
  // Down by h over 0.3 s, then removed from its parent (which frees it). Only the first call acts;
  // the buttons stop answering at once.
  void closePopup();
  bool isClosing() const { return closing_; }

  bz::Menu* menu() const { return menu_; }
  bz::MenuItemSprite* button(int tag) const;

  // Touches outside the buttons are claimed and do nothing, so nothing below reacts.
  bool onTouchBegan(bz::Touch* touch) override;

 private:
  PauseMenuPopup() = default;
  void build(bz::Size screen);
  void pressed(bz::Ref* sender);

  bz::Size screen_;
  std::function<void(int)> onButton_;
  bz::Menu* menu_ = nullptr;  // child; owned by this layer
  bool closing_ = false;
  bool pressing_ = false;
};
