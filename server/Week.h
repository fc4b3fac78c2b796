// The weekly ranking's end: the first request after the change files every player's weekly
// best as last week's result and starts the week at 0; each player then sees that result once,
// with the reward for the place in the mailbox.
#pragma once

#include <json/json.h>

#include <cstdint>

#include "server/Account.h"
#include "server/Database.h"

namespace brimzo_server {

void rollWeekIfDue(Database& db, int64_t now);
// Whether takeLastWeekResult has something for this player.
bool lastWeekResultPending(Database& db, const Account& a);
// LAST_RANK of the last filed week when this player has not seen it; null otherwise. Mails the
// place's reward and marks the result seen in the account.
Json::Value takeLastWeekResult(Database& db, Account& a, int64_t now);

}  // namespace brimzo_server
