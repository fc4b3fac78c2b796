/*
 * Scrolls a column of credit lines up over looping clouds and starts it again from below once it
 * has passed the top. While it runs by itself, scrollOffset_ leads: update adds the elapsed time
 * and derives the text layer's y from it. During a drag the layer's y leads instead, and
 * onTouchEnded turns it back into an offset so that scrolling goes on from there. The constructor
 * only stores the callback; create calls build to make the layers the other methods use.
 */
#include "src/scenes/common/PopupCredit.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/GraphicInfo.h"
#include "src/bridge/calls/Ads.h"
#include "src/state/AppState.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr int kUiCloud = 236;
constexpr int kUiClose = 188;
constexpr float kCloudSeconds = 20;
constexpr float kFirstLineY = 470;
constexpr float kLineStep = 15;
}  // namespace

// Has to fill all CREDITS_LINE_CNT entries: missing ones would be null pointers and still go to
// Label::create. Empty strings serve as spacer lines.
const char* const credits_names[CREDITS_LINE_CNT] = {
    "BRIMZO",
    "",
    "Producer",
    "The Brimzo Team",
    "",
    "Game Design",
    "Puzzle Rules Group",
    "Level Balancing Group",
    "",
    "Programming",
    "Engine Layer Group",
    "Gameplay Group",
    "Server Group",
    "Platform Group",
    "",
    "Art",
    "Character Art Group",
    "Interface Art Group",
    "Effects Group",
    "",
    "Animation",
    "Motion Group",
    "",
    "Sound",
    "Music Group",
    "Sound Effects Group",
    "",
    "Localisation",
    "Korean",
    "English",
    "Japanese",
    "German",
    "French",
    "Spanish",
    "Italian",
    "Chinese",
    "",
    "Quality Assurance",
    "Test Group",
    "Device Lab",
    "",
    "Community",
    "Player Support",
    "Social Media",
    "",
    "Special Thanks",
    "Our Families",
    "Our Friends",
    "Every Tester",
    "",
    "And You",
    "",
    "Thank you for playing!",
    "",
};

Popup_Credit::Popup_Credit(std::function<void()> onDestroyed) : onDestroyed_(std::move(onDestroyed)) {}

Popup_Credit::~Popup_Credit() {
  // Brings the banner back only if this popup hid it.
  if (adHidden_) showAdMob(true);
  if (onDestroyed_) onDestroyed_();
}

Popup_Credit* Popup_Credit::create(std::function<void()> onDestroyed) {
  Popup_Credit* popup = bz::autoreleased(new Popup_Credit(std::move(onDestroyed)));
  popup->build();
  return popup;
}

void Popup_Credit::build() {
  const float w = winSize_.width;
  const float h = winSize_.height;
  if (appInfo.isOfflinePlay) {
    showAdMob(false);
    adHidden_ = true;
  }
  setKeypadEnabled(true);

  backgroundLayer_ = bz::Layer::create();
  bz::Sprite* sky = bz::Sprite::create("bg_sky.png");
  if (sky->getContentSize().width > 0) sky->setScale(w / sky->getContentSize().width);
  sky->setPosition(w / 2, h / 2);
  fillScaleStretch(sky);
  backgroundLayer_->addChild(sky);
  // Each cloud picture is scaled to the window's width, so the three cover -w to 2w. After 20 s
  // the left one stands where the middle one began, and the jump back to the start does not show.
  const float cloudX[3] = {-w, 0, w};
  for (float x : cloudX) {
    bz::Sprite* cloud = uiSpriteGet(kUiCloud);
    if (cloud->getContentSize().width > 0) cloud->setScale(w / cloud->getContentSize().width);
    cloud->setAnchorPoint({0, 0});
    const bz::Vec2 start(x, 20);
    cloud->setPosition(start);
    // All three drift one window to the right, then start again where they began.
    cloud->runAction(bz::RepeatForever::create(
        bz::Sequence::create(bz::MoveBy::create(kCloudSeconds, bz::Vec2(w, 0)), bz::Place::create(start))));
    backgroundLayer_->addChild(cloud, 2);
  }
  addChild(backgroundLayer_);

  textLayer_ = bz::Layer::create();
  for (int i = 0; i < CREDITS_LINE_CNT; ++i) {
    bz::Label* line = bz::Label::create(credits_names[i], kFont, 15);
    // The first line sits at 470 and the last, index 53, at 470 - 15 * 53 = -325, out of sight
    // until the scroll lifts it.
    line->setPosition(w / 2, kFirstLineY - kLineStep * static_cast<float>(i));
    textLayer_->addChild(line);
  }
  addChild(textLayer_);

  bz::MenuItemSprite* close =
      popupButton(kUiClose, kUiClose, POPUP_CREDIT_TAG_CLOSE, popupButtonCallback(&Popup_Credit::buttonCallback));
  close->setPosition(270 + close->getContentSize().width / 2, 430 + close->getContentSize().height / 2);
  bz::Menu* menu = bz::Menu::create(close);
  menu->setPosition(0, 0);
  addChild(menu, 1);

  setTouchEnabled(true);
  scheduleUpdate();
  scrollOffset_ = 0;
}

void Popup_Credit::close() { destroyPopup(); }

void Popup_Credit::buttonCallback(bz::Ref* sender) {
  if (buttonPressImmediate(sender) == POPUP_CREDIT_TAG_CLOSE) close();
}

void Popup_Credit::onKeyBackClicked() {
  // A back press while the popup is already closing must not destroy it a second time.
  if (!isClosing()) close();
}

void Popup_Credit::update(float dt) {
  if (fingerDown_ || !textLayer_) return;
  scrollOffset_ += dt;
  textLayer_->setPositionY(scrollOffset_ * CREDITS_SCROLL_SPEED);
  // Past y 814 the offset becomes -49, so the layer drops to -490 and the first line comes back at
  // 470 - 490 = -20, just under the lower edge. The first pass starts at offset 0 instead, with
  // that line already at 470.
  if (textLayer_->getPositionY() > CREDITS_TOP) {
    scrollOffset_ = CREDITS_RESTART_OFFSET;
    textLayer_->setPositionY(scrollOffset_ * CREDITS_SCROLL_SPEED);
  }
}

bool Popup_Credit::onTouchBegan(bz::Touch* touch) {
  if (isClosing()) return false;
  fingerDown_ = true;
  touchStartY_ = touch->getLocation().y;
  // The drag carries the text from where it is now (it kept scrolling since the last finger-up).
  releasedY_ = textLayer_->getPositionY();
  return true;
}

void Popup_Credit::onTouchMoved(bz::Touch* touch) {
  if (!fingerDown_) return;
  const float y = releasedY_ + (touch->getLocation().y - touchStartY_);
  textLayer_->setPositionY(std::clamp(y, 0.f, CREDITS_TOP));
}

void Popup_Credit::onTouchEnded(bz::Touch* /*touch*/) {
  if (!fingerDown_) return;
  fingerDown_ = false;
  releasedY_ = textLayer_->getPositionY();
  // Without this the next update would jump back to where the text was before the drag; a layer
  // left at y 300 gives offset 30.
  scrollOffset_ = releasedY_ / CREDITS_SCROLL_SPEED;
}

void Popup_Credit::onTouchCancelled(bz::Touch* touch) { onTouchEnded(touch); }
