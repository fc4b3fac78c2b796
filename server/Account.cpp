/*
 * Moves players between the account table and Account values, and does the life arithmetic on
 * those values in memory. The loaders share one column list and readRow, and saveAccount writes
 * the fields back by id. The session and device hashes are used in queries but never reach the
 * struct. The life functions touch no database, so what they change lasts only once the account is
 * saved. Below the refill limit, lifeAt marks where the running refill interval began, and
 * refillLife, remainLifeSec, spendLife and addLife all depend on that meaning.
 */
#include "server/Account.h"

#include "server/DevFriends.h"
#include "server/GameRules.h"
#include "server/Session.h"

namespace brimzo_server {

namespace {

// The columns readRow reads, in its order.
#define ACCOUNT_SELECT(where)                                                                        \
  "SELECT id, social_id, name, guest_id, guest, bot, lv, exp, coin, life, life_at,"                  \
  " ticket_until, hi_score, hi_dash, total_score, play_cnt, week_score, last_result_week, inapp_yn," \
  " day_reward_day, checkin_day, game_open, game_item1, game_item2, game_item3, push_1, push_2"      \
  " FROM account WHERE " where

// Columns are matched by position alone, so a column added to ACCOUNT_SELECT needs its read at the
// same place here. SQLite converts between types on reading, so a shifted column would give wrong
// values rather than an error.
void readRow(const Stmt& s, Account& a) {
  int c = 0;
  a.id = s.integer(c++);
  a.socialId = s.text(c++);
  a.name = s.text(c++);
  a.guestId = s.text(c++);
  a.guest = s.integer(c++) != 0;
  a.bot = s.integer(c++) != 0;
  a.lv = s.integer(c++);
  a.exp = s.integer(c++);
  a.coin = s.integer(c++);
  a.life = s.integer(c++);
  a.lifeAt = s.integer(c++);
  a.ticketUntil = s.integer(c++);
  a.hiScore = s.integer(c++);
  a.hiDash = s.integer(c++);
  a.totalScore = s.integer(c++);
  a.playCnt = s.integer(c++);
  a.weekScore = s.integer(c++);
  a.lastResultWeek = s.integer(c++);
  a.inappYn = s.integer(c++);
  a.dayRewardDay = s.integer(c++);
  a.checkinDay = s.integer(c++);
  a.gameOpen = s.integer(c++);
  for (int64_t& item : a.gameItems) item = s.integer(c++);
  a.push1 = s.integer(c++);
  a.push2 = s.integer(c++);
}

}  // namespace

// Covers every field, bot included. A field added to Account must be added here too, or accounts
// that differ only in it compare equal.
bool Account::operator==(const Account& o) const {
  return id == o.id && socialId == o.socialId && name == o.name && guestId == o.guestId && guest == o.guest &&
         bot == o.bot && lv == o.lv && exp == o.exp && coin == o.coin && life == o.life && lifeAt == o.lifeAt &&
         ticketUntil == o.ticketUntil && hiScore == o.hiScore && hiDash == o.hiDash && totalScore == o.totalScore &&
         playCnt == o.playCnt && weekScore == o.weekScore && lastResultWeek == o.lastResultWeek &&
         inappYn == o.inappYn && dayRewardDay == o.dayRewardDay && checkinDay == o.checkinDay &&
         gameOpen == o.gameOpen && gameItems[0] == o.gameItems[0] && gameItems[1] == o.gameItems[1] &&
         gameItems[2] == o.gameItems[2] && push1 == o.push1 && push2 == o.push2;
}

bool loadAccountBySocialId(Database& db, const std::string& socialId, Account& out) {
  Stmt s(db, ACCOUNT_SELECT("social_id = ?1"));
  s.bind(1, socialId);
  // On a miss, out keeps what it held before; the other loaders do the same.
  if (!s.step()) return false;
  readRow(s, out);
  return true;
}

bool loadAccountBySession(Database& db, const std::string& sessionHash, Account& out) {
  Stmt s(db, ACCOUNT_SELECT("session_hash = ?1"));
  // Bound as a blob because setSession stores one: in SQLite a blob never equals a text value,
  // even with the same bytes.
  s.bindBlob(1, sessionHash.data(), static_cast<int>(sessionHash.size()));
  if (!s.step()) return false;
  readRow(s, out);
  return true;
}

bool loadGuestByDevice(Database& db, const std::string& deviceHash, Account& out) {
  // The guest = 1 test drops an account once it has been linked to a social one, and the order
  // makes the oldest guest win if a device has several.
  Stmt s(db, ACCOUNT_SELECT("device_hash = ?1 AND guest = 1 ORDER BY id LIMIT 1"));
  s.bind(1, deviceHash);
  if (!s.step()) return false;
  readRow(s, out);
  return true;
}

// The bot flag is loaded but not written back, so changing it in memory has no lasting effect. The
// parameter numbers follow the SQL text, with the id as ?1 although it comes last there.
void saveAccount(Database& db, const Account& a) {
  Stmt s(db,
         "UPDATE account SET social_id = ?2, name = ?3, guest_id = ?4, guest = ?5, lv = ?6, exp = ?7, coin = ?8,"
         " life = ?9, life_at = ?10, ticket_until = ?11, hi_score = ?12, hi_dash = ?13, total_score = ?14,"
         " play_cnt = ?15, week_score = ?16, last_result_week = ?17, inapp_yn = ?18, day_reward_day = ?19,"
         " checkin_day = ?20, game_open = ?21, game_item1 = ?22, game_item2 = ?23, game_item3 = ?24,"
         " push_1 = ?25, push_2 = ?26 WHERE id = ?1");
  s.bind(1, a.id).bind(2, a.socialId).bind(3, a.name).bind(4, a.guestId).bind(5, a.guest ? 1 : 0);
  s.bind(6, a.lv).bind(7, a.exp).bind(8, a.coin).bind(9, a.life).bind(10, a.lifeAt).bind(11, a.ticketUntil);
  s.bind(12, a.hiScore).bind(13, a.hiDash).bind(14, a.totalScore).bind(15, a.playCnt).bind(16, a.weekScore);
  s.bind(17, a.lastResultWeek).bind(18, a.inappYn).bind(19, a.dayRewardDay).bind(20, a.checkinDay);
  s.bind(21, a.gameOpen).bind(22, a.gameItems[0]).bind(23, a.gameItems[1]).bind(24, a.gameItems[2]);
  s.bind(25, a.push1).bind(26, a.push2);
  s.run();
  // SQLite counts a matched row even when no value differs, so saving an unchanged account still
  // gives 1, and 0 means the id is gone.
  if (db.changes() != 1) throw DbError("account row vanished");
}

void setSession(Database& db, int64_t accountId, const std::string& sessionHash) {
  Stmt(db, "UPDATE account SET session_hash = ?2 WHERE id = ?1")
      .bind(1, accountId)
      .bindBlob(2, sessionHash.data(), static_cast<int>(sessionHash.size()))
      .run();
}

Account createAccount(Database& db, const std::string& socialId, const std::string& name, bool guest,
                      const std::string& deviceHash, int64_t now) {
  Stmt insert(db,
              "INSERT INTO account(social_id, name, guest, device_hash, guest_id, coin, life, life_at, created_at,"
              " last_result_week) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8, ?9)");
  insert.bind(1, socialId).bind(2, name).bind(3, guest ? 1 : 0);
  if (deviceHash.empty()) {
    // NULL never matches the device_hash = ?1 test, so accounts without a device hash are not
    // found by loadGuestByDevice and do not get mixed up with one another.
    insert.bindNull(4);
  } else {
    insert.bind(4, deviceHash);
  }
  // A guest's first social id is also kept as guest_id, which stays when linking later replaces
  // social_id. Parameter 8 fills both life_at and created_at.
  insert.bind(5, guest ? socialId : std::string()).bind(6, kStartCoin).bind(7, kMaxRefillLife).bind(8, now);
  // Results of weeks that ended before the account existed are not its own.
  insert.bind(9, weekNumber(now) - 1);
  insert.run();
  // Read before the friend rows go in, since each successful insert on this connection may replace
  // the last rowid.
  int64_t id = db.lastInsertRowid();
  for (const DevFriend& bot : kDevFriends) {
    // The SELECT yields no row for a bot that has no account, so that bot is skipped without an
    // error.
    Stmt(db, "INSERT OR IGNORE INTO friend(account_id, friend_id) SELECT ?1, id FROM account WHERE social_id = ?2")
        .bind(1, id)
        .bind(2, std::string(bot.id))
        .run();
  }
  Account a;
  // Reading the row back picks up the values the table itself gives to columns the INSERT leaves
  // out.
  if (!loadAccountBySocialId(db, socialId, a)) throw DbError("new account not found");
  return a;
}

void refillLife(Account& a, int64_t now) {
  // At or above the limit the refill clock does not run (spending restarts it).
  if (a.life >= kMaxRefillLife || now <= a.lifeAt) return;
  // Whole intervals only. After two and a half intervals back is 2: life grows by 2 and lifeAt
  // moves on by two intervals, so the half already waited still counts towards the next one.
  int64_t back = (now - a.lifeAt) / kLifeRefillSec;
  if (a.life + back >= kMaxRefillLife) {
    a.life = kMaxRefillLife;
    a.lifeAt = now;
  } else {
    a.life += back;
    a.lifeAt += back * kLifeRefillSec;
  }
}

// Expects refillLife to have run for the same now. Without it, an interval that has already passed
// shows as 0 seconds left although life has not grown yet.
int64_t remainLifeSec(const Account& a, int64_t now) {
  if (a.life >= kMaxRefillLife) return 0;
  int64_t left = a.lifeAt + kLifeRefillSec - now;
  return left < 0 ? 0 : left;
}

// The ticket test comes first, so a running ticket lets a player with no lives through and costs
// nothing. From two above the limit, the first two spends leave lifeAt alone and the third, made
// at the limit itself, starts the clock. Further spends keep the interval that is already running.
bool spendLife(Account& a, int64_t now) {
  if (a.ticketUntil > now) return true;
  if (a.life <= 0) return false;
  // The refill clock starts when the count drops below the limit.
  if (a.life == kMaxRefillLife) a.lifeAt = now;
  --a.life;
  return true;
}

// May lift life above the limit, unlike refillLife. While the total stays below it, lifeAt is
// kept, so time already waited is not lost.
void addLife(Account& a, int64_t count, int64_t now) {
  a.life += count;
  if (a.life >= kMaxRefillLife) a.lifeAt = now;
}

std::string newGuestId() { return "G" + randomHex(12); }

}  // namespace brimzo_server
