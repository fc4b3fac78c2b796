// Where a game stands in its ending, from the last dash to the stored result. One value instead
// of a flag per stage: the stages follow each other in this order and never go back, so "the
// dashes are over" and "the bombs are done" cannot disagree.
#pragma once

#include <cstdint>

namespace bz::rules {

enum class FinalePhase : uint8_t {
  None,              // before the last dash: lead-in, play, time over, tutorial messages
  LastDash,          // the last runs: no multiplier block appears, a run's length is kept
  LastDashOver,      // the runs are used up: touches are refused, bombs score by the finale rule
  MultipleBoom,      // the multiplier blocks left pop one by one, highest cell first
  LastBoom,          // the bombs left go off one chain at a time, highest cell first
  LastBoomFinished,  // no bomb is left
  Ended,             // over: the scene stores the result and reports the score
};

}  // namespace bz::rules
