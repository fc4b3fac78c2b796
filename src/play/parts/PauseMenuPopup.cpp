/*
 * Shows the pause menu as a layer that slides down into view, reports the pressed button's tag
 * through a callback, and slides on down out of view. create() parks it one screen height above
 * its resting place, openPopup() brings it in, and closePopup() takes it out and removes it from
 * its parent. Two flags guard input: pressing_ admits one button at a time, and closing_ shuts out
 * presses and touches once the exit has begun.
 */
#include "src/play/parts/PauseMenuPopup.h"

#include "engine/action/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "src/ui/base/Sound.h"
#include "src/ui/sprites/UiSprites.h"

namespace {

struct ButtonRow {
  int tag;
  int normalUi, pressedUi;
  float y;  // from the layer's centre
};
// Offsets count from the menu, which build puts at the screen's centre: on a 480-high screen
// resume sits at 240 + 80 = 320. The tag is what the callback receives.
constexpr ButtonRow kButtons[] = {
    {PauseMenuPopup::kResumeTag, 180, 181, 80},
    {PauseMenuPopup::kRetryTag, 182, 183, 0},
    {PauseMenuPopup::kExitTag, 178, 179, -80},
};

}  // namespace

PauseMenuPopup* PauseMenuPopup::create(bz::Size screen, std::function<void(int)> onButton) {
  PauseMenuPopup* popup = bz::autoreleased(new PauseMenuPopup());
  popup->onButton_ = std::move(onButton);
  popup->build(screen);
  return popup;
}

void PauseMenuPopup::build(bz::Size screen) {
  screen_ = screen;
  // Positioned by its centre, so the slide can be stated in centre positions.
  setContentSize(screen);
  // Without this the centre anchor set next would not affect the position.
  ignoreAnchorPointForPosition(false);
  setAnchorPoint({0.5f, 0.5f});
  setPosition(screen.width / 2, 1.5f * screen.height);

  menu_ = bz::Menu::create();
  menu_->setPosition(screen.width / 2, screen.height / 2);
  for (const ButtonRow& row : kButtons) {
    auto* item = bz::MenuItemSprite::create(uiSpriteGet(row.normalUi), uiSpriteGet(row.pressedUi),
                                            bz::MenuItem::bind(this, &PauseMenuPopup::pressed));
    item->setTag(row.tag);
    item->setPosition(0, row.y);
    menu_->addChild(item);
  }
  addChild(menu_, 0, UI_LOCKABLE_MENU_TAG);

  setTouchEnabled(true);
}

// Returns null for a tag that no button carries.
bz::MenuItemSprite* PauseMenuPopup::button(int tag) const {
  return dynamic_cast<bz::MenuItemSprite*>(menu_->getChildByTag(tag));
}

void PauseMenuPopup::openPopup() {
  closing_ = false;
  setPosition(screen_.width / 2, 1.5f * screen_.height);
  // Moves the centre from 1.5 to 0.5 screen heights: 720 to 240 on a 480-high screen.
  runAction(bz::MoveBy::create(kSlideSeconds, bz::Vec2(0, -screen_.height)));
}

void PauseMenuPopup::closePopup() {
  // A second call would restart the slide and put off the removal.
  if (closing_) return;
  closing_ = true;
  menu_->setEnabled(false);
  stopAllActions();
  // The removal comes last in the sequence; unless something else retains the popup, it is gone
  // after the slide and must not be used.
  runAction(
      bz::Sequence::create(bz::MoveBy::create(kSlideSeconds, bz::Vec2(0, -screen_.height)), bz::RemoveSelf::create()));
}

bool PauseMenuPopup::onTouchBegan(bz::Touch*) {
  // The menu takes its buttons' touches first; anything else ends here.
  return isVisible() && !closing_;
}

void PauseMenuPopup::pressed(bz::Ref* sender) {
  auto* item = dynamic_cast<bz::Node*>(sender);
  if (closing_ || pressing_ || !item) return;
  // Like every button of the game: a press sound and a short pulse, then the action.
  pressing_ = true;
  playSound(SOUND_BUTTON);
  const int tag = item->getTag();
  item->runAction(bz::Sequence::create(bz::ScaleTo::create(kPressSeconds, 1.2f),
                                       bz::ScaleTo::create(kPressSeconds, 1.f), bz::CallFunc::create([this, tag]() {
                                         // Cleared before the callback, so the menu accepts
                                         // presses again whatever the callback does. closing_ is
                                         // tested again because the popup may have begun to close
                                         // during the pulse; that press is then dropped.
                                         pressing_ = false;
                                         if (!closing_ && onButton_) onButton_(tag);
                                       })));
}
