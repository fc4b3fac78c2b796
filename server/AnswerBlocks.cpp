/*
 * Builds the JSON blocks of an answer from an account, the fixed rule tables and the friend and
 * item queries. The functions change neither the account nor the database, and the ones that count
 * time take now from the caller, so blocks built with the same now agree. The life refill is not
 * applied here: it has to be done on the account before userBlock and timeInfoBlock read it.
 * Stored 64-bit numbers pass through num on their way to 32-bit JSON integers.
 */
#include "server/AnswerBlocks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "server/GameRules.h"

namespace brimzo_server {

namespace {

// Clamps instead of wrapping: 3000000000 goes out as 2147483647, where a plain cast would
// typically turn it into a negative number.
Json::Int num(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<Json::Int>(v);
}

}  // namespace

Json::Value userBlock(const Account& a, bool withGuestId) {
  Json::Value u(Json::objectValue);
  int32_t lv = static_cast<int32_t>(a.lv);
  u["lv"] = num(a.lv);
  u["min_exp"] = num(levelMinExp(lv));
  // The top level has no next one to look up, so there max_exp equals min_exp. A client that
  // divides by their difference must expect 0.
  u["max_exp"] = num(lv >= kMaxLevel ? levelMinExp(lv) : levelMinExp(lv + 1));
  u["exp"] = num(a.exp);
  u["coin"] = num(a.coin);
  u["hi_score"] = num(a.hiScore);
  u["life"] = num(a.life);
  u["bonus"] = levelBonus(lv);
  u["inapp_yn"] = num(a.inappYn);
  if (withGuestId) u["guest_id"] = a.guestId;
  return u;
}

Json::Value timeInfoBlock(const Account& a, int64_t now) {
  Json::Value t(Json::objectValue);
  t["remain_life_sec"] = num(remainLifeSec(a, now));
  t["remain_next_rank_sec"] = num(nextWeekStart(now) - now);
  // An expired ticket gives 0, never a negative time.
  t["remain_due_sec"] = num(a.ticketUntil > now ? a.ticketUntil - now : 0);
  return t;
}

Json::Value itemBlock() {
  Json::Value list(Json::arrayValue);
  for (const ItemEntry& item : kItems) {
    Json::Value e(Json::objectValue);
    // Items and wobblet packs share one list, and item_type tells them apart: 1 here, 2 for the
    // packs below.
    e["item_type"] = 1;
    e["item_code"] = item.code;
    e["min_lv"] = item.minLv;
    e["coin"] = item.coin;
    e["sale_yn"] = item.saleYn;
    e["sale_rate"] = item.saleRate;
    list.append(e);
  }
  for (const WobbletPack& pack : kWobbletPacks) {
    Json::Value e(Json::objectValue);
    e["item_type"] = 2;
    e["item_code"] = pack.code;
    // The pack table is read only for code and coin, so the level and sale fields get fixed values
    // and entries of both types have the same keys.
    e["min_lv"] = 1;
    e["coin"] = pack.coin;
    e["sale_yn"] = 0;
    e["sale_rate"] = 0;
    list.append(e);
  }
  return list;
}

Json::Value inAppBlock() {
  Json::Value list(Json::arrayValue);
  for (const CoinPack& pack : kCoinPacks) {
    Json::Value e(Json::objectValue);
    e["product_id"] = pack.productId;
    e["price"] = pack.price;
    e["coin"] = pack.coin;
    e["save_yn"] = pack.saveYn;
    list.append(e);
  }
  return list;
}

Json::Value rankBlock(Database& db, const Account& a, int64_t now) {
  struct Row {
    std::string id;
    int64_t lv, score;
    int32_t sendTime;
  };
  std::vector<Row> rows;
  // The query returns friends only, so the player's own row is added by hand. It takes part in the
  // sort like the others.
  rows.push_back(Row{a.socialId, a.lv, a.weekScore, kLifeSendable});
  Stmt s(db,
         "SELECT a.social_id, a.lv, a.week_score, f.life_sent_at FROM friend f JOIN account a ON a.id = f.friend_id"
         " WHERE f.account_id = ?1");
  s.bind(1, a.id);
  while (s.step()) {
    int32_t sendTime = kLifeSendable;
    int64_t sentAt = s.integer(3);
    // The wait counts down from the last gift: one sent 100 seconds ago leaves the interval minus
    // 100. Once the interval has fully passed, or when sentAt is 0 (a NULL also reads as 0),
    // kLifeSendable stays.
    if (sentAt > 0 && sentAt + kLifeGiftIntervalSec > now) sendTime = num(sentAt + kLifeGiftIntervalSec - now);
    rows.push_back(Row{s.text(0), s.integer(1), s.integer(2), sendTime});
  }
  // Best weekly score first; equal scores by id, so the order never flickers between answers.
  std::sort(rows.begin(), rows.end(),
            [](const Row& x, const Row& y) { return x.score != y.score ? x.score > y.score : x.id < y.id; });
  Json::Value list(Json::arrayValue);
  for (const Row& r : rows) {
    Json::Value row(Json::objectValue);
    row["id"] = r.id;
    row["lv"] = num(r.lv);
    row["score"] = num(r.score);
    row["remain_life_send_time"] = r.sendTime;
    list.append(row);
  }
  return list;
}

Json::Value recodeBlock(const Account& a) {
  Json::Value r(Json::objectValue);
  r["hi_dash"] = num(a.hiDash);
  r["hi_score"] = num(a.hiScore);
  // Whole-number average, rounded down for positive scores: 1000 points over 3 games give 333. The
  // test avoids dividing by zero for a player without games.
  r["avg_score"] = num(a.playCnt > 0 ? a.totalScore / a.playCnt : 0);
  r["total_play_cnt"] = num(a.playCnt);
  return r;
}

Json::Value itemRecodeBlock(Database& db, const Account& a) {
  Json::Value list(Json::arrayValue);
  Stmt s(db, "SELECT item_code, cnt FROM item_play WHERE account_id = ?1 ORDER BY item_code");
  s.bind(1, a.id);
  while (s.step()) {
    Json::Value e(Json::objectValue);
    e["item_code"] = num(s.integer(0));
    e["total_play_cnt"] = num(s.integer(1));
    list.append(e);
  }
  return list;
}

}  // namespace brimzo_server
