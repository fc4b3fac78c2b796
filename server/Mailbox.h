// The mailbox: gifts from friends and from the game, kept three days, taken once.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "server/Account.h"
#include "server/Database.h"

namespace brimzo_server {

// The sender id of the game's own reward mails (the mailbox shows their text as it stands).
constexpr const char* kRankRewardSender = "BRIMZO RANK REWARD";

void sendMessage(Database& db, int64_t toAccount, const std::string& senderId, const std::string& senderName,
                 int64_t coin, int64_t life, int64_t now);
// MSG: the messages not taken and not expired, oldest first.
Json::Value messageBlock(Database& db, const Account& a, int64_t now);
Json::Value messageCountBlock(Database& db, const Account& a, int64_t now);
// Takes message `seq` (0: every message) into the account; false when there was nothing to take.
bool takeMessages(Database& db, Account& a, int64_t seq, int64_t now);

}  // namespace brimzo_server
