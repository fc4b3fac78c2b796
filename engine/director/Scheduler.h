// Per-frame updates and interval timers of nodes (or of any owner pointer), run once per frame.
//
// Order in a frame: per-frame updates by priority (lower first; equal priorities in the order they
// were scheduled), then timers in the order they were scheduled. Scheduling and unscheduling from
// inside a callback is safe: a removed callback is not called again, one added starts next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bz {

class Ref;

class Scheduler {
 public:
  // A timer that repeats until unscheduled.
  static constexpr unsigned kRepeatForever = UINT32_MAX - 1;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // `fn(dt)` every frame for `target` (one per target; scheduling again changes the priority).
  // `owner`, when given, is kept alive while its callback runs.
  void scheduleUpdate(const void* target, Ref* owner, int priority, std::function<void(float)> fn);
  void unscheduleUpdate(const void* target);

  // Calls `fn(elapsed)` once at least `interval` seconds have passed since the previous call (every
  // frame for 0), the first time after `delay`, then `repeat` more times (kRepeatForever: no end).
  // At most once per frame; `elapsed` is the time since the previous call (or since scheduling).
  // A (target, key) pair that exists already is replaced.
  void schedule(const void* target, Ref* owner, const std::string& key, std::function<void(float)> fn, float interval,
                unsigned repeat = kRepeatForever, float delay = 0);
  void unschedule(const void* target, const std::string& key);
  bool isScheduled(const void* target, const std::string& key) const;
  // The per-frame update and every timer of `target`.
  void unscheduleAllForTarget(const void* target);
  void unscheduleAll();

  // Pausing reaches the callbacks `target` has and those it gets while it stays paused. A target
  // with no callbacks is not remembered (Node pauses what it schedules while paused itself), so a
  // scene's teardown pausing thousands of plain nodes costs a look-up each.
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  // Stretches (2 = double speed) or slows the time every callback sees.
  void setTimeScale(float scale) { timeScale_ = scale >= 0 ? scale : 0; }
  float getTimeScale() const { return timeScale_; }

  void update(float dt);

 private:
  struct Update {
    const void* target;
    Ref* owner;
    int priority;
    uint64_t order;
    std::function<void(float)> fn;
    bool paused;
    bool removed;
  };
  struct Timer {
    const void* target;
    Ref* owner;
    std::string key;
    std::function<void(float)> fn;
    float interval;
    float delay;
    unsigned repeatsLeft;
    double sinceLast;
    bool delayDone;
    bool paused;
    bool removed;
  };
  void compact();
  bool hasCallbacks(const void* target) const { return callbackCount_.count(target) != 0; }
  void counted(const void* target) { ++callbackCount_[target]; }
  void uncounted(const void* target);

  std::vector<Update> updates_;
  std::vector<Timer> timers_;
  std::vector<Update> newUpdates_;  // scheduled while updating
  std::vector<Timer> newTimers_;
  // Paused targets that have callbacks.
  std::unordered_set<const void*> pausedTargets_;
  // Entries held per target in the four lists (removed ones until they are compacted away), so
  // that a target without any is told at once.
  std::unordered_map<const void*, uint32_t> callbackCount_;
  uint64_t nextOrder_ = 1;
  bool updating_ = false;
  float timeScale_ = 1;
};

}  // namespace bz
