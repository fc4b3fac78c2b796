// The game's rules as the server keeps them: wobblets, levels, the catalogues, the week, the
// daily check-in and the answer states the scenes see.
#pragma once

#include <cstdint>

namespace brimzo_server {

// RESULT "state" values. 0 is success; the hub and the shop start a game, show a purchase or
// rebuild the mailbox only on 0, and stay put on anything else (the wobblet shop's answer shows
// its purchase note whatever the state, and a score answer always leads on to the result).
//
//   state | meaning
//   ------+----------------------------------------------------------------
//     0   | done
//     1   | no wobblet left (setGame)
//     2   | not enough coins (setGame, buyLifeShop)
//     3   | unknown item, pack or product (setGame, buyLifeShop, receipt)
//     4   | item not open at this level (setGame)
//     5   | message already taken, expired or not this player's (getMessage)
//     6   | receipt refused: not a development receipt, or product mismatch (receipt)
//     7   | receipt already credited: that order id was used before (receipt)
//     8   | no game running: score without setGame (score)
//     9   | a wobblet went to that friend less than 24 h ago (sendLife)
//    10   | not a friend (sendLife)
//    11   | reported score out of range (score)
enum ResultState : int {
  kStateOk = 0,
  kStateNoWobblet = 1,
  kStateNoCoins = 2,
  kStateUnknownGoods = 3,
  kStateItemLocked = 4,
  kStateMessageGone = 5,
  kStateReceiptRefused = 6,
  kStateReceiptUsed = 7,
  kStateNoGame = 8,
  kStateLifeSentRecently = 9,
  kStateNotFriend = 10,
  kStateBadScore = 11,
};

// Wobblets: five refill on their own, one every interval; gifts and packs may go above five.
constexpr int32_t kMaxRefillLife = 5;
constexpr int64_t kLifeRefillSec = 8 * 60;
constexpr int64_t kLifeGiftIntervalSec = 24 * 3600;
// remain_life_send_time of a friend who may be sent a wobblet now (the hub's "send" button).
constexpr int32_t kLifeSendable = -999;

constexpr int32_t kStartCoin = 1000;
constexpr int64_t kMessageLifetimeSec = 3 * 24 * 3600;

// The ranking week ends every Monday 00:00 UTC of the server clock (the epoch fell on a
// Thursday, so weeks count from the fourth day).
constexpr int64_t kWeekSec = 7 * 24 * 3600;
constexpr int64_t kWeekOriginSec = 4 * 24 * 3600;
inline int64_t weekNumber(int64_t now) { return (now - kWeekOriginSec) / kWeekSec; }
inline int64_t nextWeekStart(int64_t now) { return kWeekOriginSec + (weekNumber(now) + 1) * kWeekSec; }
// Coins for last week's places 1, 2, 3 and every place below, for players who scored at all.
constexpr int32_t kWeekRewardCoin[4] = {500, 300, 200, 100};

constexpr int64_t kDaySec = 24 * 3600;
constexpr int32_t kDailyRewardCoin[7] = {50, 60, 70, 80, 100, 120, 200};

constexpr int32_t kMaxLevel = 99;
// Experience at which level `lv` starts: 0, 100, 300, 600, ...
inline int64_t levelMinExp(int32_t lv) { return 50LL * (lv - 1) * lv; }
int32_t levelForExp(int64_t exp);
// Score bonus percent the level brings (the client adds it to the reported score).
inline int32_t levelBonus(int32_t lv) { return lv / 2 > 20 ? 20 : lv / 2; }
// The game's experience and coins for one reported score.
int32_t gameExp(int64_t score);
int32_t gameCoin(int64_t score);
// Coins for reaching `lv` (the level-up view shows at most three digits); the wobblets refill too.
inline int32_t levelUpCoin(int32_t lv) { return lv * 50 > 999 ? 999 : lv * 50; }
// Above this a reported score cannot come out of one minute of play.
constexpr int64_t kMaxScore = 200000000;

struct ItemEntry {
  int32_t code, minLv, coin, saleYn, saleRate;
};
// Items for one game, in shop order; the shop's grid position is the code.
constexpr ItemEntry kItems[] = {
    {1, 1, 500, 0, 0},  {2, 1, 800, 0, 0},  {3, 3, 1000, 1, 20},
    {4, 5, 1200, 0, 0}, {5, 8, 1500, 0, 0}, {6, 12, 2000, 0, 0},
};
constexpr int kItemCount = static_cast<int>(sizeof(kItems) / sizeof(kItems[0]));

struct WobbletPack {
  int32_t code, coin, life;
  int64_t ticketSec;  // an unlimited-play ticket instead of wobblets when > 0
};
constexpr WobbletPack kWobbletPacks[] = {
    {1, 300, 5, 0},
    {2, 800, 15, 0},
    {3, 2500, 0, 24 * 3600},
};
constexpr int kWobbletPackCount = static_cast<int>(sizeof(kWobbletPacks) / sizeof(kWobbletPacks[0]));

struct CoinPack {
  const char* productId;
  double price;
  int32_t coin, saveYn;
};
constexpr CoinPack kCoinPacks[] = {
    {"brimzo.coin.1000", 0.99, 1000, 0},    {"brimzo.coin.5500", 4.99, 5500, 0},
    {"brimzo.coin.12000", 9.99, 12000, 1},  {"brimzo.coin.25000", 19.99, 25000, 0},
    {"brimzo.coin.65000", 49.99, 65000, 1}, {"brimzo.coin.140000", 99.99, 140000, 0},
};
constexpr int kCoinPackCount = static_cast<int>(sizeof(kCoinPacks) / sizeof(kCoinPacks[0]));

const ItemEntry* findItem(int64_t code);
const WobbletPack* findWobbletPack(int64_t code);
const CoinPack* findCoinPack(const char* productId);

// Bots' levels and their weekly best, fixed per bot and week so every run ranks alike.
int32_t botLevel(int index);
int32_t botWeekScore(int index, int64_t week);

// The offer wall's reward (fbSocial with this func) is reported by the phone, and the
// development server has no offer-wall callback to check it against: it credits at most this.
constexpr int32_t kFuncOfferWall = 3;
constexpr int32_t kMaxOfferWallCoin = 1000;

}  // namespace brimzo_server
