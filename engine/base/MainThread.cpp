/*
 * A drain runs the posted functions, then the frame hooks, and last tidies the hook list. The
 * mutex guards the posting side, while hooks are added, marked and run without it. Removal during
 * a pass only sets a flag, and additions wait in a second list, so the vector being walked keeps
 * its size and addresses.
 */
#include "engine/base/MainThread.h"

#include <mutex>
#include <utility>
#include <vector>

namespace bz {
namespace {

struct Hook {
  uint64_t id = 0;
  std::function<void()> fn;
  bool removed = false;
};

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  std::vector<std::function<void()>> running;  // kept between drains so its capacity is reused
  std::vector<Hook> hooks;
  std::vector<Hook> addedWhileRunning;  // a hook must not move while it runs
  bool runningHooks = false;
  uint64_t nextHookId = 1;
};

Queue& queue() {
  static Queue q;
  return q;
}

}  // namespace

void postToMainThread(std::function<void()> fn) {
  if (!fn) return;
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.posted.push_back(std::move(fn));
}

uint64_t addFrameHook(std::function<void()> fn) {
  Queue& q = queue();
  uint64_t id = q.nextHookId++;
  // An empty function still uses up an id, which can later be removed without effect.
  if (!fn) return id;
  Hook hook;
  hook.id = id;
  hook.fn = std::move(fn);
  (q.runningHooks ? q.addedWhileRunning : q.hooks).push_back(std::move(hook));
  return id;
}

void removeFrameHook(uint64_t id) {
  // Only mark: the hook may be the one running right now.
  Queue& q = queue();
  for (Hook& h : q.hooks) {
    if (h.id == id) h.removed = true;
  }
  for (Hook& h : q.addedWhileRunning) {
    if (h.id == id) h.removed = true;
  }
}

void drainMainThreadQueue() {
  Queue& q = queue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    // Swapping keeps the lock short: the functions run after it is released, so they can post
    // again without deadlock.
    if (!q.posted.empty()) q.running.swap(q.posted);
  }
  for (auto& fn : q.running) fn();
  q.running.clear();

  q.runningHooks = true;
  for (Hook& h : q.hooks) {
    // Checked just before the call, so a hook removed by an earlier one in this pass no longer
    // runs.
    if (!h.removed) h.fn();
  }
  q.runningHooks = false;
  size_t kept = 0;
  for (size_t i = 0; i < q.hooks.size(); ++i) {
    if (!q.hooks[i].removed) {
      // Slides survivors down in order: with the second of three removed, the third moves to index
      // 1 and kept ends at 2.
      if (kept != i) q.hooks[kept] = std::move(q.hooks[i]);
      ++kept;
    }
  }
  q.hooks.resize(kept);
  for (Hook& h : q.addedWhileRunning) {
    // A hook added and removed within the same pass is dropped here without having run.
    if (!h.removed) q.hooks.push_back(std::move(h));
  }
  q.addedWhileRunning.clear();
}

void resetMainThreadQueue() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.posted.clear();
  q.running.clear();
  q.hooks.clear();
  q.addedWhileRunning.clear();
}

}  // namespace bz
