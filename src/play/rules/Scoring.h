// Score formulas: points per block by run length, the bomb rate, and saturating arithmetic so no
// sum leaves the int32 range.
#pragma once

#include <cstdint>

namespace bz::rules {

// Points per block of a run by run length n (index n, 0 and 1 unused); runs of 18 and more use the
// last entry.
constexpr int kScoreCalcListSize = 19;
extern const int scoreCalcList[kScoreCalcListSize];

// Clamps to 0..INT32_MAX: scores are never negative and saturate instead of overflowing.
int32_t clampScore(int64_t v);
int32_t addScoreSaturated(int32_t a, int32_t b);

// Run score for n blocks at multiplier level m: n * scoreCalcList[min(n, 18)] * (m + 1).
int32_t runScore(int n, int m);
// Bomb points per block for a first bomb's total t: 50 for t <= 2, else min(50 t - 100, 800).
int32_t specialRateFor(int t);
// count * rate * (m + 1), saturated.
int32_t bombScore(int count, int rate, int m);
// Colour bomb meets colour bomb: 1000 * (m + 1).
int32_t colourOnColourBonus(int m);

}  // namespace bz::rules
