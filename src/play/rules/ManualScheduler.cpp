#include "src/play/rules/ManualScheduler.h"

#include <algorithm>
#include <cassert>

#include "src/play/rules/RulesCore.h"

namespace bz::rules {

namespace {
// Due times are sums of float delays and frame steps; treat anything this close as due.
constexpr double kDueSlack = 1e-6;
}  // namespace

ManualScheduler::ManualScheduler(size_t capacity) {
  heap_.reserve(capacity);
  deferred_.reserve(capacity);
}

void ManualScheduler::schedule(float delaySeconds, const RulesTask& task) {
  const double d = delaySeconds > 0.f ? static_cast<double>(delaySeconds) : 0.0;
  heap_.push_back(Entry{now_ + d, seq_++, step_, task});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

int ManualScheduler::runDue() {
  // Tasks scheduled during this step (delay 0 makes them due at once) are set aside and go back
  // after the step, so they run in the next one.
  const uint64_t thisStep = step_++;
  int ran = 0;
  deferred_.clear();
  while (!heap_.empty() && heap_.front().due <= now_ + kDueSlack) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    const Entry entry = heap_.back();
    heap_.pop_back();
    if (entry.step > thisStep) {
      deferred_.push_back(entry);
      continue;
    }
    assert(target_);
    target_->runTask(entry.task);
    ++ran;
  }
  for (const Entry& e : deferred_) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), Later{});
  }
  return ran;
}

int ManualScheduler::advance(double dt) {
  now_ += dt;
  return runDue();
}

double ManualScheduler::nextDue() const { return heap_.empty() ? -1.0 : heap_.front().due; }

int ManualScheduler::runNext() {
  if (heap_.empty()) return 0;
  now_ = std::max(now_, heap_.front().due);
  return runDue();
}

int ManualScheduler::runAll() {
  int ran = 0;
  while (!heap_.empty()) ran += runNext();
  return ran;
}

}  // namespace bz::rules
