/*
 * Builds the small message popups with one or two buttons and carries out the player's answer. The
 * kind fixed at construction selects the measures, text and buttons in changeState, and later the
 * action in buttonCallback and onKeyBackClicked. Texts, version state and guest identity come from
 * appInfo, which the answers also update. Opening a shop popup and sending a packet go through
 * hooks that other code must set first; without them only a log line results.
 */
#include "src/ui/popup/PopupCommon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/AppExit.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Alerts.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/SceneKinds.h"
#include "src/state/TextCopy.h"
#include "src/ui/base/Text.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr float kFontSize = 15;
constexpr int kPacketDataInfo = 1;

// UI ids of the buttons.
constexpr int kUiConfirm = 132, kUiConfirmOn = 133;
constexpr int kUiCancel = 119, kUiCancelOn = 120;
constexpr int kUiLeave = 121, kUiLeaveOn = 122;

struct Layout {
  int panelHeight;  // inner height for getPopup
  bz::Size box;     // text box
  float depth;      // of the text below the top piece's lower edge
  float gap;        // of the buttons below the window centre
};

// The account question gets the tallest panel because it stacks three messages; the kinds not
// named here share the last row.
Layout layoutFor(int kind) {
  if (kind == POPUP_COMMON_ACCOUNT_HAS_RECORD) return {200, {270, 220}, 110, 120};
  if (kind == POPUP_COMMON_RESTART) return {100, {270, 120}, 60, 70};
  return {80, {270, 100}, 50, 60};
}

std::function<void(int)>& packetRequestHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Returns a reference so that setShopPopupOpener can assign through it. Slot 1 belongs to the coin
// kind and slot 0 to every other value.
ShopPopupOpener& shopOpener(int lackKind) {
  static ShopPopupOpener openers[2];
  return openers[lackKind == POPUP_COMMON_NO_COIN ? 1 : 0];
}

void packetRequestSend(int packetType) {
  if (!packetRequestHook()) {
    bz::log("Popup_Common: no request hook for packet %d", packetType);
    return;
  }
  // Calls a copy, so the running function stays alive even if it installs another hook meanwhile.
  std::function<void(int)> hook = packetRequestHook();
  hook(packetType);
}

// Record fields may come from outside; never read past them.
template <size_t N>
std::string field(const char (&text)[N]) {
  // strnlen stops at N when the field has no NUL, so a full 32-byte array gives 32 characters.
  return std::string(text, strnlen(text, N));
}

bz::Label* messageLabel(const std::string& text, const bz::Size& box, bz::Vec2 position) {
  bz::Label* label =
      bz::Label::create(text, kFont, kFontSize, box, bz::TextHAlignment::Center, bz::TextVAlignment::Center);
  label->setPosition(position);
  return label;
}
}  // namespace

// --- Construction ----------------------------------------------------------------------------

Popup_Common::Popup_Common(int kind, const char* text) : kind_(kind) {
  // The range test relies on POPUP_COMMON_NO_WOBBLET being the lowest kind and
  // POPUP_COMMON_RESTART the highest; a kind added outside them would be shown as plain text.
  if (kind_ < POPUP_COMMON_NO_WOBBLET || kind_ > POPUP_COMMON_RESTART) {
    bz::log("Popup_Common: no kind %d, shown as a message", kind_);
    kind_ = POPUP_COMMON_TEXT;
  }
  // The text is copied, so the caller's buffer may go away afterwards. A null text, as the
  // one-argument create passes, becomes an empty one.
  boundedTextCopy(text_, text);
}

Popup_Common* Popup_Common::create(int kind) { return create(kind, nullptr); }

// Returns a finished popup that is not yet attached to any node; popupCommonAdd or the caller adds
// it to a layer.
Popup_Common* Popup_Common::create(int kind, const char* text) {
  Popup_Common* popup = bz::autoreleased(new Popup_Common(kind, text));
  popup->framePrepare();
  popup->changeState(0);
  return popup;
}

// Builds the page in three steps, each chosen by kind_: the panel in its measured height, the
// message, then the buttons. The finished page is handed to pageSlideIn.
void Popup_Common::changeState(int state) {
  if (state != 0) return;  // one page only
  const Layout layout = layoutFor(kind_);
  const float w = winSize_.width;
  const float h = winSize_.height;

  bz::Layer* page = bz::Layer::create();
  bz::Sprite* panel = getPopup(0, layout.panelHeight);
  page->addChild(panel);

  // The y is relative to the panel sprite and negative, since the text hangs below the top piece:
  // depth 50 gives -50 + 7.5 = -42.5.
  const bz::Vec2 textAt(panel->getContentSize().width / 2, -layout.depth + kFontSize / 2);
  switch (kind_) {
    case POPUP_COMMON_NO_WOBBLET:
      panel->addChild(messageLabel(getText(TEXT_NO_WOBBLET), layout.box, textAt));
      break;
    case POPUP_COMMON_NO_COIN:
      panel->addChild(messageLabel(getText(TEXT_NO_COIN), layout.box, textAt));
      break;
    case POPUP_COMMON_NOTICE:
      panel->addChild(messageLabel(field(appInfo.notice_text), layout.box, textAt));
      break;
    case POPUP_COMMON_NETWORK_ERROR:
      panel->addChild(messageLabel(field(appInfo.error_text), layout.box, textAt));
      break;
    // The three messages share one box size and sit 40 points apart: with depth 110 their y values
    // are -62.5, -102.5 (the red warning) and -142.5.
    case POPUP_COMMON_ACCOUNT_HAS_RECORD: {
      panel->addChild(messageLabel(getText(TEXT_ACCOUNT_HAS_RECORD), layout.box, textAt + bz::Vec2(0, 40)));
      bz::Label* warning = messageLabel(getText(TEXT_OFFLINE_RECORDS_DELETED), layout.box, textAt);
      warning->setColor(bz::Color3B(255, 0, 0));
      panel->addChild(warning);
      panel->addChild(messageLabel(getText(TEXT_CONTINUE_QUESTION), layout.box, textAt - bz::Vec2(0, 40)));
      break;
    }
    case POPUP_COMMON_RESTART:
      panel->addChild(messageLabel(getText(TEXT_RESTART_NEEDED), layout.box, textAt));
      break;
    default:
      panel->addChild(messageLabel(text_, layout.box, textAt));
      break;
  }

  auto callback = popupButtonCallback(&Popup_Common::buttonCallback);
  bz::MenuItemSprite* left = nullptr;
  bz::MenuItemSprite* right = nullptr;
  float spread = 100;
  switch (kind_) {
    case POPUP_COMMON_NOTICE:
      // Only version state 1 offers a way past the notice. State 9 leads to the same update and
      // exit in noticeConfirm, but without a cancel button.
      if (appInfo.version_state == 1) left = popupButton(kUiCancel, kUiCancelOn, POPUP_COMMON_TAG_LEFT, callback);
      right = popupButton(kUiConfirm, kUiConfirmOn, POPUP_COMMON_TAG_RIGHT, callback);
      break;
    case POPUP_COMMON_NETWORK_ERROR:
      left = popupButton(kUiLeave, kUiLeaveOn, POPUP_COMMON_TAG_LEFT, callback);
      right = popupButton("refresh_01.png", "refresh_02.png", POPUP_COMMON_TAG_RIGHT, callback);
      spread = 110;
      break;
    case POPUP_COMMON_ACCOUNT_HAS_RECORD:
      left = popupButton(kUiCancel, kUiCancelOn, POPUP_COMMON_TAG_LEFT, callback);
      right = popupButton(kUiConfirm, kUiConfirmOn, POPUP_COMMON_TAG_RIGHT, callback);
      break;
    default:
      right = popupButton(kUiConfirm, kUiConfirmOn, POPUP_COMMON_TAG_RIGHT, callback);
      break;
  }

  bz::Menu* menu = bz::Menu::create();
  menu->setPosition(0, 0);
  // Measured down from the window centre by 10, the gap and half the button's height, so buttons
  // of different heights line up at the top: gap 60 and height 40 give h / 2 - 90.
  const auto buttonY = [&](bz::Node* item) { return h / 2 - 10 - layout.gap - item->getContentSize().height / 2; };
  // Every kind sets right, while left stays null for one-button popups, whose single button is
  // centred.
  if (left) {
    left->setPosition(w / 2 - spread, buttonY(left));
    right->setPosition(w / 2 + spread, buttonY(right));
    menu->addChild(left);
  } else {
    right->setPosition(w / 2, buttonY(right));
  }
  menu->addChild(right);
  page->addChild(menu);

  pageSlideIn(page, 0, POPUP_ENTER_SECONDS);
}

// --- Closing ---------------------------------------------------------------------------------

void Popup_Common::closePopup() {
  // This kind skips the frame's own closing and is destroyed directly, so the parent's buttons
  // have to be enabled here, while getParent() still finds the parent.
  if (kind_ == POPUP_COMMON_ACCOUNT_HAS_RECORD) {
    setButtonEnable(getParent(), true);
    destroyPopup();
    return;
  }
  PopupFrame::closePopup();
}

// --- Buttons ---------------------------------------------------------------------------------

void Popup_Common::buttonCallback(bz::Ref* sender) {
  const int tag = buttonPressImmediate(sender);
  // A negative tag means that the press is not to be acted on.
  if (tag < 0) return;
  // Closing detaches the popup; what it opens next goes where it was.
  bz::Node* parent = getParent();

  switch (kind_) {
    case POPUP_COMMON_NO_WOBBLET:
    case POPUP_COMMON_NO_COIN:
      if (tag != POPUP_COMMON_TAG_RIGHT) return;
      closePopup();
      if (shopOpener(kind_) && parent) {
        // The opener is copied for the same reason as the packet hook: it may be replaced during
        // its own call.
        ShopPopupOpener opener = shopOpener(kind_);
        opener(parent, POPUP_Z);
      } else {
        bz::log("Popup_Common: no shop popup for kind %d yet", kind_);
      }
      return;
    case POPUP_COMMON_TEXT:
      closePopup();
      return;
    case POPUP_COMMON_NOTICE:
      if (tag == POPUP_COMMON_TAG_LEFT) {
        closePopup();
      } else {
        noticeConfirm();
      }
      return;
    case POPUP_COMMON_NETWORK_ERROR:
      closePopup();
      if (tag == POPUP_COMMON_TAG_LEFT) {
        sceneReplace(SCENE_KIND_TITLE, false);
      } else {
        // Retry hands the packet type held in last_packet to the request hook; the popup is
        // already closed by then.
        packetRequestSend(appInfo.last_packet);
      }
      return;
    case POPUP_COMMON_ACCOUNT_HAS_RECORD:
      if (tag == POPUP_COMMON_TAG_LEFT) {
        stayGuest();
        return;
      }
      if (parent) parent->addChild(Popup_Common::create(POPUP_COMMON_RESTART), POPUP_Z);
      closePopup();
      // Set after closePopup, which for this kind enables the parent's buttons again although the
      // restart popup is now up.
      appInfo.popup_lock = 1;
      return;
    case POPUP_COMMON_RESTART:
      // Cleared before the request, so whatever the hook runs already sees a player who is not a
      // guest.
      appInfo.guest = 0;
      packetRequestSend(kPacketDataInfo);
      appExit(0);
      return;
    default:
      return;
  }
}

void Popup_Common::noticeConfirm() {
  // Confirming on the hub before the start-up data is complete puts the loading overlay up, which
  // keeps input locked while the data is awaited.
  if (appInfo.scene_type == SCENE_KIND_HUB && !loadingComplete()) loadingAdd();
  closePopup();
  // States 1 and 9 start the update and leave the game, 6 just leaves. Any other state goes on
  // playing, and logs in to Facebook only if the player was logged in already.
  switch (appInfo.version_state) {
    case 1:
    case 9:
      callUpdate();
      appExit(0);
      break;
    case 6:
      appExit(0);
      break;
    default:
      if (ANDROID_IsFacebookAlreadyLogin() == 1) FB_Login();
      break;
  }
}

// Declines the social account and goes back to the saved guest. The Java side is told first, then
// appInfo takes the same id and name, and the ranking list is cut down to this one player.
void Popup_Common::stayGuest() {
  FB_Logout();
  ANDROID_SetGuestLogin(1);
  ANDROID_SetFacebookIdAndName(field(appInfo.saved_guest_id), field(appInfo.saved_guest_name));
  boundedTextCopy(appInfo.social_id, field(appInfo.saved_guest_id));
  boundedTextCopy(appInfo.social_name, field(appInfo.saved_guest_name));

  appInfo.guest = 1;
  appInfo.like_checked = 1;
  appInfo.page_liked = 1;
  appInfo.isOfflinePlay = 0;

  // The list may not exist yet. The new entry is built from social_id and social_name, so both
  // must be filled in before this point.
  if (rankArray) {
    rankArray->removeAllObjects();
    char picture[32];
    // The remainder is 0 to 6, so the picture number is 1 to 7; a remainder of 4 gives
    // "singlecha_05.png".
    std::snprintf(picture, sizeof picture, "singlecha_0%d.png", 1 + static_cast<int>(lrand48() % 7));
    rankArray->addObject(
        RankObject::create(bz::TextureCache::shared().addImage(picture), appInfo.social_id, appInfo.social_name, ""));
  }

  // Raised only once the guest identity and the list are in place.
  appInfo.login_done = 1;
  closePopup();
}

// The back key does nothing while the popup is closing or its page state is not 0. On the account
// question it counts as cancel, but on a notice it asks about leaving the game instead of closing
// the popup.
void Popup_Common::onKeyBackClicked() {
  if (isClosing() || pageState_ != 0) return;
  switch (kind_) {
    case POPUP_COMMON_TEXT:
      closePopup();
      break;
    case POPUP_COMMON_NOTICE:
      ANDROID_ExitAlert();
      break;
    case POPUP_COMMON_ACCOUNT_HAS_RECORD:
      stayGuest();
      break;
    case POPUP_COMMON_RESTART:
      appExit(0);
      break;
    default:
      break;  // the lack and network-error popups want an answer
  }
}

// --- Free functions --------------------------------------------------------------------------

Popup_Common* popupCommonAdd(bz::Node* layer, int kind, int zOrder) {
  return popupCommonAdd(layer, kind, nullptr, zOrder);
}

Popup_Common* popupCommonAdd(bz::Node* layer, int kind, const char* text, int zOrder) {
  // Checked before anything is built, so a null layer gives null and leaves no stray popup behind.
  if (!layer) return nullptr;
  Popup_Common* popup = Popup_Common::create(kind, text);
  layer->addChild(popup, zOrder);
  return popup;
}

void networkErrorPopupAdd() {
  // The overlay has to go first, because scene handlers ignore input while loading_shown is set.
  if (appInfo.loading_shown) loadingRemove();
  bz::Node* target = runningSceneLayer();
  if (!target || appInfo.overlay_on_layer) target = sceneLayerCurrent();
  // The request for the other layer holds for one use, so it is cleared even when no popup
  // follows.
  appInfo.overlay_on_layer = 0;
  if (appInfo.scene_type < SCENE_KIND_FIRST) return;
  if (!target) {
    bz::log("networkErrorPopupAdd: no scene layer");
    return;
  }
  popupCommonAdd(target, POPUP_COMMON_NETWORK_ERROR, POPUP_Z_NETWORK_ERROR);
}

void setShopPopupOpener(int lackKind, ShopPopupOpener opener) {
  // Other kinds are refused because shopOpener would map them to slot 0 and overwrite the wobblet
  // opener.
  if (lackKind != POPUP_COMMON_NO_WOBBLET && lackKind != POPUP_COMMON_NO_COIN) return;
  shopOpener(lackKind) = std::move(opener);
}

void setPacketRequestHook(std::function<void(int packetType)> hook) { packetRequestHook() = std::move(hook); }

// Must run before a lack popup is requested through the hook, which has no popup to open until
// then.
void popupCommonHooksInstall() {
  setLackPopupHook([](bz::Node* layer, int kind, int zOrder) { popupCommonAdd(layer, kind, zOrder); });
}
