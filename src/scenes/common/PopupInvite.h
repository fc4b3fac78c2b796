// The invitation popup: kind 0 invites social-network friends (with the coin reward shown); kinds
// 1..3 ask a guest to log in with the social network before the weekly tournament (1), sharing a
// story (2) or asking for wobblets (3). appInfo.invite_open is set while one lives, so a second
// log-in prompt is not stacked on the first.
#pragma once

#include "src/ui/popup/PopupRoot.h"

enum PopupInviteKind : int {
  POPUP_INVITE_FRIENDS = 0,
  POPUP_INVITE_LOGIN_TOURNAMENT = 1,
  POPUP_INVITE_LOGIN_STORY = 2,
  POPUP_INVITE_LOGIN_WOBBLET = 3,
};
inline constexpr int POPUP_INVITE_TAG_CLOSE = 0;
inline constexpr int POPUP_INVITE_TAG_ACTION = 1;  // log in (kinds 1..3) or invite (kind 0)
inline constexpr int POPUP_INVITE_REWARD_COINS = 500;

class Popup_Invite : public PopupFrame {
 public:
  // A kind outside 0..3 shows as kind 0.
  static Popup_Invite* create(int kind);
  ~Popup_Invite() override;

  void changeState(int state);
  void buttonCallback(bz::Ref* sender);
  void onKeyBackClicked() override;

  int getKind() const { return kind_; }

 private:
  explicit Popup_Invite(int kind);
  int kind_;
};

// How many more friends kind 0 asks for: 10 - (friends mod 10), friends being the weekly ranking's
// rows minus the player (a ranking without rows counts as no friends).
int inviteFriendsWanted();

// Makes these popups the log-in prompts fbPleseLogin shows. Called once at start-up.
void popupInviteHooksInstall();
