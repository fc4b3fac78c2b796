// A RulesScheduler on a clock that the caller moves: tests, benchmarks, the bot and the headless
// runner step it by frame (advance) or jump from task to task (runNext). Tasks scheduled while a
// step runs wait for the next step, as engine actions do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/play/rules/RulesHost.h"

namespace bz::rules {

class RulesCore;

class ManualScheduler : public RulesScheduler {
 public:
  explicit ManualScheduler(std::size_t capacity = 1024);

  // Where due tasks go. Must be set before a task comes due.
  void setTarget(RulesCore* target) { target_ = target; }

  void schedule(float delaySeconds, const RulesTask& task) override;

  // Moves the clock by dt and runs, in due order, every task that was scheduled before this call
  // and is due by the new time. Returns how many ran.
  int advance(double dt);
  // Moves the clock to the earliest pending task's due time (never back) and runs every task due
  // then that was scheduled before this call. Returns how many ran (0 when nothing is pending).
  int runNext();
  // runNext until nothing is pending. Returns how many ran.
  int runAll();

  double now() const { return now_; }
  std::size_t pending() const { return heap_.size(); }
  // Due time of the earliest pending task, or a negative value when none.
  double nextDue() const;
  // Forgets every pending task (the clock stays).
  void clear() { heap_.clear(); }

 private:
  struct Entry {
    double due;
    uint64_t seq;
    uint64_t step;  // the step counter when scheduled
    RulesTask task;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  };
  int runDue();

  RulesCore* target_ = nullptr;
  std::vector<Entry> heap_;
  std::vector<Entry> deferred_;
  double now_ = 0.0;
  uint64_t seq_ = 0;
  uint64_t step_ = 0;
};

}  // namespace bz::rules
