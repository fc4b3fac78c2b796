// One wrapper per method of the Android activity that the game calls, named after the method.
// Each goes through the signature wrappers of AndroidCall.h: when the activity cannot be reached
// nothing happens and the int-returning ones give 0.
#pragma once

#include <string>

// Social network.
void ANDROID_FacebookLogin();
void ANDROID_FacebookLogout();
int ANDROID_IsFacebookAlreadyLogin();  // 1 while a session from an earlier start is live
void ANDROID_FacebookLikeCheck();
void ANDROID_FacebookLikeClick();
void ANDROID_SendRequests();  // asks for the friends list
// kind: 1 level-up, 2 final rank, 3 rank-up, 4 score; friendId "" when nobody is tagged.
void ANDROID_SendPublishFeed(int kind, const std::string& message, const std::string& friendId);
// kind: 1 score, 3 level.
void ANDROID_SendAction(int kind, int value);
void ANDROID_SetWobbletFriendId(const std::string& friendId);
void ANDROID_SendRequestMessageSet(const std::string& message);
void ANDROID_SendRequestSendWobblet();
void ANDROID_SendRequestGiveMeWobblet();
void ANDROID_SendRequestInvite();
void ANDROID_SetFacebookIdAndName(const std::string& id, const std::string& name);
void ANDROID_SetGuestLogin(int guest);  // 1 guest, 0 social
void ANDROID_SetOfflinePlay(int offline);

// Session and figures reported to the activity.
void ANDROID_SetConnect();
void ANDROID_FreeConnect();
void ANDROID_SendLevel(int level);
void ANDROID_SendUseItems(int itemUseCount);
void ANDROID_SendScore(int score);
void ANDROID_SendFriendsCnt(int rows);

// Store, offer walls, ads.
void ANDROID_CoinPurchase(int packIndex);
void ANDROID_TapJoyClick();
void ANDROID_MetapsCheck();
void ANDROID_ShowAdMob();
void ANDROID_HideAdMob();
void ANDROID_ShowAdmobFullScreen();

// Game service.
void ANDROID_CallGoogleGameServiceLogin();
void ANDROID_CallAchieve();
void ANDROID_CallLeaderboard();
void ANDROID_UnlockAchieve(int id);
int ANDROID_IsGameServiceLogin();  // 1 when signed in

// Dialogs.
void ANDROID_CallUpdate();
void ANDROID_ReviewStringSet(const std::string& title, const std::string& message);
void ANDROID_ReviewAlert();
void ANDROID_CallAlert();
void ANDROID_ExitAlert();

// Start-up and settings.
void ANDROID_SetGameVersion(const std::string& version);
void ANDROID_SetCurrentLanguage(const std::string& code);
void ANDROID_SetCurrentLanguageInt(int language);
void ANDROID_SetQuitString(const std::string& text);
void ANDROID_SetPush01Push02(int push01, int push03);
void ANDROID_SetLocalPush(int push02);
void ANDROID_SetTestServer(int on);
int ANDROID_GetTimeOffset();
int ANDROID_GetCurrentLanguage();
int ANDROID_GetNetworkState();  // 0 when there is no network
