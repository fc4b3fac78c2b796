// The record popup: the player's lifetime figures (high score, best last dash, average, games
// played, games per item), picture, level and name. Built by the hub when the record answer
// (PacketType 10) has arrived and added to the hub's main layer at z 10.
#pragma once

#include "src/ui/popup/PopupRoot.h"

inline constexpr int POPUP_RECORD_TAG_CLOSE = 0;

class Popup_Record : public PopupFrame {
 public:
  static Popup_Record* create();

  // Builds page 0 (the only page) and slides it in.
  void changeState(int state);
  void buttonCallback(bz::Ref* sender);
  void onKeyBackClicked() override;

 private:
  Popup_Record() = default;
};
