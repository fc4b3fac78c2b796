#include "src/state/AppState.h"

#include <cstring>

#include "src/state/ShopView.h"

UserInfo appUserInfo;
UserInfo beforeUserInfo;
UserInfo afterUserInfo;
AppInfo appInfo;
AppRecord appRecord;
int32_t todayBonus[7];

bz::Array* itemList;
bz::Array* wobbletShopList;
bz::Array* coinShopList;
bz::Array* messageList;
bz::Array* rankArray;
bz::Array* rankImageList;

int32_t selectItemSlot;
int32_t currentDashCnt;
uint8_t getScoreReult;
int32_t before_lv_percent;
int32_t shopResultInitState;
uint8_t removeBanner;
uint8_t isFacebookIdEmtpy;
char tempFacebookId[64];
char tempFacebookName[64];
int32_t tempRankCnt;
uint8_t getItemListFlag;
char android_token[1024];
char m_receipt[4096];

namespace {

// Creates the list on first use, empties it afterwards. The lists are retained raw pointers, not
// RefPtr globals: they live until the process ends, and no destructor runs at exit to race the
// static objects of the engine (the autorelease pool) during shutdown.
void resetList(bz::Array*& list) {
  if (list) {
    list->removeAllObjects();
  } else {
    list = bz::Array::create();
    list->retain();
  }
}

}  // namespace

void appStateReset() {
  appUserInfo = UserInfo{};
  beforeUserInfo = UserInfo{};
  afterUserInfo = UserInfo{};
  appRecord = AppRecord{};
  std::memset(todayBonus, 0, sizeof todayBonus);

  // The two ranking lists live inside appInfo: keep them across the wipe.
  bz::Array* ranking = appInfo.ranking_list;
  bz::Array* lastRanking = appInfo.last_ranking_list;
  appInfo = AppInfo{};
  appInfo.ranking_list = ranking;
  appInfo.last_ranking_list = lastRanking;
  appInfo.social_func = -1;
  appInfo.effect_level = 2;
  appInfo.notice_pending = 1;
  appInfo.last_week_rank = -1;

  resetList(itemList);
  resetList(wobbletShopList);
  resetList(coinShopList);
  resetList(messageList);
  resetList(rankArray);
  resetList(rankImageList);
  resetList(appInfo.ranking_list);
  resetList(appInfo.last_ranking_list);

  selectItemSlot = 0;
  currentDashCnt = 0;
  getScoreReult = 0;
  before_lv_percent = 0;
  shopResultInitState = SHOP_VIEW_SHOP;
  removeBanner = 0;
  isFacebookIdEmtpy = 0;
  std::memset(tempFacebookId, 0, sizeof tempFacebookId);
  std::memset(tempFacebookName, 0, sizeof tempFacebookName);
  tempRankCnt = 0;
  getItemListFlag = 0;
  std::memset(android_token, 0, sizeof android_token);
  std::memset(m_receipt, 0, sizeof m_receipt);
}

bool loadingComplete() {
  if (appInfo.isOfflinePlay) return true;
  return appUserInfo.loaded && getItemListFlag;
}

bool isButtonLock() { return appInfo.popup_lock || appInfo.loading_shown; }

std::unordered_map<std::string_view, RankObject*> friendsById() {
  std::unordered_map<std::string_view, RankObject*> byId;
  if (!rankArray) return byId;
  byId.reserve(rankArray->count());
  for (bz::Ref* ref : *rankArray) {
    RankObject* friendObj = static_cast<RankObject*>(ref);
    byId.emplace(friendObj->id, friendObj);  // the first of an id stays
  }
  return byId;
}

RankObject* getSameIdObj(const char* id) {
  if (!rankArray || !id) return nullptr;
  for (bz::Ref* ref : *rankArray) {
    RankObject* friendObj = static_cast<RankObject*>(ref);
    if (std::strcmp(friendObj->id, id) == 0) return friendObj;
  }
  return nullptr;
}
