// The daily check-in: the first dataInfo of a server day pays the day's coins; seven days in a
// row climb the table, a missed day starts it again.
#pragma once

#include <cstdint>

#include "server/Account.h"
#include "server/Request.h"

namespace brimzo_server {

// Adds DAY_REWARD (coin 0 when today was already paid) and DT_DAILY_REWARD to the answer.
void dailyCheckIn(Account& a, int64_t now, Answer& answer);

}  // namespace brimzo_server
