// The database layout, made on first start, and the bot accounts seeded into it.
#pragma once

#include <cstdint>

#include "server/Database.h"

namespace brimzo_server {

// Creates what is missing (safe on an existing file) and seeds the bots once.
void createSchema(Database& db, int64_t now);

}  // namespace brimzo_server
