// The popup framework: the lock every popup holds on the scene below, the frame all popups share
// (dimming, slide-in and slide-out, pages, the two button styles) and the message panel builder.
//
// A popup is a layer added to the running scene's main layer (or to another popup) and owned by
// it. While any popup lives, appInfo.popup_lock is set, so isButtonLock() holds every scene
// handler; each popup takes the back key itself.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace bz {
class LayerColor;
class MenuItemSprite;
class Sprite;
}  // namespace bz

// Z-orders of the catalogue: popups on a scene layer or on another popup; the network error popup
// above everything a scene shows; the credits on the options popup.
inline constexpr int POPUP_Z = 10;
inline constexpr int POPUP_Z_NETWORK_ERROR = 99;
inline constexpr int POPUP_Z_CREDIT = 20;

// Slide and fade timings.
inline constexpr uint8_t POPUP_DIM_OPACITY = 200;
inline constexpr float POPUP_DIM_SECONDS = 0.2f;
inline constexpr float POPUP_ENTER_SECONDS = 0.3f;       // message and settings popups
inline constexpr float POPUP_SHOP_ENTER_SECONDS = 0.2f;  // the two shops, from openPopup
inline constexpr float POPUP_EXIT_SECONDS = 0.2f;

// The base of every popup: holds the scene's buttons locked while it lives.
//
// The lock is counted: appInfo.popup_lock reads set while at least one popup lives and is cleared
// when the last one goes, so closing one of two open popups leaves the scene below locked.
class Popup_Root : public bz::Layer {
 public:
  ~Popup_Root() override;
  // Popups alive now.
  static int openCount();

 protected:
  Popup_Root();
};

// What every concrete popup shares. Construction (in the concrete class): framePrepare(), then
// build the main page and pageSlideIn() it (or frameOpen() from openPopup for the shops).
class PopupFrame : public Popup_Root {
 public:
  // Slides the current page out to the left and fades the dimming away (0.2 s), then
  // destroyPopup(); re-enables the lockable menus of the parent at once. Only the first call acts.
  void closePopup();
  // Removes the popup from its parent with cleanup, which frees it.
  void destroyPopup();

  bool isClosing() const { return closing_; }
  int getPageState() const { return pageState_; }
  // The tag of the last button pressed, -1 before any.
  int getLastTag() const { return lastTag_; }
  bz::LayerColor* getDimLayer() const { return dimLayer_; }
  bz::Layer* getContentLayer() const { return contentLayer_; }
  bz::Size getPopupWinSize() const { return winSize_; }

 protected:
  PopupFrame();

  // Keypad on (the popup takes the back key), per-frame update, and the dimming layer: black,
  // transparent, scaled by fillScale to cover the screen, fading to 200 over 0.2 s.
  void framePrepare();
  // Makes `page` the current page (page state `state`) and slides it in from (-window width, 0) to
  // (0, 0) over `seconds` with an exponential ease-out.
  void pageSlideIn(bz::Layer* page, int state, float seconds);
  // Makes `page` the current page, waiting at (-window width, 0) for frameOpen (the shops).
  void pageSet(bz::Layer* page, int state);
  // The shops' entry (their openPopup): locks the parent's lockable menus and slides the current
  // page in over 0.2 s.
  void frameOpen();
  // A page change inside the popup: the current page slides out to the left (0.2 s, exponential)
  // and is removed; `page` slides in from the right over 0.3 s.
  void pageChange(bz::Layer* page, int state);

  // Immediate button style: stores the sender's tag, disables the menu that holds the sender
  // (a second tap cannot act again), plays the button sound. Returns the tag, or -1 when the
  // popup is closing (then nothing happened).
  int buttonPressImmediate(bz::Ref* sender);
  // Animated button style: the same, then the sender bounces to 1.2 and back (0.1 s each) and
  // `act` runs if the popup still exists.
  void buttonPressAnimated(bz::Ref* sender, std::function<void()> act);
  // The button pressed last; valid while the popup's page holds it.
  bz::Node* getLastSender() const { return lastSender_; }

  bz::Size winSize_;  // copied at construction
  int pageState_ = 0;
  int lastTag_ = -1;

 private:
  void slideToOrigin(float seconds);

  bz::LayerColor* dimLayer_ = nullptr;  // children of the popup
  bz::Layer* contentLayer_ = nullptr;
  bz::Node* lastSender_ = nullptr;  // a button of the popup's page
  bool closing_ = false;
};

// The popup `node` belongs to (itself, or its nearest popup ancestor); nullptr outside popups.
PopupFrame* popupOf(bz::Node* node);

// Menu items of a popup call this: `method` of the popup that holds the sender. The item finds its
// popup when pressed, so the callback holds no pointer that could outlive the popup.
template <typename P>
std::function<void(bz::Ref*)> popupButtonCallback(void (P::*method)(bz::Ref*)) {
  return [method](bz::Ref* sender) {
    if (auto* popup = dynamic_cast<P*>(popupOf(dynamic_cast<bz::Node*>(sender)))) (popup->*method)(sender);
  };
}

// A button of UI pictures `normalUi` / `selectedUi` (UiSprites.h) carrying `tag`.
bz::MenuItemSprite* popupButton(int normalUi, int selectedUi, int tag, std::function<void(bz::Ref*)> callback);
// The same from two picture files.
bz::MenuItemSprite* popupButton(const char* normalFile, const char* selectedFile, int tag,
                                std::function<void(bz::Ref*)> callback);

// The message panel: the top piece "popup_01.png", one middle piece "popup_02.png" cut to the
// inner `height` (two pieces, a whole one and the rest, above 145), the bottom piece
// "popup_03.png"; centred on the window. Returns the top piece, which holds the others. The first
// argument is not used. A negative height counts as 0.
bz::Sprite* getPopup(int unused, int height);
inline constexpr int POPUP_MIDDLE_HEIGHT = 145;
inline constexpr float POPUP_MIDDLE_WIDTH = 295;
