/*
 * Gives each request to the activity its own typed function, which pairs a fixed Java method name
 * with the AndroidCall helper whose signature fits the arguments. The names are plain strings and
 * the signature follows from the helper chosen, so the compiler cannot check either against the
 * Java class; a rename or a changed parameter must be made on both sides together. Nothing is
 * stored here, and the void functions do not tell the caller whether the activity was reached.
 */
#include "src/bridge/wrappers/JavaMethods.h"

#include "src/bridge/wrappers/AndroidCall.h"

void ANDROID_FacebookLogin() { ANDROID_CallFunc("facebookLogin"); }
void ANDROID_FacebookLogout() { ANDROID_CallFunc("facebookLogout"); }
// As with the other int getters here, 0 is also the answer when the activity cannot be reached, so
// it cannot be read as a definite no.
int ANDROID_IsFacebookAlreadyLogin() { return ANDROID_GetIntFlag("isFacebookAlreadyLogin"); }
void ANDROID_FacebookLikeCheck() { ANDROID_CallFunc("facebookLikeCheck"); }
void ANDROID_FacebookLikeClick() { ANDROID_CallFunc("facebookLikeClick"); }
void ANDROID_SendRequests() { ANDROID_CallFunc("sendRequests"); }
// The argument types pick the overload taking an int and two strings. Java receives them in this
// order, and swapping the two texts would still compile.
void ANDROID_SendPublishFeed(int kind, const std::string& message, const std::string& friendId) {
  ANDROID_CallFuncWithParams("sendPublishFeed", kind, message, friendId);
}
// Two ints select the other overload, with signature (II)V.
void ANDROID_SendAction(int kind, int value) { ANDROID_CallFuncWithParams("sendAction", kind, value); }
void ANDROID_SetWobbletFriendId(const std::string& friendId) {
  ANDROID_CallFuncWithParamString("setWobbletFriendId", friendId);
}
void ANDROID_SendRequestMessageSet(const std::string& message) {
  ANDROID_CallFuncWithParamString("sendRequestMessageSet", message);
}
void ANDROID_SendRequestSendWobblet() { ANDROID_CallFunc("sendRequestSendWobblet"); }
void ANDROID_SendRequestGiveMeWobblet() { ANDROID_CallFunc("sendRequestGiveMeWobblet"); }
void ANDROID_SendRequestInvite() { ANDROID_CallFunc("sendRequestInvite"); }
// Each text is cut on its own: a 5000-byte name arrives with at most 4096 bytes while a short id
// stays whole.
void ANDROID_SetFacebookIdAndName(const std::string& id, const std::string& name) {
  ANDROID_CallFuncWithParamString2("setFacebookIdAndName", id, name);
}
// Flags travel as plain ints and are not reduced to 0 or 1, so a 2 arrives in Java as 2.
void ANDROID_SetGuestLogin(int guest) { ANDROID_CallFuncWithParamInt("setGuestLogin", guest); }
void ANDROID_SetOfflinePlay(int offline) { ANDROID_CallFuncWithParamInt("setOfflinePlay", offline); }
void ANDROID_SetConnect() { ANDROID_CallFunc("setConnect"); }
void ANDROID_FreeConnect() { ANDROID_CallFunc("freeConnect"); }
void ANDROID_SendLevel(int level) { ANDROID_CallFuncWithParamInt("sendLevel", level); }
void ANDROID_SendUseItems(int itemUseCount) { ANDROID_CallFuncWithParamInt("sendUseItems", itemUseCount); }
void ANDROID_SendScore(int score) { ANDROID_CallFuncWithParamInt("sendScore", score); }
void ANDROID_SendFriendsCnt(int rows) { ANDROID_CallFuncWithParamInt("sendFriendsCnt", rows); }
// The index is forwarded without a range check here.
void ANDROID_CoinPurchase(int packIndex) { ANDROID_CallFuncWithParamInt("coinPurchase", packIndex); }
void ANDROID_TapJoyClick() { ANDROID_CallFunc("tapJoyClick"); }
void ANDROID_MetapsCheck() { ANDROID_CallFunc("metapsCheck"); }
void ANDROID_ShowAdMob() { ANDROID_CallFunc("showAdMob"); }
void ANDROID_HideAdMob() { ANDROID_CallFunc("hideAdMob"); }
void ANDROID_ShowAdmobFullScreen() { ANDROID_CallFunc("showAdmobFullScreen"); }
void ANDROID_CallGoogleGameServiceLogin() { ANDROID_CallFunc("callGoogleGameServiceLogin"); }
void ANDROID_CallAchieve() { ANDROID_CallFunc("callAchieve"); }
void ANDROID_CallLeaderboard() { ANDROID_CallFunc("callLeaderboard"); }
void ANDROID_UnlockAchieve(int id) { ANDROID_CallFuncWithParamInt("unlockAchieve", id); }
int ANDROID_IsGameServiceLogin() { return ANDROID_GetIntFlag("isGameServiceLogin"); }
void ANDROID_CallUpdate() { ANDROID_CallFunc("callUpdate"); }
void ANDROID_ReviewStringSet(const std::string& title, const std::string& message) {
  ANDROID_CallFuncWithParamString2("reviewStringSet", title, message);
}
void ANDROID_ReviewAlert() { ANDROID_CallFunc("reviewAlert"); }
void ANDROID_CallAlert() { ANDROID_CallFunc("callAlert"); }
void ANDROID_ExitAlert() { ANDROID_CallFunc("exitAlert"); }
void ANDROID_SetGameVersion(const std::string& version) { ANDROID_CallFuncWithParamString("setGameVersion", version); }
// The text code and the int below go to different Java methods; setting one does not set the
// other.
void ANDROID_SetCurrentLanguage(const std::string& code) {
  ANDROID_CallFuncWithParamString("setCurrentLanguage", code);
}
void ANDROID_SetCurrentLanguageInt(int language) { ANDROID_CallFuncWithParamInt("setCurrentLanguageInt", language); }
void ANDROID_SetQuitString(const std::string& text) { ANDROID_CallFuncWithParamString("setQuitString", text); }
// The second value is push03, although the Java method's name ends in Push02; push02 goes through
// ANDROID_SetLocalPush.
void ANDROID_SetPush01Push02(int push01, int push03) { ANDROID_CallFuncWithParams("setPush01Push02", push01, push03); }
void ANDROID_SetLocalPush(int push02) { ANDROID_CallFuncWithParamInt("setLocalPush", push02); }
void ANDROID_SetTestServer(int on) { ANDROID_CallFuncWithParamInt("setTestServer", on); }
// An offset of 0 looks the same as an activity that was not reached.
int ANDROID_GetTimeOffset() { return ANDROID_GetIntFlag("getTimeOffset"); }
int ANDROID_GetCurrentLanguage() { return ANDROID_GetIntFlag("getCurrentLanguage"); }
int ANDROID_GetNetworkState() { return ANDROID_GetIntFlag("getNetworkState"); }
