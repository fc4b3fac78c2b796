// The message box: gifts (wobblets, coins) that friends and the game sent the player, accepted one
// by one or all at once. Each accept sends getMessage; the answer refreshes messageList and the hub
// hands it back through callfunc_network, which rebuilds the page.
//
// Shown by the hub once the getMessageList answer has arrived, on the hub's main layer at z 10.
// The list scrolls under the finger (the popup forwards its touches to the scroll layer).
#pragma once

#include "src/ui/popup/PopupRoot.h"

class ScrollLayer;

// Page states.
inline constexpr int POPUP_MESSAGE_READY = 0;
inline constexpr int POPUP_MESSAGE_WAITING = 1;  // a getMessage request is out
// Button tags: close, accept all, and accept row i as POPUP_MESSAGE_TAG_ROW + i.
inline constexpr int POPUP_MESSAGE_TAG_CLOSE = 0;
inline constexpr int POPUP_MESSAGE_TAG_ALL = 1;
inline constexpr int POPUP_MESSAGE_TAG_ROW = 10;
inline constexpr float POPUP_MESSAGE_ROW_HEIGHT = 55;

class Popup_Message : public PopupFrame {
 public:
  static Popup_Message* create();

  // The getMessage answer (PacketType 7) forwarded by the hub: state 0 rebuilds the page from
  // messageList; any other state changes nothing (the popup keeps waiting). Once closing, the
  // popup ignores it.
  void callfunc_network(int packetType, int state);
  // 0: removes the current page and builds the main page again from messageList (sliding in),
  // unless the popup is closing; 1: records that an answer is awaited.
  void changeState(int state);

  // Every button calls this with itself as sender.
  void buttonCallback(bz::Ref* sender);
  // Always closes, waiting or not.
  void onKeyBackClicked() override;

  bool onTouchBegan(bz::Touch* touch) override;
  void onTouchMoved(bz::Touch* touch) override;
  void onTouchEnded(bz::Touch* touch) override;
  void onTouchCancelled(bz::Touch* touch) override;

  // The list of the current page (a child of the page).
  ScrollLayer* getScrollLayer() const { return scrollLayer_; }

 private:
  Popup_Message() = default;
  void acceptSend(int msgSeq);

  ScrollLayer* scrollLayer_ = nullptr;
};

// Whether `senderId` is one of the game's own sender ids (exact match). Null is not.
bool isGameSenderId(const char* senderId);
