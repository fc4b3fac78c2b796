#include "src/play/rules/ScoreStore.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace bz::rules {

namespace {

// The keys come from the same 48-bit generator family as the game's randomness, but from a
// private state (nrand48), so that making a key never shifts the sequence of boards that srand48
// fixes. The state is seeded once per process from the store's address mixed with a counter.
uint32_t nextKey(const void* salt) {
  static unsigned short state[3] = {0, 0, 0};
  static bool seeded = false;
  if (!seeded) {
    const auto a = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(salt));
    state[0] = static_cast<unsigned short>(a ^ 0x330e);
    state[1] = static_cast<unsigned short>((a >> 16) ^ 0xabcd);
    state[2] = static_cast<unsigned short>((a >> 32) ^ 0x1234);
    seeded = true;
  }
  const auto hi = static_cast<uint32_t>(nrand48(state));
  const auto lo = static_cast<uint32_t>(nrand48(state));
  return (hi << 16) ^ lo;
}

uint32_t rotl(uint32_t v, int s) { return (v << s) | (v >> (32 - s)); }

}  // namespace

void ScoreStore::newGameKey() {
  key_ = nextKey(this);
  checkKey_ = nextKey(this) | 1u;
  lastGoodKey_ = nextKey(this);
  realMyScoreSet(0);
}

uint32_t ScoreStore::checkOf(uint32_t value) const { return rotl(value * 0x9E3779B1u, 11) ^ checkKey_; }

void ScoreStore::realMyScoreSet(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  masked_ = v ^ key_;
  check_ = checkOf(v);
  lastGood_ = v ^ lastGoodKey_;
}

int32_t ScoreStore::realMyScoreGet() {
  const uint32_t v = masked_ ^ key_;
  if (checkOf(v) == check_) return static_cast<int32_t>(v);
  const uint32_t good = lastGood_ ^ lastGoodKey_;
  bz::log("score store: value failed its check, keeping %d", static_cast<int32_t>(good));
  realMyScoreSet(static_cast<int32_t>(good));
  return static_cast<int32_t>(good);
}

}  // namespace bz::rules
