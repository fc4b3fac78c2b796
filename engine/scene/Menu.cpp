/*
 * Turns one finger into button presses. A touch that begins on an item is claimed and tracked,
 * each move repeats the hit test, and lifting activates whichever item is then under the finger.
 * The highlight changes through one setter that unselects the old item before selecting the new
 * one. Moves and lifts do nothing unless a begin was accepted first, and a cancel or exit drops
 * tracking and highlight without activating.
 */
#include "engine/scene/Menu.h"

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/MenuItem.h"

namespace bz {

Menu::Menu() {
  Size win = Director::getInstance()->getWinSize();
  setPosition(win.width / 2, win.height / 2);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  setTouchPriority(TouchDispatcher::kMenuPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
}

Menu* Menu::create() { return autoreleased(new Menu()); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return create(std::vector<MenuItem*>(items)); }

Menu* Menu::create(const std::vector<MenuItem*>& items) {
  Menu* menu = create();
  for (MenuItem* item : items) {
    if (item) menu->addChild(item);
  }
  return menu;
}

void Menu::setEnabled(bool enabled) { enabled_ = enabled; }

MenuItem* Menu::itemForTouch(const Touch* touch) const {
  Vec2 point = touch->getLocation();
  const auto& children = getChildren();
  // Front to back: the item drawn on top wins.
  for (size_t i = children.size(); i-- > 0;) {
    auto* item = dynamic_cast<MenuItem*>(children[i]);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    // The point is taken into the item's own space, so a rotated or scaled item is still tested
    // against a plain rectangle.
    Vec2 local = item->convertToNodeSpace(point);
    Size s = item->getContentSize();
    if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
  }
  return nullptr;
}

void Menu::setSelectedItem(MenuItem* item) {
  if (selectedItem_ == item) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = item;
  if (selectedItem_) selectedItem_->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
  if (!enabled_ || tracking_ || !isVisible()) return false;
  // isVisible() reports a node's own flag only, so a menu inside a hidden popup has to look at its
  // ancestors.
  for (const Node* p = getParent(); p; p = p->getParent()) {
    if (!p->isVisible()) return false;
  }
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  tracking_ = true;
  setSelectedItem(item);
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (!tracking_) return;
  setSelectedItem(enabled_ ? itemForTouch(touch) : nullptr);
}

void Menu::onTouchEnded(Touch* touch) {
  if (!tracking_) return;
  tracking_ = false;
  MenuItem* item = enabled_ ? itemForTouch(touch) : nullptr;
  // Unselect first: the callback may remove the item or this menu, and no member is used after
  // activate().
  setSelectedItem(nullptr);
  if (item) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
  tracking_ = false;
  setSelectedItem(nullptr);
}

void Menu::onExit() {
  tracking_ = false;
  setSelectedItem(nullptr);
  Layer::onExit();
}

}  // namespace bz
