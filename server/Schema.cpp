/*
 * Lays out the database and seeds the week number and the bot accounts, all in one transaction
 * that counts only once commit is reached. Each statement skips what already exists, so a later
 * start leaves stored rows as they are. For the same reason, a column added to a CREATE TABLE here
 * does not reach a file that already has that table.
 */
#include "server/Schema.h"

#include <string>

#include "server/DevFriends.h"
#include "server/GameRules.h"

namespace brimzo_server {

namespace {

// Some constraints carry rules the handlers rely on. message.seq is SQLite's row id, numbered from
// 1 when left out of the INSERT, so takeMessages can use 0 for "every message". A friend row holds
// one direction: life_sent_at is when account_id last sent to friend_id. session_hash is UNIQUE
// yet may be NULL in many rows, so accounts without a session can coexist. receipt.order_id is the
// key across all accounts, so an order cannot be stored twice.
const char kSchema[] = R"SQL(
CREATE TABLE IF NOT EXISTS meta(
  key TEXT PRIMARY KEY,
  value INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS account(
  id INTEGER PRIMARY KEY,
  social_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  guest INTEGER NOT NULL,
  bot INTEGER NOT NULL DEFAULT 0,
  device_hash TEXT,
  guest_id TEXT NOT NULL DEFAULT '',
  session_hash BLOB UNIQUE,
  lv INTEGER NOT NULL DEFAULT 1,
  exp INTEGER NOT NULL DEFAULT 0,
  coin INTEGER NOT NULL DEFAULT 0,
  life INTEGER NOT NULL DEFAULT 5,
  life_at INTEGER NOT NULL DEFAULT 0,
  ticket_until INTEGER NOT NULL DEFAULT 0,
  hi_score INTEGER NOT NULL DEFAULT 0,
  hi_dash INTEGER NOT NULL DEFAULT 0,
  total_score INTEGER NOT NULL DEFAULT 0,
  play_cnt INTEGER NOT NULL DEFAULT 0,
  week_score INTEGER NOT NULL DEFAULT 0,
  last_result_week INTEGER NOT NULL DEFAULT -1,
  inapp_yn INTEGER NOT NULL DEFAULT 0,
  day_reward_day INTEGER NOT NULL DEFAULT 0,
  checkin_day INTEGER NOT NULL DEFAULT -1,
  game_open INTEGER NOT NULL DEFAULT 0,
  game_item1 INTEGER NOT NULL DEFAULT 0,
  game_item2 INTEGER NOT NULL DEFAULT 0,
  game_item3 INTEGER NOT NULL DEFAULT 0,
  push_1 INTEGER NOT NULL DEFAULT 1,
  push_2 INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS account_device ON account(device_hash);
CREATE TABLE IF NOT EXISTS friend(
  account_id INTEGER NOT NULL REFERENCES account(id),
  friend_id INTEGER NOT NULL REFERENCES account(id),
  life_sent_at INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(account_id, friend_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS message(
  seq INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES account(id),
  sender_id TEXT NOT NULL,
  sender_name TEXT NOT NULL,
  coin INTEGER NOT NULL DEFAULT 0,
  life INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  taken INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS message_account ON message(account_id, taken);
CREATE TABLE IF NOT EXISTS week_result(
  week_no INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES account(id),
  score INTEGER NOT NULL,
  lv INTEGER NOT NULL,
  PRIMARY KEY(week_no, account_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS receipt(
  order_id TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES account(id),
  product_id TEXT NOT NULL,
  credited_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS item_play(
  account_id INTEGER NOT NULL REFERENCES account(id),
  item_code INTEGER NOT NULL,
  cnt INTEGER NOT NULL,
  PRIMARY KEY(account_id, item_code)
) WITHOUT ROWID;
)SQL";

}  // namespace

void createSchema(Database& db, int64_t now) {
  Transaction tx(db);
  db.exec(kSchema);
  int64_t week = weekNumber(now);
  // On an existing file the stored week stays, even when the clock has moved on to a later one.
  Stmt(db, "INSERT OR IGNORE INTO meta(key, value) VALUES('current_week', ?1)").bind(1, week).run();
  for (int i = 0; i < kDevFriendCount; ++i) {
    int32_t lv = botLevel(i);
    // The UNIQUE social_id makes OR IGNORE skip a bot seeded before, so its level and weekly score
    // are not reset at a restart.
    Stmt(db,
         "INSERT OR IGNORE INTO account(social_id, name, guest, bot, lv, exp, coin, week_score, created_at)"
         " VALUES(?1, ?2, 0, 1, ?3, ?4, 0, ?5, ?6)")
        .bind(1, std::string(kDevFriends[i].id))
        .bind(2, std::string(kDevFriends[i].name))
        .bind(3, lv)
        .bind(4, levelMinExp(lv))
        .bind(5, botWeekScore(i, week))
        .bind(6, now)
        .run();
  }
  tx.commit();
}

}  // namespace brimzo_server
