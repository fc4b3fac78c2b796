// The rules' delayed steps as engine actions: a delay, then the task handed back to the core. The
// actions run on the owner node, so they stop with it when the scene goes away.
#pragma once

#include "engine/base/WeakPtr.h"
#include "src/play/rules/RulesHost.h"

namespace bz {
class Node;
namespace rules {
class RulesCore;
}
}  // namespace bz

class SceneScheduler : public bz::rules::RulesScheduler {
 public:
  // `owner` runs the actions; `core` receives the tasks. Neither is retained: both belong to the
  // scene that owns this scheduler.
  void attach(bz::Node* owner, bz::rules::RulesCore* core) {
    owner_ = owner;
    core_ = core;
  }
  // A delay of 0 runs at the next action step, which is never inside this call.
  void schedule(float delaySeconds, const bz::rules::RulesTask& task) override;

  // Tasks scheduled and not yet run.
  int pending() const { return pending_; }

 private:
  bz::Node* owner_ = nullptr;
  bz::rules::RulesCore* core_ = nullptr;
  int pending_ = 0;
};
