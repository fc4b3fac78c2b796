#include "src/bridge/entry/NativeEntry.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/AppDelegate.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Social.h"
#include "src/bridge/pictures/RemotePictures.h"
#include "src/net/NetHooks.h"
#include "src/net/NetworkManager.h"
#include "src/play/scene/GameScene.h"
#include "src/scenes/hub/RankingScene.h"
#include "src/scenes/shopresult/ShopResultScene.h"
#include "src/scenes/title/TitleScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Achievement.h"
#include "src/ui/loading/Loading.h"

namespace {

constexpr size_t kMaxProductId = 255;

// Text for a fixed field where a cut value would be a wrong value rather than a shorter one:
// copied whole, or refused (the field is emptied) with a log line naming only the field.
template <size_t N>
void wholeTextCopy(char (&field)[N], std::string_view text, const char* what) {
  const std::string_view untilNul = text.substr(0, text.find('\0'));
  if (untilNul.size() >= N) {
    bz::log("%s of %zu bytes does not fit in %zu: refused", what, untilNul.size(), N - 1);
    field[0] = '\0';
    return;
  }
  boundedTextCopy(field, untilNul);
}

// A NUL-terminated copy for the list objects' create functions (Java text may hold NULs).
std::string cText(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

bool sceneRunning() { return bz::Director::getInstance()->getRunningScene() != nullptr; }

// The main layer of scene kind `kind` as a T, while that kind is current: the running scene's
// layer under the kind's tag, or, while the new scene is still on its way in (a replace waits for
// the next frame, a fade for its end), the layer initialised last.
template <typename T>
T* currentSceneLayerAs(int kind) {
  if (appInfo.scene_type != kind) return nullptr;
  if (T* layer = dynamic_cast<T*>(runningSceneLayer())) return layer;
  return dynamic_cast<T*>(sceneLayerCurrent());
}

// Each scene returns to the title through its own routine, which knows whether it is already
// leaving; a layer of another class (or none) gets a plain replace.
template <typename T>
void replaceTitleOf(int kind) {
  if (T* layer = currentSceneLayerAs<T>(kind)) {
    layer->replaceTitle();
  } else {
    sceneReplace(SCENE_KIND_TITLE, false);
  }
}

}  // namespace

// ---------------------------------------------------------------- account and social network

void sceneReturnToTitle() {
  switch (appInfo.scene_type) {
    case SCENE_KIND_PLAY:
      replaceTitleOf<GameScene>(SCENE_KIND_PLAY);
      break;
    case SCENE_KIND_HUB:
      replaceTitleOf<RankingScene>(SCENE_KIND_HUB);
      break;
    case SCENE_KIND_SHOP_RESULT:
      replaceTitleOf<ShopResultScene>(SCENE_KIND_SHOP_RESULT);
      break;
    case SCENE_KIND_TITLE:
      replaceTitleOf<TitleScene>(SCENE_KIND_TITLE);
      break;
    default:
      break;
  }
}

void nativeSetFacebookInfo(std::string_view id, std::string_view name) {
  // Ready only with an id: a refused or empty one would send requests for nobody.
  wholeTextCopy(appInfo.social_id, id, "social id");
  boundedTextCopy(appInfo.social_name, name);
  appInfo.social_ready = appInfo.social_id[0] != '\0';
}

void nativeSetFacebookCandidate(std::string_view id, std::string_view name) {
  wholeTextCopy(tempFacebookId, id, "candidate social id");
  boundedTextCopy(tempFacebookName, name);
}

void nativeSetFacebookError() {
  loadingRemove();
  appInfo.social_login_failed = 1;
  sceneReturnToTitle();
}

void nativeReplaceTitle() {
  isFacebookIdEmtpy = 1;
  loadingRemove();
  sceneReturnToTitle();
}

void nativeSetGuestId(std::string_view id) {
  char copy[sizeof appInfo.social_id];
  wholeTextCopy(copy, id, "guest id");
  if (copy[0] == '\0' && !id.empty()) return;  // refused: keep the stored one
  setGuestId(copy);
}

void nativeSetMacAddress(std::string_view hash) { wholeTextCopy(appInfo.mac_hash, hash, "device hash"); }

void nativeSetToken(std::string_view token) { wholeTextCopy(android_token, token, "push token"); }

void nativeFacebookLikeChek(int liked) {
  if (liked != 0) {
    achieveSet(ACHIEVE_LIKE_PAGE);
    appInfo.like_checked = 1;
    appInfo.page_liked = 1;
  } else {
    appInfo.page_liked = 0;
  }
}

void nativeFacebookRequestFree() {
  appInfo.send_wobblet_busy = 0;
  appInfo.wobblet_request_sent = 0;
}

void nativeFacebookPostOk() {
  appInfo.post_ok = 1;
  appInfo.post_shown = 0;
}

void nativeOnCreate(int loggedIn) {
  if (!sceneRunning()) return;
  if (loggedIn == 1) {
    sceneReplace(SCENE_KIND_HUB, false);
    FB_Login();
  } else {
    sceneReplace(SCENE_KIND_TITLE, false);
  }
}

// ---------------------------------------------------------------- friends and rankings

void nativeSetRankInfo(std::string_view id, std::string_view name, std::string_view picture) {
  if (!rankArray) return;
  // A cut address would fetch some other picture: the friend keeps the placeholder instead.
  std::string address = cText(picture);
  if (address.size() >= sizeof RankObject::picture) {
    bz::log("friend picture address of %zu bytes refused", address.size());
    address.clear();
  }
  rankArray->addObject(RankObject::create(nullptr, cText(id).c_str(), cText(name).c_str(), address.c_str()));
}

void nativeRankReset() {
  if (appInfo.ranking_list) appInfo.ranking_list->removeAllObjects();
  if (rankImageList) rankImageList->removeAllObjects();
}

void nativeRankSet(std::string_view id, int width, int height, const uint8_t* pixels, size_t available,
                   std::string_view name) {
  if (!rankImageList) return;
  rankImageList->addObject(
      RankingImageObject::create(cText(id).c_str(), pixels, available, width, height, cText(name).c_str()));
}

void nativeLastRankReset() {
  if (appInfo.last_ranking_list) appInfo.last_ranking_list->removeAllObjects();
  appUserInfo.last_rank_loaded = 1;
  appInfo.last_week_rank = -1;
  tempRankCnt = 1;
}

void nativeLastRankSet(std::string_view id, int lv, int score, int remainLifeSendTime) {
  const std::string rowId = cText(id);
  if (appInfo.last_ranking_list) {
    appInfo.last_ranking_list->addObject(
        RankingJsonObject::create(rowId.c_str(), lv, score, nullptr, remainLifeSendTime));
  }
  // An empty id is nobody, even before the player's own id has arrived.
  if (!rowId.empty() && rowId == appInfo.social_id) appInfo.last_week_rank = tempRankCnt;
  ++tempRankCnt;
}

void nativeLastMyRankSet() {
  if (appInfo.last_week_rank == -1) appInfo.last_week_rank = tempRankCnt;
}

// ---------------------------------------------------------------- player figures

void nativeAppUserInfoSet(int lv, int expPercent, int bonus, int coin, int life, int hiScore) {
  appUserInfo.lv = lv;
  appUserInfo.exp_percent = expPercent;
  appUserInfo.bonus = bonus;
  appUserInfo.coin = coin;
  appUserInfo.life = life;
  appUserInfo.hi_score = hiScore;
  appUserInfo.loaded = 1;
  afterUserInfo.hi_score = hiScore;
  levelTutorialSkip(lv, true);
}

void nativeBeforeUserInfoSet(int lv, int expPercent, int bonus, int coin, int life, int hiScore, int rank) {
  beforeUserInfo.lv = lv;
  beforeUserInfo.exp_percent = expPercent;
  beforeUserInfo.bonus = bonus;
  beforeUserInfo.coin = coin;
  beforeUserInfo.life = life;
  beforeUserInfo.hi_score = hiScore;
  beforeUserInfo.rank = rank;
}

void nativeAfterUserInfoSet(int lv, int bonus, int bfExp, int exp, int gameReward, int lvReward, int rank) {
  afterUserInfo.lv = lv;
  afterUserInfo.bonus = bonus;
  afterUserInfo.bf_exp = bfExp;
  afterUserInfo.exp = exp;
  afterUserInfo.game_reward = gameReward;
  afterUserInfo.lv_reward = lvReward;
  afterUserInfo.rank = rank;
  appUserInfo.exp = exp;
}

void nativeSetRecord(int hiDash, int highScore, int avgScore, int totalPlayCnt, const int itemPlayCnt[6]) {
  appRecord.hi_dash = hiDash;
  appRecord.high_score = highScore;
  appRecord.avg_score = avgScore;
  appRecord.total_play_cnt = totalPlayCnt;
  for (int i = 0; i < 6; ++i) appRecord.item_play_cnt[i] = itemPlayCnt ? itemPlayCnt[i] : 0;
}

void nativeTimeInfoSet(int remainLifeSec, int remainNextRankSec, int remainDueSec) {
  appUserInfo.remain_life_sec = remainLifeSec;
  appUserInfo.remain_next_rank_sec = remainNextRankSec;
  appUserInfo.remain_due_sec = remainDueSec;
  appUserInfo.ticket_active = remainDueSec > 0;
  appInfo.life_timer = 0;
  appInfo.rank_timer = 0;
  appInfo.ticket_timer = 0;
}

void nativeDayRewardSet(int coin, int day, const int bonus[7]) {
  appUserInfo.day_reward_coin = coin;
  appUserInfo.day_reward_day = day;
  for (int i = 0; i < 7; ++i) todayBonus[i] = bonus ? bonus[i] : 0;
  if (coin <= 0) return;
  if (RankingScene* hub = currentSceneLayerAs<RankingScene>(SCENE_KIND_HUB)) {
    hub->drawDayRewardAndroid();
  } else if (NetworkCallbackTarget* other = sceneTargetForKind(SCENE_KIND_HUB)) {
    other->drawDayReward();
  }
}

void nativeMessageCntSet(int msgCnt) {
  appUserInfo.msg_cnt = msgCnt;
  if (RankingScene* hub = currentSceneLayerAs<RankingScene>(SCENE_KIND_HUB)) {
    hub->drawMailCountAndroid();
  } else if (NetworkCallbackTarget* other = sceneTargetForKind(SCENE_KIND_HUB)) {
    other->drawMailCount();
  }
}

void nativeInappSet(int inappYn) {
  appInfo.inapp_yn = inappYn;
  appInfo.inapp_known = 1;
}

// ---------------------------------------------------------------- mailbox

void nativeMessageReset() {
  if (messageList) messageList->removeAllObjects();
}

void nativeMessageSet(std::string_view senderId, std::string_view senderName, int seq, int coin, int life) {
  if (!messageList) return;
  messageList->addObject(MessageObject::create(seq, cText(senderName).c_str(), cText(senderId).c_str(), coin, life, 0));
}

// ---------------------------------------------------------------- store, rewards, requests

void nativeSetReceipt(std::string_view receipt) {
  // A cut receipt could never be verified; an empty one is simply not sent on.
  wholeTextCopy(m_receipt, receipt, "store receipt");
}

void nativeSetProductId(std::string_view productId) {
  // The receipt request names the product bought: a cut id would name another one (or none), so
  // an id that does not fit is refused and the stored one is emptied rather than left stale.
  std::string id = cText(productId);
  if (id.size() > kMaxProductId) {
    bz::log("product id of %zu bytes refused", id.size());
    id.clear();
  }
  persistedSetText("product_id", id);
  persistedFlush();
}

void nativePacketSetTapJoy(int func, int coin) {
  appInfo.social_func = func;
  appInfo.social_coin = coin;
}

void nativePacketRequest(int kind) {
  if (!isSendablePacketType(kind)) {
    bz::log("nativePacketRequest: no request kind %d", kind);
    return;
  }
  packetRequest(static_cast<PacketType>(kind));
}

// ---------------------------------------------------------------- lifecycle, keys, overlay

void nativeInit(int width, int height) { appSurfaceCreated(width, height); }

void nativeOnPause() { AppDelegate::shared().applicationDidEnterBackground(); }

void nativeOnResume() {
  if (appHasSurface()) AppDelegate::shared().applicationWillEnterForeground();
}

void nativeSetNotResume(int value) { appInfo.not_resume = static_cast<uint32_t>(value); }

void nativeKeyDownPower() { appGamePauseIfAllowed(); }

void nativeLoadingAdd() { loadingAdd(); }

void nativeLoadingRemove() {
  loadingRemove();
  sceneReplace(SCENE_KIND_TITLE, false);
}

void nativeGetBitmap(int width, int height, const uint8_t* pixels, size_t available) {
  bitmapQuorpSet(width, height, pixels, available);
}
