/*
 * Keeps gifts as rows of the message table and moves their coins and wobblets into an account. A
 * row is live while taken is 0 and created_at is later than now less kMessageLifetimeSec; listing,
 * counting and taking share that test, so they agree for the same now. takeMessages marks rows in
 * the database but changes the Account only in memory, so the caller has to save it in the same
 * transaction.
 */
#include "server/Mailbox.h"

#include "server/GameRules.h"

namespace brimzo_server {

void sendMessage(Database& db, int64_t toAccount, const std::string& senderId, const std::string& senderName,
                 int64_t coin, int64_t life, int64_t now) {
  Stmt(db,
       "INSERT INTO message(account_id, sender_id, sender_name, coin, life, created_at)"
       " VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
      .bind(1, toAccount)
      .bind(2, senderId)
      .bind(3, senderName)
      .bind(4, coin)
      .bind(5, life)
      .bind(6, now)
      .run();
}

Json::Value messageBlock(Database& db, const Account& a, int64_t now) {
  Json::Value list(Json::arrayValue);
  Stmt s(db,
         "SELECT seq, sender_id, sender_name, coin, life, created_at FROM message"
         " WHERE account_id = ?1 AND taken = 0 AND created_at > ?2 ORDER BY seq");
  s.bind(1, a.id).bind(2, now - kMessageLifetimeSec);
  while (s.step()) {
    Json::Value m(Json::objectValue);
    m["seq"] = static_cast<Json::Int64>(s.integer(0));
    m["sender_id"] = s.text(1);
    m["sender_name"] = s.text(2);
    m["coin"] = static_cast<Json::Int>(s.integer(3));
    m["life"] = static_cast<Json::Int>(s.integer(4));
    // The WHERE clause keeps this at 1 or more: a gift sent 100 seconds ago shows the lifetime
    // less 100.
    m["remain_sec"] = static_cast<Json::Int>(s.integer(5) + kMessageLifetimeSec - now);
    list.append(m);
  }
  return list;
}

Json::Value messageCountBlock(Database& db, const Account& a, int64_t now) {
  Stmt s(db, "SELECT COUNT(*) FROM message WHERE account_id = ?1 AND taken = 0 AND created_at > ?2");
  s.bind(1, a.id).bind(2, now - kMessageLifetimeSec);
  // COUNT(*) yields one row even when nothing matches, so the result of step needs no check.
  s.step();
  Json::Value c(Json::objectValue);
  c["msg_cnt"] = static_cast<Json::Int>(s.integer(0));
  return c;
}

bool takeMessages(Database& db, Account& a, int64_t seq, int64_t now) {
  int64_t coin = 0, life = 0, count = 0;
  {
    // The sums come before the UPDATE, which would hide these rows. COALESCE turns the NULL that
    // SUM gives over no rows into 0.
    Stmt s(db,
           "SELECT COALESCE(SUM(coin), 0), COALESCE(SUM(life), 0), COUNT(*) FROM message"
           " WHERE account_id = ?1 AND taken = 0 AND created_at > ?2 AND (?3 = 0 OR seq = ?3)");
    s.bind(1, a.id).bind(2, now - kMessageLifetimeSec).bind(3, seq);
    s.step();
    coin = s.integer(0);
    life = s.integer(1);
    count = s.integer(2);
  }
  if (count == 0) return false;
  // The conditions must stay the same as in the SELECT, or gifts would be marked without being
  // credited, or credited twice.
  Stmt(db,
       "UPDATE message SET taken = 1 WHERE account_id = ?1 AND taken = 0 AND created_at > ?2"
       " AND (?3 = 0 OR seq = ?3)")
      .bind(1, a.id)
      .bind(2, now - kMessageLifetimeSec)
      .bind(3, seq)
      .run();
  a.coin += coin;
  addLife(a, life, now);
  return true;
}

}  // namespace brimzo_server
