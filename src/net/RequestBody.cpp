/*
 * Builds the JSON object of one request kind and the text that carries it. buildRequestJson writes
 * the members common to all kinds, then a switch adds the kind's own from player state, persisted
 * settings and globals, so those must hold their final values before the request starts. Small
 * helpers supply the player object, the item slots and the bonus-adjusted score. Two kinds also
 * act outside the object: setGame raises a persisted counter, and both setGame and score report a
 * number to the activity.
 */
#include "src/net/RequestBody.h"

#include <algorithm>
#include <climits>

#include "src/bridge/wrappers/AndroidCall.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Text.h"

#ifndef BRIMZO_GAME_VERSION
#error "BRIMZO_GAME_VERSION must be defined by the build"
#endif

namespace {

constexpr int kOsAndroid = 2;

Json::Value usrObject(const char* id, const char* name) {
  Json::Value usr(Json::objectValue);
  usr["id"] = id;
  usr["name"] = name;
  return usr;
}

Json::Value playerUsr() { return usrObject(appInfo.social_id, appInfo.social_name); }

// Slot values count from 1 while free_item_index counts from 0, so a free index of 2 turns slot
// value 3 into 0. The comparison is made in 64 bits so that adding 1 cannot overflow.
int32_t slotValue(int slot) {
  int32_t v = appUserInfo.select_item[slot];
  if (v < 0) return 0;
  // The free item is not charged, so the server must not see it.
  if (appUserInfo.free_item && v == static_cast<int64_t>(appUserInfo.free_item_index) + 1) return 0;
  return v;
}

// Stops at the 32-bit limits instead of wrapping, so a very large stored counter cannot turn
// negative.
int32_t saturatingAdd(int32_t a, int32_t b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// setGame: every item picked for this game (the free one too) counts as used.
void countItemUse() {
  int32_t used = 0;
  for (int32_t slot : appUserInfo.select_item) {
    if (slot > 0) ++used;
  }
  // With 7 stored and slots 2, 0 and 5, two items count as used and the total becomes 9.
  int32_t total = saturatingAdd(persistedInt("itemUseCnt"), used);
  persistedSetInt("itemUseCnt", total);
  persistedFlush();
  ANDROID_CallFuncWithParamInt("sendUseItems", total);
}

}  // namespace

Json::Value itemSlotArray() {
  Json::Value slots(Json::arrayValue);
  for (int i = 0; i < 3; ++i) slots.append(slotValue(i));
  return slots;
}

// Score 1250 with bonus 15 gives 1250 + 18750 / 100 = 1437. The product of two 32-bit values fits
// in 64 bits, so only the final result needs clamping.
int32_t reportedScore(int32_t score, int32_t bonusPercent) {
  int64_t s = score;
  int64_t reported = s + s * bonusPercent / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(reported, INT32_MIN, INT32_MAX));
}

Json::Value buildRequestJson(PacketType type) {
  Json::Value o(Json::objectValue);
  // The two guest kinds go out as platform 0 even before appInfo.guest is set, which happens when
  // the guest login's answer is handled.
  bool guestPlatform = appInfo.guest || type == PacketType_guestLogin || type == PacketType_guestCheck;
  o["platform_id"] = guestPlatform ? 0 : 1;
  o["os"] = kOsAndroid;
  o["pgm_ver"] = BRIMZO_GAME_VERSION;
  o["locale"] = getText(TEXT_LANGUAGE_CODE);
  o["time_offset"] = appInfo.time_offset;
  o["uuid"] = appUserInfo.uuid;

  switch (type) {
    case PacketType_fbDataInfo: {
      o["usr"] = playerUsr();
      Json::Value friends(Json::arrayValue);
      // Without a list an empty "friends" array is still sent. The cast is unchecked, so rankArray
      // must hold nothing but RankObject entries.
      if (rankArray) {
        for (bz::Ref* ref : *rankArray) {
          const RankObject* f = static_cast<const RankObject*>(ref);
          friends.append(usrObject(f->id, f->name));
        }
      }
      o["friends"] = friends;
      break;
    }
    case PacketType_dataInfo:
      o["mac_address"] = appInfo.mac_hash;
      o["usr"] = playerUsr();
      o["guest_id"] = persistedText("brimzoID");
      o["push_1"] = persistedInt("push01");
      o["push_2"] = persistedInt("push03");
      // The member is left out, not sent empty, while there is no token.
      if (android_token[0]) o["device"] = android_token;
      break;
    case PacketType_setGame:
      o["usr"] = playerUsr();
      o["item_type"] = 1;
      o["item_code"] = itemSlotArray();
      // Building this body has a lasting effect: building it twice for one game would count the
      // same items twice.
      countItemUse();
      break;
    case PacketType_score: {
      o["usr"] = playerUsr();
      o["item_type"] = 1;
      o["item_code"] = itemSlotArray();
      // The bonus is the one the setGame answer stored in beforeUserInfo, so a later change of
      // appUserInfo.bonus does not alter the score of a game already started.
      int32_t score = reportedScore(persistedInt("currentscore"), beforeUserInfo.bonus);
      o["score"] = score;
      o["dash_cnt"] = currentDashCnt;
      ANDROID_CallFuncWithParamInt("sendScore", score);
      break;
    }
    case PacketType_sendLife:
      o["usr"] = playerUsr();
      o["friends_id"] = appUserInfo.life_friend_id;
      break;
    case PacketType_getMessage:
      o["usr"] = playerUsr();
      o["seq"] = appUserInfo.msg_seq;
      break;
    case PacketType_receipt:
      o["usr"] = playerUsr();
      o["receipt_flag"] = 1;
      o["product_id"] = persistedText("product_id");
      o["receipt"] = m_receipt;
      break;
    case PacketType_buyLifeShop:
      o["usr"] = playerUsr();
      o["item_type"] = 2;
      o["item_code"] = selectItemSlot;
      break;
    case PacketType_notice:
      break;
    case PacketType_fbSocial:
      o["usr"] = playerUsr();
      o["func"] = appInfo.social_func;
      o["coin"] = appInfo.social_coin;
      break;
    case PacketType_guestLogin:
      o["guest_id"] = persistedText("brimzoID");
      break;
    case PacketType_guestCheck:
      o["mac_address"] = appInfo.mac_hash;
      break;
    case PacketType_fbCheck:
      o["usr"] = usrObject(tempFacebookId, tempFacebookName);
      break;
    case PacketType_rank:
    case PacketType_getMessageList:
    case PacketType_record:
    case PacketType_appoday:
      o["usr"] = playerUsr();
      break;
    case PacketType_unknown:
      break;
  }
  return o;
}

std::string requestBodyText(const Json::Value& object) {
  // The server parses exactly this layout; the writer is deprecated upstream but its output is
  // the format, so it stays.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Json::StyledWriter writer;
  std::string text = writer.write(object);
#pragma GCC diagnostic pop
  return "data=" + text;
}
