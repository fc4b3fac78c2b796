// The game's message box: a centred panel with one text and one or two buttons, in seven kinds.
//
//   0 "Not enough wobblets!"  -> confirm opens the wobblet shop
//   1 "Not enough coins!"     -> confirm opens the coin shop
//   2 any text (at most 1023 bytes; longer text is cut on a character boundary)
//   3 the server's notice (appInfo.notice_text); may demand an update or stop the game
//   4 a network error (appInfo.error_text): leave to the title, or retry the last request
//   5 a guest logs in with a social account that already has a record: continue, or stay a guest
//   6 the restart notice after switching accounts; confirm ends the process
#pragma once

#include <functional>

#include "src/ui/popup/PopupRoot.h"

enum PopupCommonKind : int {
  POPUP_COMMON_NO_WOBBLET = 0,
  POPUP_COMMON_NO_COIN = 1,
  POPUP_COMMON_TEXT = 2,
  POPUP_COMMON_NOTICE = 3,
  POPUP_COMMON_NETWORK_ERROR = 4,
  POPUP_COMMON_ACCOUNT_HAS_RECORD = 5,
  POPUP_COMMON_RESTART = 6,
};

// Button tags: the left button, and the right or single one.
inline constexpr int POPUP_COMMON_TAG_LEFT = 0;
inline constexpr int POPUP_COMMON_TAG_RIGHT = 1;
inline constexpr int POPUP_COMMON_TEXT_SIZE = 1024;

class Popup_Common : public PopupFrame {
 public:
  // A kind outside 0..6 shows as kind 2 (a message with a confirm button).
  static Popup_Common* create(int kind);
  // Kind 2's text; null reads as empty.
  static Popup_Common* create(int kind, const char* text);

  // As PopupFrame's, except that kind 5 removes itself at once.
  void closePopup();
  // Builds page 0 (the only page).
  void changeState(int state);

  // Every button calls this with itself as sender.
  void buttonCallback(bz::Ref* sender);
  // The back key: kind 2 closes, 3 asks whether to quit, 5 stays a guest, 6 ends the process;
  // 0, 1 and 4 ignore it.
  void onKeyBackClicked() override;

  int getKind() const { return kind_; }
  const char* getMessageText() const { return text_; }

 private:
  Popup_Common(int kind, const char* text);
  void noticeConfirm();
  void stayGuest();

  int kind_;
  char text_[POPUP_COMMON_TEXT_SIZE] = {};
};

// Adds a common popup of `kind` to `layer` at `zOrder`; returns it (nullptr without a layer).
Popup_Common* popupCommonAdd(bz::Node* layer, int kind, int zOrder = POPUP_Z);
Popup_Common* popupCommonAdd(bz::Node* layer, int kind, const char* text, int zOrder = POPUP_Z);

// Shows the network-error popup (kind 4) at z 99 on the current scene's main layer (or on
// appInfo.scene_layer when the running scene has none or appInfo.overlay_on_layer asks for it),
// removing the loading overlay first. Nothing before the first scene has been initialised.
void networkErrorPopupAdd();

// Seams filled by other modules.
//
// The shops: kind 0 / kind 1 confirmations call the opener of POPUP_COMMON_NO_WOBBLET /
// POPUP_COMMON_NO_COIN, which makes the shop popup, adds it to `parent` at `zOrder` and opens it.
using ShopPopupOpener = std::function<void(bz::Node* parent, int zOrder)>;
void setShopPopupOpener(int lackKind, ShopPopupOpener opener);
// The protocol: kind 4's retry sends appInfo.last_packet again, kind 6 sends dataInfo (1).
void setPacketRequestHook(std::function<void(int packetType)> hook);

// Makes these popups the ones the catalogue's lack checks show (wobbletLackCheck, coinLackCheck).
// Called once at start-up.
void popupCommonHooksInstall();
