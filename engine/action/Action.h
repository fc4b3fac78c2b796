// The base of every action: something that changes a node over time, stepped by the ActionManager.
//
// Time is exact: an interval action ends with update(1) in the frame its duration is reached (within
// 10 microseconds, so that 6 frames of 1/60 s finish a 0.1 s action), and composite actions hand
// the rest of a frame's time on to what follows. Every action can be cloned, so one description can
// run on many nodes; an action object runs on one node at a time.
#pragma once

#include "engine/base/Ref.h"

namespace bz {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;
  // Slack when comparing elapsed time with durations, against float rounding of summed frame times.
  static constexpr double kTimeEpsilon = 1e-5;

  // A fresh copy, not started.
  virtual Action* clone() const = 0;

  // Binds to `target` and resets the action's clock. The ActionManager calls this.
  virtual void startWithTarget(Node* target);
  // Called once when the action ends or is stopped; the action lets go of its target.
  virtual void stop();
  // Advances by `dt` seconds of frame time.
  virtual void step(float dt) = 0;
  // Applies progress `t` (0 start .. 1 end; easing may pass values outside that range).
  virtual void update(float t);
  virtual bool isDone() const;

  Node* getTarget() const { return target_; }
  // The node this action was started on last (kept after stop, for callbacks that ask).
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidTag;

 private:
  friend class ActionManager;
  bool waitsForNextFrame_ = false;  // started during the action step: not stepped until the next one
};

// An action with a length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  FiniteTimeAction* clone() const override = 0;
  // Brings the action to `seconds` since its start (clamped to the duration). Composite actions
  // drive their parts through this so that no time is lost between them.
  virtual void progressTo(double seconds) = 0;

 protected:
  explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
  float duration_;
};

// Runs over a duration: keeps the elapsed time and maps it to progress.
class ActionInterval : public FiniteTimeAction {
 public:
  ActionInterval* clone() const override = 0;

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  double getElapsed() const { return elapsed_; }
  // The default calls update(seconds / duration), exactly update(1) at the end.
  void progressTo(double seconds) override;

 protected:
  explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
  double elapsed_ = 0;
};

// Happens at once: its whole effect is update(1), on its first step.
class ActionInstant : public FiniteTimeAction {
 public:
  ActionInstant* clone() const override = 0;

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }
  // update(1) the first time.
  void progressTo(double seconds) override;

 protected:
  ActionInstant() : FiniteTimeAction(0) {}
  bool done_ = false;
};

}  // namespace bz
