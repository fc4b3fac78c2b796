/*
 * Closes a ranking week and hands out its result. rollWeekIfDue copies the scores in account to
 * week_result under the stored week number, clears them and stores the new number.
 * takeLastWeekResult later reads those rows back for one player and their friends. An account's
 * lastResultWeek, compared with its newest filed week, tells whether a result is still to be
 * shown.
 */
#include "server/Week.h"

#include <string>

#include "server/DevFriends.h"
#include "server/GameRules.h"
#include "server/Mailbox.h"

namespace brimzo_server {

void rollWeekIfDue(Database& db, int64_t now) {
  int64_t current = 0;
  {
    Stmt s(db, "SELECT value FROM meta WHERE key = 'current_week'");
    if (!s.step()) throw DbError("no current week");
    current = s.integer(0);
  }
  int64_t week = weekNumber(now);
  if (week <= current) return;
  // Filed under the stored week, not week - 1: after a gap from week 10 to week 13 the scores go
  // to 10, and 11 and 12 get no rows. This must run before the reset below, which wipes the
  // scores.
  Stmt(db,
       "INSERT OR REPLACE INTO week_result(week_no, account_id, score, lv) SELECT ?1, id, week_score, lv FROM account")
      .bind(1, current)
      .run();
  Stmt(db, "UPDATE account SET week_score = 0").run();
  // The reset cleared the bots too, so they get their scores for the new week here.
  for (int i = 0; i < kDevFriendCount; ++i) {
    Stmt(db, "UPDATE account SET week_score = ?2 WHERE social_id = ?1 AND bot = 1")
        .bind(1, std::string(kDevFriends[i].id))
        .bind(2, botWeekScore(i, week))
        .run();
  }
  Stmt(db, "UPDATE meta SET value = ?1 WHERE key = 'current_week'").bind(1, week).run();
}

namespace {

// The last filed week this player took part in; -1 when none.
int64_t lastFiledWeek(Database& db, const Account& a) {
  Stmt s(db, "SELECT week_no FROM week_result WHERE account_id = ?1 ORDER BY week_no DESC LIMIT 1");
  s.bind(1, a.id);
  return s.step() ? s.integer(0) : -1;
}

}  // namespace

bool lastWeekResultPending(Database& db, const Account& a) { return lastFiledWeek(db, a) > a.lastResultWeek; }

Json::Value takeLastWeekResult(Database& db, Account& a, int64_t now) {
  int64_t filed = lastFiledWeek(db, a);
  if (filed < 0 || filed <= a.lastResultWeek) return Json::Value();
  a.lastResultWeek = filed;

  Json::Value list(Json::arrayValue);
  int place = 0;
  int64_t ownScore = 0;
  Stmt s(db,
         "SELECT a.social_id, w.lv, w.score, a.id FROM week_result w JOIN account a ON a.id = w.account_id"
         " WHERE w.week_no = ?1 AND (w.account_id = ?2 OR w.account_id IN"
         " (SELECT friend_id FROM friend WHERE account_id = ?2)) ORDER BY w.score DESC, a.social_id");
  s.bind(1, filed).bind(2, a.id);
  while (s.step()) {
    Json::Value row(Json::objectValue);
    row["id"] = s.text(0);
    row["lv"] = static_cast<Json::Int>(s.integer(1));
    row["score"] = static_cast<Json::Int>(s.integer(2));
    row["remain_life_send_time"] = kLifeSendable;
    list.append(row);
    if (s.integer(3) == a.id) {
      // The row is already appended, so the size is a place counted from 1. Equal scores still get
      // different places, ordered by social_id.
      place = static_cast<int>(list.size());
      ownScore = s.integer(2);
    }
  }
  if (place > 0 && ownScore > 0) {
    // Places 1 to 3 take entries 0 to 2; place 4 and later share entry 3.
    int32_t coin = kWeekRewardCoin[place <= 3 ? place - 1 : 3];
    sendMessage(db, a.id, kRankRewardSender, "Last week's ranking: place " + std::to_string(place) + " reward", coin, 0,
                now);
  }
  return list;
}

}  // namespace brimzo_server
