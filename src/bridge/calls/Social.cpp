/*
 * Turns social actions into activity calls: a function checks the flags in appInfo, builds its
 * text in the current language and hands the result over. Friend requests set their message first
 * and open the dialog last, because the opening call carries no text. The busy flag taken for a
 * wobblet request is released by nativeFacebookRequestFree, when the activity reports back.
 * Switching from a guest account clears the session records before it builds a new hub and starts
 * the log-in.
 */
#include "src/bridge/calls/Social.h"

#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/wrappers/JavaMethods.h"
#include "src/bridge/wrappers/TextFormat.h"
#include "src/state/AppState.h"
#include "src/state/ListObjects.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Text.h"
#include "src/ui/loading/Loading.h"

namespace {
// sendPublishFeed kinds.
constexpr int kFeedLevelUp = 1;
constexpr int kFeedFinalRank = 2;
constexpr int kFeedRankup = 3;
constexpr int kFeedScore = 4;
// sendAction kinds.
constexpr int kActionScore = 1;
constexpr int kActionLevel = 3;

constexpr int kInviteZOrder = 10;

// Record fields may come from outside; never read past them.
template <size_t N>
std::string field(const char (&text)[N]) {
  // strnlen stops at N when the field holds no NUL, so a completely filled field still yields its
  // N characters.
  return std::string(text, strnlen(text, N));
}

std::string playerName() { return field(appInfo.social_name); }

// Friend ids arrive from the ranking answer into fields of at most this size; nothing longer can
// name a friend, so no more is read.
constexpr size_t kFriendIdMax = sizeof(RankingJsonObject::id);
// A null id becomes an empty string, so callers can test it or look it up without a null check.
std::string friendIdText(const char* friendId) {
  return friendId ? std::string(friendId, strnlen(friendId, kFriendIdMax)) : std::string();
}

// Scores and margins are never negative; a negative one reads as 0 rather than as four billion.
uint32_t asCount(int32_t value) { return value < 0 ? 0u : static_cast<uint32_t>(value); }

// The function-local static is built on first use, so a popup module may install its factory even
// during static initialisation.
std::function<bz::Node*(int)>& inviteFactory() {
  static std::function<bz::Node*(int)> factory;
  return factory;
}
}  // namespace

void FB_Login() { ANDROID_FacebookLogin(); }
void FB_Logout() { ANDROID_FacebookLogout(); }
void FB_GetFriends() { ANDROID_SendRequests(); }

void FB_LikeCheck() {
  if (appInfo.guest || appInfo.isOfflinePlay || appInfo.like_checked || !appInfo.social_ready) return;
  ANDROID_FacebookLikeCheck();
}

void FB_PostScore(int32_t score) {
  if (appInfo.guest) return;
  const std::string message =
      textFormat(getText(TEXT_POST_SCORE), {playerName(), std::string(commaprint(asCount(score)))});
  ANDROID_SendPublishFeed(kFeedScore, message, "");
}

void FB_PostFinalRank(int32_t rank) {
  if (appInfo.guest) return;
  ANDROID_SendPublishFeed(kFeedFinalRank,
                          textFormat(getText(TEXT_POST_FINAL_RANK), {playerName(), static_cast<long long>(rank)}), "");
}

void FB_PostLevelUp(int32_t level) {
  if (appInfo.guest) return;
  std::string message = getText(TEXT_POST_CONGRATULATE);
  message += '\n';
  message += textFormat(getText(TEXT_POST_LEVEL), {playerName(), static_cast<long long>(level)});
  ANDROID_SendPublishFeed(kFeedLevelUp, message, "");
}

void FB_PostRankup(int32_t points, const char* friendId) {
  if (appInfo.guest) return;
  const std::string id = friendIdText(friendId);
  const RankObject* friendObj = getSameIdObj(id.c_str());
  const std::string friendName = friendObj ? field(friendObj->name) : std::string();
  // Copied into a string at once, because the next commaprint call overwrites the shared buffer.
  const std::string margin = commaprint(asCount(points));
  const int language = getLanguage();
  // The Korean, Japanese and Chinese sentences name the margin before the friend.
  const bool marginFirst = language == LANGUAGE_KOREAN || language == LANGUAGE_JAPANESE || language == LANGUAGE_CHINESE;
  // The argument order follows the sentence: with a margin of 1500, the second value is "1,500" in
  // the margin-first languages and the friend's name in the others.
  std::string message = marginFirst ? textFormat(getText(TEXT_POST_OVERTAKEN), {playerName(), margin, friendName})
                                    : textFormat(getText(TEXT_POST_OVERTAKEN), {playerName(), friendName, margin});
  message += '\n';
  message += textFormat(getText(TEXT_POST_OVERTAKEN_TAUNT), {friendName});
  ANDROID_SendPublishFeed(kFeedRankup, message, id);
}

void FB_ActivityScore(int32_t score) {
  if (appInfo.guest) return;
  ANDROID_SendAction(kActionScore, score);
}

void FB_ActionLevelUp(int32_t level) {
  if (appInfo.guest) return;
  ANDROID_SendAction(kActionLevel, level);
}

void FB_SendWobbletRequest(const char* friendId) {
  if (appInfo.send_wobblet_busy) return;
  const std::string id = friendIdText(friendId);
  // An empty id names nobody; asking anyway would hold the busy flag until the activity
  // answers a dialog it may never open.
  if (id.empty()) {
    bz::log("FB_SendWobbletRequest: no friend id");
    return;
  }
  // Set before the dialog is requested, so a second press is turned away at the top until
  // nativeFacebookRequestFree clears the flag.
  appInfo.send_wobblet_busy = 1;
  ANDROID_SetWobbletFriendId(id);
  ANDROID_SendRequestMessageSet(getText(TEXT_GIFT_FROM_SUFFIX));
  ANDROID_SendRequestSendWobblet();
}

void FB_SendGiveMeWobblet() {
  if (appInfo.guest) return;
  ANDROID_SendRequestMessageSet(getText(TEXT_ASK_WOBBLET));
  ANDROID_SendRequestGiveMeWobblet();
}

void FB_SendInvite() {
  if (appInfo.guest) return;
  ANDROID_SendRequestMessageSet(getText(TEXT_INVITE_TITLE));
  ANDROID_SendRequestInvite();
}

// Collects the digits from the right, then writes them out in reverse. For 1234567, i runs from 6
// down to 0 and commas follow the digits at i = 6 and i = 3, giving 1,234,567.
const char* commaprint(uint32_t value) {
  // 10 digits and 3 commas at most.
  static char buffer[16];
  char digits[12];
  int count = 0;
  // The body runs before the test so that 0 still produces one digit.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int out = 0;
  for (int i = count - 1; i >= 0; --i) {
    buffer[out++] = digits[i];
    // The i > 0 test keeps a comma from following the last digit, since 0 is also a multiple of 3.
    if (i > 0 && i % 3 == 0) buffer[out++] = ',';
  }
  buffer[out] = '\0';
  return buffer;
}

void guestSaveFileCheck() {
  appInfo.account_check_busy = 0;
  if (appInfo.ranking_list) appInfo.ranking_list->removeAllObjects();
  if (rankArray) rankArray->removeAllObjects();
  appInfo.ranking_loaded = 0;
  appUserInfo.loaded = 0;
  // Cleared so that FB_LikeCheck asks again for the account that logs in next.
  appInfo.like_checked = 0;
  appInfo.page_liked = 0;
  appInfo.isOfflinePlay = 0;
  appInfo.login_done = 0;
  appInfo.guest = 0;
  ANDROID_SetGuestLogin(0);
  sceneReplace(SCENE_KIND_HUB, false);
  // Comes after sceneReplace, which has built the new hub by then, so the overlay is not added to
  // the layer being left.
  loadingAdd();
  FB_Login();
}

void fbPleseLogin(int kind, bz::Node* layer) {
  if (!layer) return;
  if (!inviteFactory()) {
    bz::log("fbPleseLogin: no invite popup yet (kind %d)", kind + 1);
    return;
  }
  // Calls a copy, so a factory that installs another one while it runs does not destroy itself.
  std::function<bz::Node*(int)> factory = inviteFactory();
  if (bz::Node* popup = factory(kind + 1)) layer->addChild(popup, kInviteZOrder);
}

// An empty function uninstalls the popup; fbPleseLogin then only logs.
void setInvitePopupFactory(std::function<bz::Node*(int inviteKind)> factory) { inviteFactory() = std::move(factory); }

bool isNetworkConntect() { return ANDROID_GetNetworkState() != 0; }
