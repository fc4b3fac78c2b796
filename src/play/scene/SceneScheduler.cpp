#include "src/play/scene/SceneScheduler.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "src/play/rules/RulesCore.h"

void SceneScheduler::schedule(float delaySeconds, const bz::rules::RulesTask& task) {
  if (!owner_ || !core_) {
    bz::log("SceneScheduler: task dropped, no scene attached");
    return;
  }
  ++pending_;
  // The owner's actions end with it, so the callback never outlives the scene; the weak handle
  // covers a scene freed between the action step and the callback.
  bz::WeakPtr<bz::Node> owner(owner_);
  SceneScheduler* self = this;
  bz::rules::RulesCore* core = core_;
  owner_->runAction(bz::Sequence::create(bz::DelayTime::create(delaySeconds < 0 ? 0 : delaySeconds),
                                         bz::CallFunc::create([owner, self, core, task] {
                                           if (!owner) return;
                                           --self->pending_;
                                           core->runTask(task);
                                         })));
}
