#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Contract.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace bz {

struct ActionEntry {
  Node* target = nullptr;
  std::vector<Action*> actions;  // retained; nullptr slots are actions stopped during update
  bool paused = false;
  bool dead = false;  // the target let go of all its actions during update
};

ActionManager::~ActionManager() {
  removeAllActions();
  for (Entry* entry : spare_) delete entry;
}

ActionManager::Entry* ActionManager::entryFor(const Node* target) const {
  return target ? target->actionEntry_ : nullptr;
}

ActionManager::Entry* ActionManager::makeEntry(Node* target, bool paused) {
  // Entries are reused: a node that gets an action every few seconds (a blink) would otherwise
  // allocate one each time.
  Entry* entry = nullptr;
  if (spare_.empty()) {
    entry = new Entry;
  } else {
    entry = spare_.back();
    spare_.pop_back();
  }
  entry->target = target;
  entry->paused = paused;
  entry->dead = false;
  target->actionEntry_ = entry;
  entries_.push_back(entry);
  return entry;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  BZ_REQUIRE(!action->getTarget(), "actions: an action already running on a node was started again; ignored");
  Entry* entry = entryFor(target);
  if (!entry) entry = makeEntry(target, paused);
  action->retain();
  entry->actions.push_back(action);
  if (updating_) {
    action->waitsForNextFrame_ = true;
    action->retain();
    startedDuringUpdate_.push_back(action);
  }
  action->startWithTarget(target);
}

void ActionManager::removeAt(Entry* entry, size_t index) {
  Action* action = entry->actions[index];
  if (!action) return;
  if (updating_) {
    entry->actions[index] = nullptr;
    sweepDue_ = true;
    action->stop();
    pendingRelease_.push_back(action);
  } else {
    entry->actions.erase(entry->actions.begin() + static_cast<std::ptrdiff_t>(index));
    action->stop();
    action->release();
  }
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Entry* entry = entryFor(action->getTarget());
  if (!entry) return;
  auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
  if (it != entry->actions.end()) removeAt(entry, static_cast<size_t>(it - entry->actions.begin()));
  if (!updating_) dropIfEmpty(entry);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* entry = entryFor(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
      removeAt(entry, i);
      break;
    }
  }
  if (!updating_) dropIfEmpty(entry);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* entry = entryFor(target);
  if (!entry) return;
  // Detach first: actions started from here on (even by a stop below) get a fresh entry.
  target->actionEntry_ = nullptr;
  entry->dead = true;
  sweepDue_ = true;
  std::vector<Action*> taken;
  taken.swap(entry->actions);
  if (updating_) entry->actions.assign(taken.size(), nullptr);  // keep the indices of the running step
  for (Action* action : taken) {
    if (!action) continue;
    action->stop();
    if (updating_) {
      pendingRelease_.push_back(action);
    } else {
      action->release();
    }
  }
  if (!updating_) noteDead();
}

void ActionManager::dropIfEmpty(Entry* entry) {
  if (entry->dead || !entry->actions.empty()) return;
  entry->target->actionEntry_ = nullptr;
  entry->dead = true;
  noteDead();
}

void ActionManager::noteDead() {
  // Dead entries wait for the next frame's sweep unless they are the larger part: a scene's
  // teardown stops the actions of many nodes one by one, and sweeping the list for each would
  // cost the square of their number.
  sweepDue_ = true;
  if (++deadEntries_ * 2 > entries_.size() && !sweepHeld_) compact();
}

void ActionManager::removeAllActions() {
  sweepHeld_ = true;  // the loop below walks entries_ by index
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i]->dead) removeAllActionsFromTarget(entries_[i]->target);
  }
  sweepHeld_ = false;
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Entry* entry = entryFor(target);
  if (!entry) return nullptr;
  for (Action* action : entry->actions) {
    if (action && action->getTag() == tag) return action;
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Entry* entry = entryFor(target);
  if (!entry) return 0;
  return static_cast<size_t>(
      std::count_if(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* entry = entryFor(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* entry = entryFor(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
  updating_ = true;
  for (size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry* entry = entries_[i];
    if (entry->dead || entry->paused) continue;
    Node* target = entry->target;
    target->retain();  // an action's callback may drop the last reference to its node
    for (size_t j = 0, m = entry->actions.size(); j < m && !entry->dead; ++j) {
      Action* action = entry->actions[j];
      if (!action || action->waitsForNextFrame_) continue;
      action->step(dt);
      if (!entry->dead && entry->actions[j] == action && action->isDone()) removeAt(entry, j);
    }
    target->release();
  }
  updating_ = false;
  for (Action* action : startedDuringUpdate_) {
    action->waitsForNextFrame_ = false;
    action->release();
  }
  startedDuringUpdate_.clear();
  if (sweepDue_) compact();  // most frames stop nothing: no need to touch every entry
}

void ActionManager::compact() {
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* entry = entries_[i];
    entry->actions.erase(std::remove(entry->actions.begin(), entry->actions.end(), nullptr), entry->actions.end());
    if (entry->dead || entry->actions.empty()) {
      if (!entry->dead && entry->target->actionEntry_ == entry) entry->target->actionEntry_ = nullptr;
      entry->actions.clear();  // keeps its capacity for the next user
      entry->target = nullptr;
      spare_.push_back(entry);
    } else {
      entries_[kept++] = entry;
    }
  }
  entries_.resize(kept);
  deadEntries_ = 0;
  sweepDue_ = false;
  if (!pendingRelease_.empty()) {
    // Swapped with a member so that both keep their capacity from frame to frame.
    releasing_.swap(pendingRelease_);
    for (Action* action : releasing_) action->release();
    releasing_.clear();
  }
}

}  // namespace bz
