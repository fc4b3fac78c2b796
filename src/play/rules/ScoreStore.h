// The running score, kept so that a memory editor cannot find or change it: the value is held
// masked with a per-game key next to a check word and a masked copy of the last good value. A
// value that fails its check is logged and replaced by the last good one.
#pragma once

#include <cstdint>

namespace bz::rules {

class ScoreStore {
 public:
  ScoreStore() { newGameKey(); }

  // New per-game keys; the score becomes 0.
  void newGameKey();
  void realMyScoreSet(int32_t value);
  // The score; after tampering, the last value that passed its check (the store is repaired).
  int32_t realMyScoreGet();

  // For tests: the masked word as it lies in memory.
  uint32_t* maskedWordForTest() { return &masked_; }

 private:
  uint32_t checkOf(uint32_t value) const;

  uint32_t masked_ = 0;
  uint32_t check_ = 0;
  uint32_t lastGood_ = 0;  // masked with its own key
  uint32_t key_ = 0;
  uint32_t checkKey_ = 0;
  uint32_t lastGoodKey_ = 0;
};

}  // namespace bz::rules
