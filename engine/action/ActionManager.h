// Runs every node's actions once per frame, in the order the nodes first got an action and, per
// node, the order the actions were started.
//
// An action is retained while it runs. Starting, stopping or freeing actions and nodes from inside
// an action's callback is safe: stopped actions leave at once but are freed after the step, and
// actions started during the step begin with the next frame.
#pragma once

#include <cstddef>
#include <vector>

namespace bz {

class Action;
class Node;
// One node's running actions; the node points at its entry so lookups need no search.
struct ActionEntry;

class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts `action` on `target`; `paused` holds it until resumeTarget. An action already running
  // (on any node) must not be started again: a contract (see Contract.h); run a clone instead.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Steps every unpaused action by `dt` and ends those that are done.
  void update(float dt);

 private:
  using Entry = ActionEntry;
  Entry* entryFor(const Node* target) const;
  Entry* makeEntry(Node* target, bool paused);
  void removeAt(Entry* entry, size_t index);
  void compact();
  void dropIfEmpty(Entry* entry);
  void noteDead();

  std::vector<Entry*> entries_;
  bool updating_ = false;
  size_t deadEntries_ = 0;  // entries marked dead since the last sweep
  bool sweepDue_ = false;   // something for compact() to drop since the last sweep
  bool sweepHeld_ = false;
  std::vector<Action*> pendingRelease_;  // stopped during update; released when it ends
  std::vector<Action*> releasing_;
  std::vector<Entry*> spare_;                 // emptied entries, kept for reuse
  std::vector<Action*> startedDuringUpdate_;  // retained; they begin with the next frame
};

}  // namespace bz
