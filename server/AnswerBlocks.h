// The answer blocks the client reads, built from the database.
#pragma once

#include <json/json.h>

#include <cstdint>

#include "server/Account.h"
#include "server/Database.h"

namespace brimzo_server {

// USR; dataInfo answers also carry the device's account id ("guest_id").
Json::Value userBlock(const Account& a, bool withGuestId);
Json::Value timeInfoBlock(const Account& a, int64_t now);
Json::Value itemBlock();
Json::Value inAppBlock();
// The player and the friends by weekly score, best first.
Json::Value rankBlock(Database& db, const Account& a, int64_t now);
Json::Value recodeBlock(const Account& a);
Json::Value itemRecodeBlock(Database& db, const Account& a);

}  // namespace brimzo_server
