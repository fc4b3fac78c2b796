// A small deterministic player for tests and benchmarks: it finds a longest run on the resting
// board, drags it with touches through the core, releases it, and steps frames until the chain,
// the refill and the fall have finished. It stands in for the scene's frame loop: a fixed frame
// time, the scheduler's clock, and a fixed landing-squash time.
#pragma once

#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesCore.h"

namespace bz::rules {

struct BotTurn {
  int runLength = 0;  // 0 when the board had no run of 2
  bool exploded = false;
  int frames = 0;  // frames until the board was at rest again
  int scoreGained = 0;
};

class RulesBot {
 public:
  // The core must use `scheduler`; the bot makes itself the scheduler's target's driver but does
  // not replace the target (set it to `core` before playing).
  RulesBot(RulesCore& core, ManualScheduler& scheduler, float frameSeconds = 1.f / 60.f, float landingSeconds = 0.5f);

  // A longest run among resting blocks, by a depth-first search in cell order with a fixed visit
  // budget (so a one-kind board cannot take exponential time). Writes its cells to `cellsOut`
  // (room for BLOCK_TOTAL_CNT) and returns its length; 0 if there is no run of 2.
  int findLongestRun(int* cellsOut) const;
  // Drags the run through the core by touches at the cell centres and releases it. Returns false
  // if the core's run did not come out as these cells (nothing is released then).
  bool playRun(const int* cells, int n);
  // One frame: the scheduler's clock, the fall, finished landings.
  void frame();
  // Frames until no task is pending, no refill is waiting and the board is at rest (at most
  // maxFrames). Returns the frames stepped.
  int settle(int maxFrames = 3600);
  // findLongestRun, playRun, settle.
  BotTurn playTurn();

  // The search's visit budget per call.
  int searchBudget = 20000;

 private:
  RulesCore& core_;
  ManualScheduler& scheduler_;
  float dt_;
  float landingSeconds_;
  float landingTime_[BLOCK_MAX_CNT] = {};
};

}  // namespace bz::rules
