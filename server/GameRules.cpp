/*
 * Works out levels, game rewards and bot scores by integer arithmetic and looks up shop goods in
 * the fixed tables. It keeps no state, so equal arguments give equal results.
 */
#include "server/GameRules.h"

#include <cstring>

namespace brimzo_server {

int32_t levelForExp(int64_t exp) {
  // Climbs from level 1: 299 experience gives level 2, 300 gives level 3.
  int32_t lv = 1;
  while (lv < kMaxLevel && exp >= levelMinExp(lv + 1)) ++lv;
  return lv;
}

int32_t gameExp(int64_t score) {
  // The cap of 200 is reached at a score of 3 800 000 and is applied before the narrowing cast.
  int64_t exp = 10 + score / 20000;
  return static_cast<int32_t>(exp > 200 ? 200 : exp);
}

int32_t gameCoin(int64_t score) {
  int64_t coin = 5 + score / 25000;
  return static_cast<int32_t>(coin > 300 ? 300 : coin);
}

const ItemEntry* findItem(int64_t code) {
  for (const ItemEntry& item : kItems) {
    if (item.code == code) return &item;
  }
  return nullptr;
}

const WobbletPack* findWobbletPack(int64_t code) {
  for (const WobbletPack& pack : kWobbletPacks) {
    if (pack.code == code) return &pack;
  }
  return nullptr;
}

const CoinPack* findCoinPack(const char* productId) {
  for (const CoinPack& pack : kCoinPacks) {
    if (std::strcmp(pack.productId, productId) == 0) return &pack;
  }
  return nullptr;
}

// Indexes 0, 1, 2 and 3 give levels 3, 10, 17 and 7; from index 0 up the result stays within 3 to
// 19.
int32_t botLevel(int index) { return 3 + (index * 7) % 17; }

int32_t botWeekScore(int index, int64_t week) {
  // A spread between roughly 150 000 and 2 million, different each week.
  uint64_t h = static_cast<uint64_t>(week) * 2654435761u + static_cast<uint64_t>(index + 1) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Rounded down to tens, so the highest possible score is 1 999 990.
  return static_cast<int32_t>(150000 + (h % 1850000) / 10 * 10);
}

}  // namespace brimzo_server
