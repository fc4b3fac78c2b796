/*
 * Compares whole-day numbers to decide whether coins are due, then updates the account in memory
 * and reports the result.
 */
#include "server/DailyCheckIn.h"

#include "server/GameRules.h"

namespace brimzo_server {

void dailyCheckIn(Account& a, int64_t now, Answer& answer) {
  int64_t today = now / kDaySec;
  int32_t coin = 0;
  if (a.checkinDay != today) {
    // Day 3 yesterday gives 4 today; day 7 or a gap gives 1. The table index below thus stays
    // within 0 to 6.
    a.dayRewardDay = (a.checkinDay == today - 1 && a.dayRewardDay < 7) ? a.dayRewardDay + 1 : 1;
    a.checkinDay = today;
    coin = kDailyRewardCoin[a.dayRewardDay - 1];
    a.coin += coin;
  }
  Json::Value day(Json::objectValue);
  day["coin"] = coin;
  day["day"] = static_cast<Json::Int>(a.dayRewardDay);
  answer.blocks["DAY_REWARD"] = day;
  Json::Value table(Json::arrayValue);
  for (int32_t c : kDailyRewardCoin) {
    Json::Value e(Json::objectValue);
    e["coin"] = c;
    table.append(e);
  }
  answer.blocks["DT_DAILY_REWARD"] = table;
}

}  // namespace brimzo_server
