// One player's row: loading, saving, making new accounts (with their bot friends) and the
// wobblet refill that every request applies before it reads the count.
#pragma once

#include <cstdint>
#include <string>

#include "server/Database.h"

namespace brimzo_server {

struct Account {
  int64_t id = 0;
  std::string socialId, name, guestId;
  bool guest = true, bot = false;
  int64_t lv = 1, exp = 0, coin = 0, life = 0, lifeAt = 0, ticketUntil = 0;
  int64_t hiScore = 0, hiDash = 0, totalScore = 0, playCnt = 0, weekScore = 0, lastResultWeek = -1;
  int64_t inappYn = 0, dayRewardDay = 0, checkinDay = -1;
  int64_t gameOpen = 0, gameItems[3] = {0, 0, 0};
  int64_t push1 = 1, push2 = 1;

  bool operator==(const Account& o) const;
  bool operator!=(const Account& o) const { return !(*this == o); }
};

bool loadAccountBySocialId(Database& db, const std::string& socialId, Account& out);
bool loadAccountBySession(Database& db, const std::string& sessionHash, Account& out);
bool loadGuestByDevice(Database& db, const std::string& deviceHash, Account& out);
void saveAccount(Database& db, const Account& a);
void setSession(Database& db, int64_t accountId, const std::string& sessionHash);

// A new account with the start coins, full wobblets and the bot friends.
Account createAccount(Database& db, const std::string& socialId, const std::string& name, bool guest,
                      const std::string& deviceHash, int64_t now);

// Adds the wobblets that came back since lifeAt (never above the refill limit).
void refillLife(Account& a, int64_t now);
// Seconds to the next refill; 0 at or above the limit.
int64_t remainLifeSec(const Account& a, int64_t now);
// Spends one wobblet (none while a ticket runs); false when none is left.
bool spendLife(Account& a, int64_t now);
void addLife(Account& a, int64_t count, int64_t now);

// A fresh id for a new guest: random, so that nobody can log in as another guest by guessing.
std::string newGuestId();

}  // namespace brimzo_server
