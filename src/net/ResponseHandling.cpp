// Answer handling: the common blocks in their fixed order, then the step of the answer's kind.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "src/bridge/wrappers/AndroidCall.h"
#include "src/net/NetHooks.h"
#include "src/net/NetInternal.h"
#include "src/net/NetworkManager.h"
#include "src/net/ServerAddress.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"
#include "src/state/JsonRead.h"
#include "src/state/ListObjects.h"
#include "src/state/PersistedKeys.h"
#include "src/state/TextCopy.h"
#include "src/ui/base/Text.h"

namespace {

// Compared both with appInfo.social_func, which the fbSocial request sends as "func", and with the
// FUNC number that comes back.
constexpr int kFuncNoAlert = 3;
constexpr int kFuncFreeCoins = 5;
constexpr int kVersionTestServer = 5;
constexpr int kFbCheckPopupZOrder = 10;
// Our answers are three levels deep; anything far deeper is refused before it can exhaust the
// parser's stack.
constexpr int kParseDepthLimit = 64;

// One shared null value lets block() return a reference even when the member is missing. A missing
// block and an explicit JSON null therefore look the same to the callers, which test isNull().
const Json::Value& absent() {
  static const Json::Value none;
  return none;
}

// The block `key` of the answer, or null when the answer has none (or is not an object).
const Json::Value& block(const Json::Value& root, const char* key) {
  const Json::Value* v = jsonMember(root, key);
  return v ? *v : absent();
}

void logIgnored(const char* name) { bz::log("net: answer block %s ignored (wrong type)", name); }

// Reads the members of one object and remembers whether every one had its listed type, so a
// block is applied whole or not at all.
class Fields {
 public:
  // Keeps a reference to the object, so a Fields must not outlive the answer it reads. Anything
  // but a JSON object starts out as failed.
  explicit Fields(const Json::Value& object) : object_(object), ok_(object.isObject()) {}
  int32_t num(const char* key) {
    int32_t v = 0;
    // The read stands left of the && so that it still runs after an earlier failure; ok_ can go
    // from true to false but never back.
    ok_ = jsonReadInt(object_, key, v) && ok_;
    return v;
  }
  std::string text(const char* key) {
    std::string v;
    ok_ = jsonReadText(object_, key, v) && ok_;
    return v;
  }
  bool ok() const { return ok_; }

 private:
  const Json::Value& object_;
  bool ok_;
};

// Reads every element of an array block with `read`; false (and logged) when the block is not an
// array or any element is malformed, so positions in a list never shift over a dropped row.
template <typename Row, typename Read>
bool readRows(const Json::Value& b, const char* name, std::vector<Row>& rows, Read read) {
  // On failure `rows` may already hold the elements before the bad one, so callers must discard it
  // when the result is false.
  if (!b.isArray()) {
    logIgnored(name);
    return false;
  }
  rows.reserve(b.size());
  for (const Json::Value& element : b) {
    Fields f(element);
    Row row = read(f);
    if (!f.ok()) {
      logIgnored(name);
      return false;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

struct RankRow {
  std::string id;
  int32_t lv, score, remainLifeSendTime;
};

RankRow readRankRow(Fields& f) {
  RankRow r;
  r.id = f.text("id");
  r.lv = f.num("lv");
  r.score = f.num("score");
  r.remainLifeSendTime = f.num("remain_life_send_time");
  return r;
}

// The numbers have no initial values: use them after readUser returned true, or start from
// UserBlock{}, which zeroes them.
struct UserBlock {
  int32_t lv, minExp, maxExp, exp, coin, hiScore, life, bonus, inappYn;
  std::string guestId;
};

// USR as the kind reads it; false when absent or malformed.
bool readUser(const Json::Value& b, PacketType type, UserBlock& u) {
  if (b.isNull()) return false;
  Fields f(b);
  u.lv = f.num("lv");
  u.minExp = f.num("min_exp");
  u.maxExp = f.num("max_exp");
  u.exp = f.num("exp");
  u.coin = f.num("coin");
  u.hiScore = f.num("hi_score");
  u.life = f.num("life");
  u.bonus = f.num("bonus");
  u.inappYn = f.num("inapp_yn");
  // The id is demanded of a dataInfo answer alone; asking for it elsewhere could reject a USR
  // block that is complete for its own kind.
  if (type == PacketType_dataInfo) u.guestId = f.text("guest_id");
  if (!f.ok()) logIgnored("USR");
  return f.ok();
}

// Progress inside the level; 64-bit so that no bound the server sends can overflow it.
int32_t expPercent(int32_t minExp, int32_t maxExp, int32_t exp) {
  // Equal bounds would divide by zero and count as a full level. With bounds 100 and 300, exp 150
  // gives 50 * 100 / 200 = 25. An exp outside the bounds gives a value below 0 or above 100, since
  // the clamp covers just the 32-bit range.
  if (minExp == maxExp) return 100;
  int64_t p = (static_cast<int64_t>(exp) - minExp) * 100 / (static_cast<int64_t>(maxExp) - minExp);
  return static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

// An id as a 64-byte id field holds it.
std::string idField(const std::string& id) {
  char buf[64];
  boundedTextCopy(buf, id);
  return buf;
}

// Does nothing unless `kind` is the running scene and its layer takes callbacks, so callers can
// name several kinds in a row.
void callScene(int kind, int packetType, int state) {
  if (NetworkCallbackTarget* t = sceneTargetForKind(kind)) t->callfunc_network(packetType, state);
}

// The hub or the item shop, whichever runs, hears about the answer.
void callHubOrShop(int packetType, int state) {
  callScene(kSceneKindHub, packetType, state);
  callScene(kSceneKindShop, packetType, state);
}

void loadingAdd() {
  // A hook may have been set to an empty function, and calling that would throw.
  if (netHooks().loadingAdd) netHooks().loadingAdd();
}

// Parses the answer. Exceptions stop here (the parser throws past its depth limit). A body that
// is not valid JSON applies no blocks: half an answer would zero whatever was cut off.
Json::Value parseAnswer(const std::string& text) {
  // Built on the first answer and reused afterwards. The shared reader relies on answers being
  // handled on the main thread.
  static std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kParseDepthLimit;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  Json::Value root;
  std::string errors;
  bool ok = false;
  try {
    ok = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    bz::log("net: answer is not valid JSON; no blocks applied");
    // With a null root each block reads as absent, yet callbackNetwork still runs the step of the
    // kind, so the busy flags of setGame and score are released.
    return Json::Value();
  }
  return root;
}

// --- Common blocks ------------------------------------------------------------------------------

void applyRecode(const Json::Value& b) {
  if (b.isNull()) return;
  Fields f(b);
  // All four numbers are read before any is stored, so a bad member leaves the old record whole.
  int32_t hiDash = f.num("hi_dash"), hiScore = f.num("hi_score"), avg = f.num("avg_score"),
          total = f.num("total_play_cnt");
  if (!f.ok()) return logIgnored("RECODE");
  appRecord.high_score = hiScore;
  appRecord.avg_score = avg;
  appRecord.hi_dash = hiDash;
  appRecord.total_play_cnt = total;
}

void applyItemRecode(const Json::Value& b) {
  if (b.isNull()) return;
  struct Row {
    int32_t code, total;
  };
  std::vector<Row> rows;
  if (!readRows(b, "ITEM_RECODE", rows, [](Fields& f) { return Row{f.num("item_code"), f.num("total_play_cnt")}; })) {
    return;
  }
  // The block replaces the whole table: a code that the answer does not list goes back to 0, and
  // an empty array clears all of them.
  std::fill(std::begin(appRecord.item_play_cnt), std::end(appRecord.item_play_cnt), 0);
  for (const Row& r : rows) {
    // Codes 1 to 6 map to indexes 0 to 5; any other code is skipped so that it cannot write
    // outside that range.
    if (r.code >= 1 && r.code <= 6) appRecord.item_play_cnt[r.code - 1] = r.total;
  }
}

void applyLastRank(const Json::Value& b) {
  if (b.isNull()) return;
  std::vector<RankRow> rows;
  if (!readRows(b, "LAST_RANK", rows, readRankRow)) return;
  if (appInfo.last_ranking_list) appInfo.last_ranking_list->removeAllObjects();
  // Set for an empty list too: it says that an answer was applied, not that there are rows.
  appUserInfo.last_rank_loaded = 1;
  const std::string self = appInfo.social_id;
  for (size_t i = 0; i < rows.size(); ++i) {
    const RankRow& r = rows[i];
    if (appInfo.last_ranking_list) {
      appInfo.last_ranking_list->addObject(
          RankingJsonObject::create(r.id.c_str(), r.lv, r.score, nullptr, r.remainLifeSendTime));
    }
    // The rank is the position in the server's order, so a match at index 2 gives 3. When the
    // player is not in the list, last_week_rank keeps its earlier value, unlike the rank in
    // setRank.
    if (r.id == self) appInfo.last_week_rank = static_cast<int32_t>(std::min<size_t>(i + 1, INT32_MAX));
  }
}

// REWARD; returns whether it applied (its state then becomes the answer state).
bool applyReward(const Json::Value& b, PacketType type, int& state) {
  if (b.isNull()) return false;
  Fields f(b);
  int32_t s = f.num("state");
  int32_t bfExp = 0, bonus = 0, exp = 0, lv = 0, gameReward = 0, lvReward = 0;
  // Outside a score answer the block needs no more than its state, so the progress members are
  // neither read nor required there.
  if (type == PacketType_score) {
    bfExp = f.num("bf_exp");
    bonus = f.num("bonus");
    exp = f.num("exp");
    lv = f.num("lv");
    gameReward = f.num("game_reward");
    lvReward = f.num("lv_reward");
  }
  if (!f.ok()) {
    logIgnored("REWARD");
    return false;
  }
  if (type == PacketType_score) {
    appInfo.score_busy = 0;
    afterUserInfo.bf_exp = bfExp;
    afterUserInfo.bonus = bonus;
    afterUserInfo.exp = exp;
    afterUserInfo.lv = lv;
    afterUserInfo.game_reward = gameReward;
    afterUserInfo.lv_reward = lvReward;
    // setUser stores experience only as a percentage. The raw figure is kept here, and the next
    // setGame answer copies it into beforeUserInfo.
    appUserInfo.exp = exp;
  }
  state = s;
  return true;
}

bool applyResult(const Json::Value& b, int& state) {
  if (b.isNull()) return false;
  Fields f(b);
  int32_t s = f.num("state");
  if (!f.ok()) {
    logIgnored("RESULT");
    return false;
  }
  // Runs after applyReward, so when an answer carries both blocks the state of RESULT is the one
  // passed on.
  state = s;
  return true;
}

void applyDailyReward(const Json::Value& b) {
  if (b.isNull()) return;
  if (!b.isArray()) return logIgnored("DT_DAILY_REWARD");
  // Collected here first so that a bad element leaves todayBonus untouched. Elements past the
  // seventh are ignored, and with fewer than seven the remaining days keep their old amounts.
  int32_t coins[7] = {};
  Json::ArrayIndex n = std::min<Json::ArrayIndex>(b.size(), 7);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    Fields f(b[i]);
    coins[i] = f.num("coin");
    if (!f.ok()) return logIgnored("DT_DAILY_REWARD");
  }
  for (Json::ArrayIndex i = 0; i < n; ++i) todayBonus[i] = coins[i];
}

void applyDayReward(const Json::Value& b) {
  if (b.isNull()) return;
  Fields f(b);
  int32_t coin = f.num("coin"), day = f.num("day");
  if (!f.ok()) return logIgnored("DAY_REWARD");
  appUserInfo.day_reward_coin = coin;
  appUserInfo.day_reward_day = day;
  // Amount and day are stored in any scene, but the text is made and drawn only for a positive
  // amount while the hub runs.
  if (coin > 0 && appInfo.scene_type == kSceneKindHub) {
    boundedTextCopy(appInfo.day_reward_text, net_internal::textWithNumber(TEXT_DAY_REWARD, coin));
    if (NetworkCallbackTarget* hub = sceneTargetForKind(kSceneKindHub)) hub->drawDayReward();
  }
}

void applyMsgCnt(const Json::Value& b) {
  if (b.isNull()) return;
  Fields f(b);
  int32_t count = f.num("msg_cnt");
  if (!f.ok()) return logIgnored("MSG_CNT");
  appUserInfo.msg_cnt = count;
  // Outside the hub the target is null and nothing is drawn, but the count stays stored.
  if (NetworkCallbackTarget* hub = sceneTargetForKind(kSceneKindHub)) hub->drawMailCount();
}

void applyMessages(const Json::Value& b) {
  if (b.isNull()) return;
  struct Row {
    std::string senderName, senderId;
    int32_t seq, coin, life, remainSec;
  };
  std::vector<Row> rows;
  bool ok = readRows(b, "MSG", rows, [](Fields& f) {
    Row r;
    r.senderName = f.text("sender_name");
    r.senderId = f.text("sender_id");
    r.seq = f.num("seq");
    r.coin = f.num("coin");
    r.life = f.num("life");
    r.remainSec = f.num("remain_sec");
    return r;
  });
  if (!ok || !messageList) return;
  // The old messages go only after every new row was read successfully, so a malformed block
  // leaves the list as it was.
  messageList->removeAllObjects();
  for (const Row& r : rows) {
    messageList->addObject(
        MessageObject::create(r.seq, r.senderName.c_str(), r.senderId.c_str(), r.coin, r.life, r.remainSec));
  }
}

}  // namespace

// --- Named blocks ---------------------------------------------------------------------------------

void NetworkManager::setUuid(const Json::Value& b) {
  if (b.isNull()) return;
  Fields f(b);
  std::string uuid = f.text("uuid");
  if (!f.ok()) return logIgnored("UUID");
  // Request bodies built from here on carry this value as their "uuid".
  boundedTextCopy(appUserInfo.uuid, uuid);
}

void NetworkManager::setRank(const Json::Value& b) {
  if (b.isNull()) return;
  std::vector<RankRow> rows;
  if (!readRows(b, "RANK", rows, readRankRow)) return;
  appInfo.ranking_loaded = 1;
  if (appInfo.ranking_list) appInfo.ranking_list->removeAllObjects();
  const std::string self = appInfo.social_id;
  bool found = false;
  // If the player is third, the rank passes through 2 and 3 and settles at 3, and later rows leave
  // it alone. If the player is missing from three rows it ends at 4. With no rows at all the
  // previous rank stays.
  for (size_t i = 0; i < rows.size(); ++i) {
    const RankRow& r = rows[i];
    if (appInfo.ranking_list) {
      appInfo.ranking_list->addObject(
          RankingJsonObject::create(r.id.c_str(), r.lv, r.score, nullptr, r.remainLifeSendTime));
    }
    // Skips only the rank calculation; the rows after the player's own have already been added to
    // the list above.
    if (found) continue;
    // The player's own row gives the rank; until it shows up the player ranks below the rows
    // seen so far.
    int64_t position = static_cast<int64_t>(i) + 1;
    if (r.id == self) {
      found = true;
      afterUserInfo.rank = static_cast<int32_t>(std::min<int64_t>(position, INT32_MAX));
    } else {
      afterUserInfo.rank = static_cast<int32_t>(std::min<int64_t>(position + 1, INT32_MAX));
    }
  }
  // Called last, so that the hub sees the complete list and the final rank.
  if (NetworkCallbackTarget* hub = sceneTargetForKind(kSceneKindHub)) hub->rankingReset();
}

void NetworkManager::setUser(const Json::Value& b, PacketType type) {
  UserBlock u;
  if (!readUser(b, type, u)) return;
  // An answer without the id must not wipe the device's account id.
  if (type == PacketType_dataInfo && !u.guestId.empty()) {
    persistedSetText("brimzoID", idField(u.guestId));
    persistedFlush();
  }
  appUserInfo.lv = u.lv;
  ANDROID_CallFuncWithParamInt("sendLevel", u.lv);
  levelTutorialSkip(u.lv, false);
  appUserInfo.exp_percent = expPercent(u.minExp, u.maxExp, u.exp);
  appUserInfo.coin = u.coin;
  appUserInfo.hi_score = u.hiScore;
  appUserInfo.life = u.life;
  appUserInfo.loaded = 1;
  // Both sides get the same high score here; the setGame step later copies it into beforeUserInfo
  // as well.
  afterUserInfo.hi_score = appUserInfo.hi_score;
  appUserInfo.bonus = u.bonus;
  appInfo.inapp_yn = u.inappYn;
  appInfo.inapp_known = 1;
}

void NetworkManager::setItem(const Json::Value& b) {
  // The catalogue drops (and logs) malformed elements itself.
  setItemList(b);
}

void NetworkManager::setTime(const Json::Value& b) {
  if (b.isNull()) return;
  Fields f(b);
  int32_t life = f.num("remain_life_sec"), rank = f.num("remain_next_rank_sec"), due = f.num("remain_due_sec");
  if (!f.ok()) return logIgnored("TIME_INFO");
  appUserInfo.remain_life_sec = life;
  appUserInfo.remain_next_rank_sec = rank;
  appUserInfo.remain_due_sec = due;
  // The timers go back to zero together with the new remaining times, so time counted before this
  // answer is not set against them.
  appInfo.life_timer = 0;
  appInfo.rank_timer = 0;
  appInfo.ticket_timer = 0;
  // Zero or a negative remainder means that no ticket is running.
  appUserInfo.ticket_active = due > 0 ? 1 : 0;
}

// --- The answer -----------------------------------------------------------------------------------

void NetworkManager::callbackNetwork(PacketType type, const std::string& body) {
  // Status 200 with an empty body still counts as a failure, so onError releases the busy flags
  // that would otherwise block all further requests.
  if (body.empty()) {
    onError(type, 0);
    return;
  }
  // Must come before the step of the kind: that step may send a follow-up request, which shows the
  // overlay again, and removing it afterwards would hide it during that request.
  if (netHooks().loadingRemove) netHooks().loadingRemove();
  const Json::Value root = parseAnswer(body);

  // Stays 0, which the scenes read as success, unless REWARD or RESULT applies.
  int state = 0;
  applyRecode(block(root, "RECODE"));
  applyItemRecode(block(root, "ITEM_RECODE"));
  applyLastRank(block(root, "LAST_RANK"));
  applyReward(block(root, "REWARD"), type, state);
  applyResult(block(root, "RESULT"), state);
  applyDailyReward(block(root, "DT_DAILY_REWARD"));
  applyDayReward(block(root, "DAY_REWARD"));
  setInappList(block(root, "IN_APP"));
  applyMsgCnt(block(root, "MSG_CNT"));
  applyMessages(block(root, "MSG"));
  setUuid(block(root, "UUID"));
  setRank(block(root, "RANK"));
  // Has to run before the switch, because the setGame step copies values that this call stores.
  setUser(block(root, "USR"), type);
  setItem(block(root, "ITEM"));
  setTime(block(root, "TIME_INFO"));

  switch (type) {
    case PacketType_fbDataInfo:
      appInfo.login_done = 1;
      // With social function 3 pending, the social request goes first and dataInfo is still owed.
      // The 0 in data_info_after_login records that, and fbSocialAnswer sends dataInfo later.
      if (appInfo.social_func == kFuncNoAlert) {
        appInfo.data_info_after_login = 0;
        packetRequest(PacketType_fbSocial);
      } else {
        appInfo.data_info_after_login = 1;
        packetRequest(PacketType_dataInfo);
      }
      break;
    case PacketType_dataInfo:
      ANDROID_CallFunc("setConnect");
      appInfo.life_timer_done = 0;
      // The flag suppresses the ranking request for a single dataInfo answer; clearing it on each
      // pass lets the next one ask again.
      if (!appInfo.skip_rank_once) packetRequest(PacketType_rank);
      appInfo.skip_rank_once = 0;
      break;
    case PacketType_setGame: {
      // Cleared before the scene is called, since packetRequest drops whatever the scene might
      // send while the flag is set.
      appInfo.set_game_busy = 0;
      UserBlock u{};
      // Without a usable USR block all bounds are zero, and expPercent turns equal bounds into
      // 100.
      if (!readUser(block(root, "USR"), type, u)) u = UserBlock{};
      beforeUserInfo.exp_percent = expPercent(u.minExp, u.maxExp, u.exp);
      // The common blocks have already run, so these copies hold what this answer brought, or the
      // earlier values where it had no such block. They are the starting point that the game's
      // result can be compared with.
      beforeUserInfo.bonus = appUserInfo.bonus;
      beforeUserInfo.exp = appUserInfo.exp;
      beforeUserInfo.lv = appUserInfo.lv;
      beforeUserInfo.hi_score = appUserInfo.hi_score;
      callHubOrShop(type, state);
      break;
    }
    case PacketType_score:
      appInfo.score_busy = 0;
      getScoreReult = 1;
      // The game scene is told 0 whatever state the blocks gave; the figures themselves are in
      // afterUserInfo.
      callScene(kSceneKindGame, type, 0);
      break;
    case PacketType_rank:
      // setRank has just updated the "after" rank if the answer had one. Copying it makes both
      // sides equal until a later RANK block moves the "after" side.
      beforeUserInfo.rank = afterUserInfo.rank;
      if (NetworkCallbackTarget* hub = sceneTargetForKind(kSceneKindHub)) hub->setFinalRank();
      break;
    case PacketType_sendLife:
    case PacketType_getMessageList:
    case PacketType_getMessage:
    case PacketType_receipt:
    case PacketType_buyLifeShop:
    case PacketType_record:
      callHubOrShop(type, state);
      break;
    case PacketType_notice:
      noticeAnswer(root, state);
      break;
    case PacketType_fbSocial:
      fbSocialAnswer(root, state);
      break;
    case PacketType_guestLogin:
      guestLoginAnswer(root);
      break;
    case PacketType_guestCheck: {
      persistedSetText("firstRun", "no");
      // Stored when the answer has no GUEST_USR block or a malformed one.
      std::string id = "guest";
      const Json::Value& guest = block(root, "GUEST_USR");
      if (!guest.isNull()) {
        Fields f(guest);
        std::string given = f.text("id");
        if (f.ok()) {
          id = idField(given);
        } else {
          logIgnored("GUEST_USR");
        }
      }
      persistedSetText("brimzoID", id);
      persistedFlush();
      break;
    }
    case PacketType_fbCheck: {
      appInfo.account_check_busy = 0;
      const Json::Value& fbUsr = block(root, "FB_USR");
      // Any object counts as a record, even an empty one, and selects popup 5; a missing block or
      // another type selects popup 6.
      bool hasRecord = fbUsr.isObject();
      if (!fbUsr.isNull() && !hasRecord) logIgnored("FB_USR");
      int kind = appInfo.scene_type;
      if (kind == kSceneKindHub || kind == kSceneKindShop || kind == kSceneKindTitle) {
        // The popup needs the layer node alone, so it also opens on a layer that does not
        // implement the callback interface.
        if (bz::Node* layer = sceneLayerForKind(kind).layer) {
          if (netHooks().commonPopupAdd) {
            netHooks().commonPopupAdd(layer, hasRecord ? kCommonPopupAccountHasRecord : kCommonPopupRestartNeeded,
                                      kFbCheckPopupZOrder);
          }
        }
      }
      break;
    }
    case PacketType_appoday:
    case PacketType_unknown:
      break;
  }
}

void NetworkManager::noticeAnswer(const Json::Value& root, int state) {
  // Sent before the new states are stored: with version_state 6 in place packetRequest would drop
  // it. It therefore also goes to the host that was in use before this answer.
  if (appInfo.first_run) packetRequest(PacketType_guestCheck);

  // A missing or malformed block leaves both at 0, and these zeros then overwrite the states of an
  // earlier notice.
  int32_t noticeState = 0, versionState = 0;
  std::string url, notice;
  const Json::Value& b = block(root, "NOTICE");
  if (!b.isNull()) {
    Fields f(b);
    int32_t s = f.num("state"), v = f.num("pgm_ver_state");
    std::string u = f.text("url"), n = f.text("notice");
    if (f.ok()) {
      noticeState = s;
      versionState = v;
      url = std::move(u);
      notice = std::move(n);
    } else {
      logIgnored("NOTICE");
    }
  }
  appInfo.notice_state = noticeState;
  appInfo.version_state = versionState;

  if (noticeState == 1 && versionState == 0 && appInfo.scene_type == kSceneKindHub) loadingAdd();

  // Each notice decides the host anew, so one without version state 5 and a valid host name
  // returns the requests to production.
  appInfo.test_server = 0;
  if (versionState == kVersionTestServer) {
    // Only a bare host may come from outside: a port, path or user part would let the answer
    // reshape where our requests (and their bodies) go.
    if (isPlainHostName(url)) {
      boundedTextCopy(test_host, url);
      appInfo.test_server = 1;
    } else {
      bz::log("net: notice test host refused (not a plain host name); requests stay on the production host");
    }
  }
  if (!notice.empty()) boundedTextCopy(appInfo.notice_text, notice);

  // The scenes are called once the states, the host and the notice text are in place, so they can
  // read them from appInfo.
  callScene(kSceneKindHub, PacketType_notice, state);
  callScene(kSceneKindTitle, PacketType_notice, state);

  if (noticeState == 1 && ANDROID_GetIntFlag("isFacebookAlreadyLogin") == 1) {
    // callbackNetwork took the overlay down at its start, so it goes up again for the log-in that
    // follows.
    loadingAdd();
    if (netHooks().fbLogin) netHooks().fbLogin();
  }
}

void NetworkManager::fbSocialAnswer(const Json::Value& root, int state) {
  const Json::Value& reward = block(root, "FB_REWARD");
  if (!reward.isNull()) {
    Fields f(reward);
    int32_t coin = f.num("coin");
    if (f.ok()) {
      // Stored before the alert below, because the default alert hook builds its message from this
      // amount.
      appInfo.free_coin_reward = coin;
    } else {
      logIgnored("FB_REWARD");
    }
  }
  int32_t func = 0;
  // FUNC is a bare number, not an object, so Fields does not fit. A missing or unreadable one
  // counts as 0, which takes the path that informs the hub or the shop.
  if (const Json::Value& fn = block(root, "FUNC"); !fn.isNull() && !jsonToInt(fn, func)) {
    func = 0;
    logIgnored("FUNC");
  }
  if (func == kFuncFreeCoins) {
    if (netHooks().callAlert) netHooks().callAlert(0);
  } else if (func != kFuncNoAlert) {
    callHubOrShop(PacketType_fbSocial, state);
  }
  // Completes the log-in that the fbDataInfo step left open. The skip flag is set before the
  // request because the dataInfo answer reads it to leave out the ranking request.
  if (appInfo.data_info_after_login == 0 && func == kFuncNoAlert) {
    appInfo.skip_rank_once = 1;
    packetRequest(PacketType_dataInfo);
  }
  // Reset so that the next fbDataInfo answer takes the ordinary path to dataInfo, unless a social
  // function has been chosen again by then.
  appInfo.social_func = -1;
}

void NetworkManager::guestLoginAnswer(const Json::Value& root) {
  std::string id;
  const Json::Value& guest = block(root, "GUEST_USR");
  if (!guest.isNull()) {
    Fields f(guest);
    std::string given = f.text("id");
    if (f.ok()) {
      id = given;
    } else {
      logIgnored("GUEST_USR");
    }
  }
  if (id.empty()) {
    // Without an id there is no account to enter, and writing "" would lose the stored guest
    // id: the login failed, and the player can retry it.
    bz::log("net: guest login answer carries no guest id");
    // The status is used for the log line only; onError frees the busy flags and, on the hub or
    // the title, shows the error popup.
    onError(PacketType_guestLogin, 200);
    return;
  }
  // The id is copied into its bounded field first and the steps below take it from there, so the
  // saved id and the list entry match what requests send.
  boundedTextCopy(appInfo.social_id, id);
  setGuestId(appInfo.social_id);
  boundedTextCopy(appInfo.social_name, "");
  boundedTextCopy(appInfo.saved_guest_id, appInfo.social_id);
  boundedTextCopy(appInfo.saved_guest_name, appInfo.social_name);
  appInfo.like_checked = 1;
  // From now on request bodies carry platform_id 0.
  appInfo.guest = 1;
  appInfo.page_liked = 1;
  appInfo.isOfflinePlay = 0;
  if (rankArray) {
    // The list that fbDataInfo sends as "friends" is reduced to the guest, so no entries from an
    // earlier social log-in remain.
    rankArray->removeAllObjects();
    rankArray->addObject(RankObject::create(nullptr, appInfo.social_id, "", ""));
  }
  appInfo.login_done = 1;
  // Comes last so that the new hub starts with the guest's identity, flags and list already set.
  // The hub's watchdog also needs login_done before it can fire.
  if (netHooks().replaceSceneWithHub) netHooks().replaceSceneWithHub();
}
