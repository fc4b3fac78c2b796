// The social-network side of the game: log-in, friends, posts and requests through the activity,
// the switch from a guest account to a social one, and the log-in prompt for guests.
//
// Everything that posts or asks friends for something does nothing for a guest (appInfo.guest);
// FB_Login, FB_Logout, FB_GetFriends, FB_LikeCheck and FB_SendWobbletRequest work for everyone.
#pragma once

#include <cstdint>
#include <functional>

namespace bz {
class Node;
}

void FB_Login();
void FB_Logout();
void FB_GetFriends();
// Asks whether the player likes the game's page, unless a guest, offline, already checked, or the
// social id and name have not arrived yet.
void FB_LikeCheck();

// Posts, each with the player's social_name and a text in the current language.
void FB_PostScore(int32_t score);
void FB_PostFinalRank(int32_t rank);
void FB_PostLevelUp(int32_t level);
// The friend's name comes from rankArray (empty when the friend is not there).
void FB_PostRankup(int32_t points, const char* friendId);
void FB_ActivityScore(int32_t score);
void FB_ActionLevelUp(int32_t level);

// Sends wobblets to a friend; one request at a time: while appInfo.send_wobblet_busy is set
// (until the activity reports the request dialog closed) another one sends nothing. A null or
// empty id sends nothing and leaves the flag as it is. Friend ids are read to 128 bytes at most.
void FB_SendWobbletRequest(const char* friendId);
void FB_SendGiveMeWobblet();
void FB_SendInvite();

// `value` in decimal with "," between groups of three digits from the right (1,234,567). The text
// lives in one buffer that the next call overwrites.
const char* commaprint(uint32_t value);

// A guest logs in with the social network: forgets the guest's session and ranking, tells the
// activity, replaces the running scene with a new hub, shows the loading overlay and starts the
// social log-in.
void guestSaveFileCheck();

// Log-in prompt for a guest who pressed a social-only button: an invite popup of kind `kind` + 1
// added to `layer` at z 10. The popup comes from the factory installed by the popup that owns
// it; until then nothing is shown (log line).
void fbPleseLogin(int kind, bz::Node* layer);
// Makes a new, autoreleased invite popup of `inviteKind` (nullptr when it cannot).
void setInvitePopupFactory(std::function<bz::Node*(int inviteKind)> factory);

// The activity reports a network connection.
bool isNetworkConntect();
