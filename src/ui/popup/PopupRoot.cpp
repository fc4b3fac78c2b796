/*
 * Raises and drops the scene lock by counting live popups, and moves a popup's pages in and out
 * over its dimming layer. A page is parked off screen by pageSet, brought in by slideToOrigin, and
 * sent out by closePopup, whose last action looks up the popup from the node it ran on and calls
 * destroyPopup. The destructor then lowers the count. Button presses pass through
 * buttonPressImmediate, which refuses them once closing has begun.
 */
#include "src/ui/popup/PopupRoot.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/GraphicInfo.h"
#include "src/state/AppState.h"
#include "src/ui/base/Sound.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
// A static inside the function is set to 0 on first use, before the first constructor raises it.
int& popupsAlive() {
  static int count = 0;
  return count;
}

// The end of the exit animation. It runs on the popup or on one of its pages, so the popup is
// found from the node: an action never outlives its node, and no handle to the popup is needed.
bz::CallFuncN* destroyWhenDone() {
  return bz::CallFuncN::create([](bz::Node* node) {
    if (PopupFrame* popup = popupOf(node)) popup->destroyPopup();
  });
}
}  // namespace

PopupFrame* popupOf(bz::Node* node) {
  for (; node; node = node->getParent()) {
    if (auto* popup = dynamic_cast<PopupFrame*>(node)) return popup;
  }
  return nullptr;
}

// --- Popup_Root ------------------------------------------------------------------------------

Popup_Root::Popup_Root() {
  ++popupsAlive();
  appInfo.popup_lock = 1;
}

Popup_Root::~Popup_Root() {
  if (popupsAlive() > 0) --popupsAlive();
  // With two popups alive, the first to go leaves a count of 1 and the lock at 1; the second
  // brings both to 0.
  appInfo.popup_lock = popupsAlive() > 0 ? 1 : 0;
}

int Popup_Root::openCount() { return popupsAlive(); }

// --- PopupFrame ------------------------------------------------------------------------------

PopupFrame::PopupFrame() : winSize_(appGraphicInfo.winSize) {}

void PopupFrame::framePrepare() {
  setKeypadEnabled(true);
  scheduleUpdate();

  dimLayer_ = bz::LayerColor::create(bz::Color4B(0, 0, 0, 0));
  dimLayer_->setScale(appGraphicInfo.fillScale);
  addChild(dimLayer_);
  dimLayer_->runAction(bz::FadeTo::create(POPUP_DIM_SECONDS, POPUP_DIM_OPACITY));
}

// Only replaces the pointer: a page already on show has to be sent out by the caller first.
void PopupFrame::pageSet(bz::Layer* page, int state) {
  if (!page) return;
  contentLayer_ = page;
  pageState_ = state;
  if (!page->getParent()) addChild(page);
  page->setPosition(-winSize_.width, 0);
}

void PopupFrame::pageSlideIn(bz::Layer* page, int state, float seconds) {
  pageSet(page, state);
  slideToOrigin(seconds);
}

// Needs a parent, whose menus it locks, and an earlier pageSet, because slideToOrigin does nothing
// without a current page.
void PopupFrame::frameOpen() {
  setButtonEnable(getParent(), false);
  slideToOrigin(POPUP_SHOP_ENTER_SECONDS);
}

void PopupFrame::slideToOrigin(float seconds) {
  if (!contentLayer_) return;
  contentLayer_->runAction(bz::EaseExponentialOut::create(bz::MoveTo::create(seconds, bz::Vec2(0, 0))));
}

void PopupFrame::pageChange(bz::Layer* page, int state) {
  if (!page || page == contentLayer_) return;
  if (bz::Layer* old = contentLayer_) {
    // An entry slide still running would pull against the exit move.
    old->stopAllActions();
    old->runAction(bz::Sequence::create(
        bz::EaseExponentialIn::create(bz::MoveTo::create(POPUP_EXIT_SECONDS, bz::Vec2(-winSize_.width, 0))),
        bz::RemoveSelf::create()));
  }
  // Switched at once, so a closePopup during the change slides out the new page.
  contentLayer_ = page;
  pageState_ = state;
  if (!page->getParent()) addChild(page);
  page->setPosition(winSize_.width, 0);
  page->runAction(bz::EaseExponentialOut::create(bz::MoveTo::create(POPUP_ENTER_SECONDS, bz::Vec2(0, 0))));
}

void PopupFrame::closePopup() {
  if (closing_) return;
  closing_ = true;
  if (contentLayer_) {
    contentLayer_->stopAllActions();
    contentLayer_->runAction(bz::Sequence::create(
        bz::EaseExponentialIn::create(bz::MoveTo::create(POPUP_EXIT_SECONDS, bz::Vec2(-winSize_.width, 0))),
        destroyWhenDone()));
  } else {
    // With no page to carry the final action, the popup itself waits out the fade.
    runAction(bz::Sequence::create(bz::DelayTime::create(POPUP_EXIT_SECONDS), destroyWhenDone()));
  }
  if (dimLayer_) {
    // The fade-in may still be heading for 200 if the popup closes early.
    dimLayer_->stopAllActions();
    dimLayer_->runAction(bz::FadeTo::create(POPUP_EXIT_SECONDS, 0));
  }
  // The parent's menus come back now, but appInfo.popup_lock stays set until the destructor runs.
  setButtonEnable(getParent(), true);
}

void PopupFrame::destroyPopup() {
  closing_ = true;
  // A repeated call finds no parent and ends here.
  if (!getParent()) return;
  // Freed when the frame's pool drains, not in the middle of the handler or action that asked.
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}

// Tags must not be negative, since buttonPressAnimated reads any negative result as a refused
// press. The menu stays disabled on return.
int PopupFrame::buttonPressImmediate(bz::Ref* sender) {
  if (closing_) return -1;
  auto* item = dynamic_cast<bz::Node*>(sender);
  if (!item) return -1;
  lastTag_ = item->getTag();
  lastSender_ = item;
  if (auto* menu = dynamic_cast<bz::Menu*>(item->getParent())) menu->setEnabled(false);
  playSound(SOUND_BUTTON);
  return lastTag_;
}

void PopupFrame::buttonPressAnimated(bz::Ref* sender, std::function<void()> act) {
  if (buttonPressImmediate(sender) < 0) return;
  // The bounce runs on the button, which lives inside the popup: when the action ends the popup
  // is still there (a popup that went away took its buttons and their actions with it).
  bz::Node* item = lastSender_;
  // `act` runs after both scalings, 0.2 s after the press, not during it.
  item->runAction(bz::Sequence::create(bz::ScaleTo::create(0.1f, 1.2f), bz::ScaleTo::create(0.1f, 1.0f),
                                       bz::CallFuncN::create([act](bz::Node* node) {
                                         if (popupOf(node) && act) act();
                                       })));
}

// --- Buttons and the panel -------------------------------------------------------------------

bz::MenuItemSprite* popupButton(int normalUi, int selectedUi, int tag, std::function<void(bz::Ref*)> callback) {
  bz::MenuItemSprite* item =
      bz::MenuItemSprite::create(uiSpriteGet(normalUi), uiSpriteGet(selectedUi), std::move(callback));
  item->setTag(tag);
  return item;
}

bz::MenuItemSprite* popupButton(const char* normalFile, const char* selectedFile, int tag,
                                std::function<void(bz::Ref*)> callback) {
  bz::MenuItemSprite* item =
      bz::MenuItemSprite::create(bz::Sprite::create(normalFile), bz::Sprite::create(selectedFile), std::move(callback));
  item->setTag(tag);
  return item;
}

bz::Sprite* getPopup(int /*unused*/, int height) {
  if (height < 0) height = 0;
  const int winW = static_cast<int>(appGraphicInfo.winSize.width);
  const int winH = static_cast<int>(appGraphicInfo.winSize.height);

  bz::Sprite* top = bz::Sprite::create("popup_01.png");
  top->setAnchorPoint({0.5f, 1});
  // The lower pieces are children of the top one, so they are centred in its coordinates.
  const float midX = top->getContentSize().width / 2;

  bz::Sprite* last = nullptr;
  if (height <= POPUP_MIDDLE_HEIGHT) {
    last = bz::Sprite::create("popup_02.png", bz::Rect(0, 0, POPUP_MIDDLE_WIDTH, static_cast<float>(height)));
    last->setAnchorPoint({0.5f, 1});
    last->setPosition(midX, 0);
    top->addChild(last);
  } else {
    // A height of 200 gives a whole piece of 145 and a cut one of 55 below it.
    bz::Sprite* whole = bz::Sprite::create("popup_02.png");
    whole->setAnchorPoint({0.5f, 1});
    whole->setPosition(midX, 0);
    top->addChild(whole);
    last = bz::Sprite::create("popup_02.png",
                              bz::Rect(0, 0, POPUP_MIDDLE_WIDTH, static_cast<float>(height - POPUP_MIDDLE_HEIGHT)));
    last->setAnchorPoint({0.5f, 1});
    last->setPosition(midX, -POPUP_MIDDLE_HEIGHT);
    top->addChild(last);
  }

  bz::Sprite* bottom = bz::Sprite::create("popup_03.png");
  bottom->setAnchorPoint({0.5f, 1});
  bottom->setPosition(midX, 0);
  // Hung from the last middle piece, the bottom follows whatever height that piece was cut to.
  last->addChild(bottom);

  // The top piece is anchored at its upper edge, so it is raised by half the panel. In a window
  // 480 high, an inner height of 100 gives y = 240 + 70 = 310.
  top->setPosition(static_cast<float>(winW / 2), static_cast<float>(winH / 2 + (height + 40) / 2));
  return top;
}
