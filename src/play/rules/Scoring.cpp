#include "src/play/rules/Scoring.h"

#include <algorithm>
#include <limits>

namespace bz::rules {

const int scoreCalcList[kScoreCalcListSize] = {0,   0,   140, 160, 180, 200, 250, 300, 350, 400,
                                               450, 500, 550, 600, 650, 700, 750, 800, 850};

int32_t clampScore(int64_t v) {
  if (v < 0) return 0;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

int32_t addScoreSaturated(int32_t a, int32_t b) {
  return clampScore(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}

namespace {
// a * b * c in 64 bits; the factors here are small enough (run lengths, rates, levels) that the
// product cannot overflow int64 before it is clamped.
int32_t product(int64_t a, int64_t b, int64_t c) { return clampScore(a * b * c); }
}  // namespace

int32_t runScore(int n, int m) {
  if (n < 0) return 0;
  return product(n, scoreCalcList[std::min(n, kScoreCalcListSize - 1)], int64_t{m} + 1);
}

int32_t specialRateFor(int t) {
  if (t <= 2) return 50;
  return static_cast<int32_t>(std::min<int64_t>(50 * int64_t{t} - 100, 800));
}

int32_t bombScore(int count, int rate, int m) { return product(count, rate, int64_t{m} + 1); }

int32_t colourOnColourBonus(int m) { return product(1000, 1, int64_t{m} + 1); }

}  // namespace bz::rules
