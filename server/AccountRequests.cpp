// Accounts: the notice, guest and social logins, linking a guest to a social account, the
// social rewards and the player's data after a login.
#include <set>
#include <string>

#include "server/AnswerBlocks.h"
#include "server/DailyCheckIn.h"
#include "server/GameRules.h"
#include "server/JsonInput.h"
#include "server/Mailbox.h"
#include "server/Requests.h"
#include "server/Session.h"

namespace brimzo_server {

namespace {

constexpr size_t kMaxDeviceHashLength = 128;
constexpr Json::ArrayIndex kMaxFriends = 5000;

Json::Value guestUsrBlock(const Account& a) {
  Json::Value g(Json::objectValue);
  g["id"] = a.socialId;
  g["name"] = a.name;
  return g;
}

// A fresh session replaces the account's previous one (one device at a time).
void giveSession(Request& req, Answer& answer, const Account& a) {
  std::string session = newSessionId();
  setSession(req.db, a.id, sessionHash(session));
  Json::Value u(Json::objectValue);
  u["uuid"] = session;
  answer.blocks["UUID"] = u;
}

// The social players' own friends named in the login, when they have accounts.
void setSocialFriends(Database& db, const Account& a, const Json::Value& friends) {
  Stmt(db, "DELETE FROM friend WHERE account_id = ?1 AND friend_id IN (SELECT id FROM account WHERE bot = 0)")
      .bind(1, a.id)
      .run();
  std::set<std::string> seen;
  for (const Json::Value& f : friends) {
    std::string id = readText(f, "id", kMaxIdLength);
    if (id == a.socialId || !seen.insert(id).second) continue;
    Account other;
    if (!loadAccountBySocialId(db, id, other) || other.guest) continue;
    // Friendship goes both ways: the friend sees this player in their ranking too.
    Stmt(db, "INSERT OR IGNORE INTO friend(account_id, friend_id) VALUES(?1, ?2), (?2, ?1)")
        .bind(1, a.id)
        .bind(2, other.id)
        .run();
  }
}

}  // namespace

void handleNotice(Request&, Answer& answer) {
  Json::Value n(Json::objectValue);
  n["state"] = 0;
  n["pgm_ver_state"] = 0;
  n["url"] = "";
  n["notice"] = "Welcome to the Brimzo development server.";
  answer.blocks["NOTICE"] = n;
  answer.result(kStateOk);
}

void handleGuestCheck(Request& req, Answer& answer) {
  std::string device = readText(req.body, "mac_address", kMaxDeviceHashLength);
  Account a;
  // A device that reports no hash still gets an account; only its id finds it again.
  if (device.empty() || !loadGuestByDevice(req.db, device, a)) {
    a = createAccount(req.db, newGuestId(), "", true, device, req.now);
  }
  answer.blocks["GUEST_USR"] = guestUsrBlock(a);
  answer.result(kStateOk);
}

void handleGuestLogin(Request& req, Answer& answer) {
  std::string guestId = readText(req.body, "guest_id", kMaxIdLength);
  Account a;
  // An id that is no guest's ("guest" after a failed check, or someone else's social id)
  // gets a new guest account; its id is never the one asked for.
  if (!loadAccountBySocialId(req.db, guestId, a) || !a.guest) {
    a = createAccount(req.db, newGuestId(), "", true, "", req.now);
  }
  giveSession(req, answer, a);
  answer.blocks["GUEST_USR"] = guestUsrBlock(a);
  answer.result(kStateOk);
}

void handleFbDataInfo(Request& req, Answer& answer) {
  const Json::Value& usr = readObject(req.body, "usr");
  std::string id = readUsrId(req.body);
  std::string name = readText(usr, "name", kMaxIdLength);
  const Json::Value& friends = readArray(req.body, "friends", kMaxFriends);
  // There is no social network behind the development server to ask whether this login is
  // real: the social id given is taken as it is. A production server checks the network's
  // token here before handing out a session.
  Account a;
  if (loadAccountBySocialId(req.db, id, a)) {
    if (a.guest || a.bot) throw BadRequest(403, "that id is not a social account");
    a.name = name;
    saveAccount(req.db, a);
  } else {
    a = createAccount(req.db, id, name, false, "", req.now);
  }
  setSocialFriends(req.db, a, friends);
  giveSession(req, answer, a);
  answer.result(kStateOk);
}

void handleFbCheck(Request& req, Answer& answer) {
  Account& guest = req.account;
  const Json::Value& usr = readObject(req.body, "usr");
  std::string id = readUsrId(req.body);
  std::string name = readText(usr, "name", kMaxIdLength);
  if (!guest.guest) throw BadRequest(403, "only a guest account can be linked to a social account");
  Account existing;
  if (loadAccountBySocialId(req.db, id, existing)) {
    // The social account has its own record: the player chooses; nothing changes here.
    Json::Value fb(Json::objectValue);
    fb["id"] = existing.socialId;
    fb["name"] = existing.name;
    answer.blocks["FB_USR"] = fb;
    answer.result(kStateOk);
    return;
  }
  // No record yet: the guest's progress becomes the social account's (the game restarts into it).
  guest.socialId = id;
  guest.name = name;
  guest.guest = false;
  answer.result(kStateOk);
}

void handleFbSocial(Request& req, Answer& answer) {
  int64_t func = readInt(req.body, "func");
  int64_t coin = readInt(req.body, "coin");
  int64_t credited = 0;
  if (func == kFuncOfferWall && coin > 0) {
    credited = coin > kMaxOfferWallCoin ? kMaxOfferWallCoin : coin;
    req.account.coin += credited;
  }
  Json::Value reward(Json::objectValue);
  reward["coin"] = static_cast<Json::Int>(credited);
  answer.blocks["FB_REWARD"] = reward;
  answer.blocks["FUNC"] = static_cast<Json::Int>(func);
  answer.blocks["USR"] = userBlock(req.account, false);
  answer.result(kStateOk);
}

void handleDataInfo(Request& req, Answer& answer) {
  Account& a = req.account;
  readText(req.body, "mac_address", kMaxDeviceHashLength);
  readText(req.body, "guest_id", kMaxIdLength);
  // Switches kept on the device: anything but 0 is on (an odd stored value must not lock the
  // player out of the game data).
  a.push1 = readInt(req.body, "push_1") != 0;
  a.push2 = readInt(req.body, "push_2") != 0;
  // The push token is only type-checked: the development server sends no pushes, so it keeps none.
  readOptionalText(req.body, "device", kMaxTextLength);
  dailyCheckIn(a, req.now, answer);
  answer.blocks["USR"] = userBlock(a, true);
  answer.blocks["TIME_INFO"] = timeInfoBlock(a, req.now);
  answer.blocks["ITEM"] = itemBlock();
  answer.blocks["IN_APP"] = inAppBlock();
  answer.blocks["MSG_CNT"] = messageCountBlock(req.db, a, req.now);
  answer.blocks["RECODE"] = recodeBlock(a);
  answer.blocks["ITEM_RECODE"] = itemRecodeBlock(req.db, a);
  answer.result(kStateOk);
}

void handleAppoday(Request&, Answer& answer) { answer.result(kStateOk); }

}  // namespace brimzo_server
