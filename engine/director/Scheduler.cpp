/*
 * Runs callbacks by index over two lists that keep their size during an update: removal just sets
 * a flag, and additions wait in the new lists. Outside an update the same calls take effect at
 * once, with compact erasing the flagged entries. Each entry is counted per target on the way in
 * and uncounted when it is dropped, which makes look-ups for targets without callbacks cheap and
 * clears their pause mark.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace bz {
namespace {

constexpr double kEps = 1e-5;  // the same slack the actions allow against summed float frame times

template <typename T>
void markRemoved(std::vector<T>& list, const void* target) {
  for (T& e : list) {
    if (e.target == target) e.removed = true;
  }
}

// Keeps the owner alive for the duration of one call.
struct OwnerGuard {
  // A callback may drop the last other reference to its owner, such as a node removing itself;
  // without this the owner would die during the call.
  explicit OwnerGuard(Ref* o) : owner(o) {
    if (owner) owner->retain();
  }
  ~OwnerGuard() {
    if (owner) owner->release();
  }
  Ref* owner;
};

}  // namespace

void Scheduler::scheduleUpdate(const void* target, Ref* owner, int priority, std::function<void(float)> fn) {
  if (!target || !fn) return;
  unscheduleUpdate(target);
  Update u{target, owner, priority, nextOrder_++, std::move(fn), isTargetPaused(target), false};
  counted(target);
  // An insertion could shift or reallocate the list whose function is running.
  if (updating_) {
    newUpdates_.push_back(std::move(u));
    return;
  }
  // Keeps the list sorted: a new priority 0 among -1, 0 and 5 lands just before the 5.
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update& a, const Update& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  updates_.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(const void* target) {
  if (!hasCallbacks(target)) return;
  markRemoved(updates_, target);
  markRemoved(newUpdates_, target);
  if (!updating_) compact();
}

void Scheduler::schedule(const void* target, Ref* owner, const std::string& key, std::function<void(float)> fn,
                         float interval, unsigned repeat, float delay) {
  if (!target || !fn) return;
  unschedule(target, key);
  // Negative or NaN times become 0. A timer without a delay starts with delayDone set, so its
  // first call waits for the interval instead.
  Timer t{target,
          owner,
          key,
          std::move(fn),
          interval > 0 ? interval : 0,
          delay > 0 ? delay : 0,
          repeat,
          0.0,
          !(delay > 0),
          isTargetPaused(target),
          false};
  counted(target);
  (updating_ ? newTimers_ : timers_).push_back(std::move(t));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
  if (!hasCallbacks(target)) return;
  for (auto* list : {&timers_, &newTimers_}) {
    for (Timer& t : *list) {
      if (t.target == target && t.key == key) t.removed = true;
    }
  }
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
  if (!hasCallbacks(target)) return false;
  for (const auto* list : {&timers_, &newTimers_}) {
    for (const Timer& t : *list) {
      if (!t.removed && t.target == target && t.key == key) return true;
    }
  }
  return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  if (!hasCallbacks(target)) return;
  markRemoved(updates_, target);
  markRemoved(newUpdates_, target);
  markRemoved(timers_, target);
  markRemoved(newTimers_, target);
  // Needed besides uncounted: during an update the entries stay counted until compact, and a
  // callback added meanwhile would start paused.
  pausedTargets_.erase(target);
  if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
  for (auto* list : {&updates_, &newUpdates_}) {
    for (Update& u : *list) u.removed = true;
  }
  for (auto* list : {&timers_, &newTimers_}) {
    for (Timer& t : *list) t.removed = true;
  }
  pausedTargets_.clear();
  if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) {
  if (!target || !hasCallbacks(target)) return;
  pausedTargets_.insert(target);
  for (auto* list : {&updates_, &newUpdates_}) {
    for (Update& u : *list) {
      if (u.target == target) u.paused = true;
    }
  }
  for (auto* list : {&timers_, &newTimers_}) {
    for (Timer& t : *list) {
      if (t.target == target) t.paused = true;
    }
  }
}

void Scheduler::resumeTarget(const void* target) {
  if (!hasCallbacks(target)) return;
  pausedTargets_.erase(target);
  for (auto* list : {&updates_, &newUpdates_}) {
    for (Update& u : *list) {
      if (u.target == target) u.paused = false;
    }
  }
  for (auto* list : {&timers_, &newTimers_}) {
    for (Timer& t : *list) {
      if (t.target == target) t.paused = false;
    }
  }
}

bool Scheduler::isTargetPaused(const void* target) const { return pausedTargets_.count(target) != 0; }

void Scheduler::update(float dt) {
  // NaN and negative time count as 0; timers with interval 0 still fire on such a frame.
  if (!(dt > 0)) dt = 0;
  dt *= timeScale_;
  updating_ = true;

  // Indexes, not iterators or references kept across calls: nothing is inserted into these lists
  // while updating, but a reference to an element must not outlive a call that could in future.
  for (size_t i = 0, n = updates_.size(); i < n; ++i) {
    if (updates_[i].removed || updates_[i].paused) continue;
    OwnerGuard guard(updates_[i].owner);
    updates_[i].fn(dt);
  }

  for (size_t i = 0, n = timers_.size(); i < n; ++i) {
    Timer& t = timers_[i];
    if (t.removed || t.paused) continue;
    t.sinceLast += dt;
    double due = t.delayDone ? t.interval : t.delay;
    // The slack lets a sum of 0.499995 meet an interval of 0.5 instead of waiting one more frame.
    if (t.sinceLast + kEps < due) continue;
    float elapsed = static_cast<float>(t.sinceLast);
    // Overshoot is not carried over: with interval 1 and frames of 0.4, calls come 1.2 seconds
    // apart with elapsed 1.2.
    t.sinceLast = 0;
    t.delayDone = true;
    // Counts the calls still to come after this one: a repeat of 2 goes 2, 1, 0 and makes three
    // calls. It is settled before the call, so isScheduled is already false inside the last one.
    if (t.repeatsLeft == 0) {
      t.removed = true;  // the last call
    } else if (t.repeatsLeft != kRepeatForever) {
      --t.repeatsLeft;
    }
    OwnerGuard guard(t.owner);
    t.fn(elapsed);
  }

  updating_ = false;
  compact();
}

// A target whose last entry is gone loses its pause mark, so another object later made at the same
// address does not start paused.
void Scheduler::uncounted(const void* target) {
  auto it = callbackCount_.find(target);
  if (it == callbackCount_.end()) return;
  if (--it->second == 0) {
    callbackCount_.erase(it);
    pausedTargets_.erase(target);
  }
}

// Must not run while update is looping, as it moves entries. remove_if tests an entry exactly
// once, which keeps the counts right.
void Scheduler::compact() {
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                [this](const Update& u) {
                                  if (u.removed) uncounted(u.target);
                                  return u.removed;
                                }),
                 updates_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [this](const Timer& t) {
                                 if (t.removed) uncounted(t.target);
                                 return t.removed;
                               }),
                timers_.end());
  if (!newUpdates_.empty()) {
    std::vector<Update> added;
    added.swap(newUpdates_);
    for (Update& u : added) {
      // Added and removed again within the same update: it leaves without having been called.
      if (u.removed) {
        uncounted(u.target);
        continue;
      }
      auto pos = std::upper_bound(updates_.begin(), updates_.end(), u, [](const Update& a, const Update& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
      });
      updates_.insert(pos, std::move(u));
    }
  }
  if (!newTimers_.empty()) {
    for (Timer& t : newTimers_) {
      if (t.removed) {
        uncounted(t.target);
      } else {
        // Appended in scheduling order, behind the timers that were there before.
        timers_.push_back(std::move(t));
      }
    }
    newTimers_.clear();
  }
}

}  // namespace bz
