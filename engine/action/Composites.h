// Actions made of actions: one after another (Sequence), side by side (Spawn), a number of times
// (Repeat) and for ever (RepeatForever).
//
// Time carries over: when a part ends inside a frame, the rest of that frame's time goes to the part
// that follows (or to the next round of a repeat), so a chain of actions takes exactly the sum of
// its durations regardless of the frame length.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"

namespace bz {

class Sequence : public ActionInterval {
 public:
  // nullptr entries are skipped; an empty sequence ends at once.
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  template <typename... More>
  static Sequence* create(FiniteTimeAction* first, More*... more) {
    return create({first, static_cast<FiniteTimeAction*>(more)...});
  }
  ~Sequence() override;
  Sequence* clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  void progressTo(double seconds) override;

 protected:
  explicit Sequence(std::vector<FiniteTimeAction*> actions);
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<double> starts_;              // start time of each part
  size_t current_ = 0;                      // the part running now; actions_.size() when all ended
  bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  template <typename... More>
  static Spawn* create(FiniteTimeAction* first, More*... more) {
    return create({first, static_cast<FiniteTimeAction*>(more)...});
  }
  ~Spawn() override;
  Spawn* clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  void progressTo(double seconds) override;

 protected:
  explicit Spawn(std::vector<FiniteTimeAction*> actions);
  std::vector<FiniteTimeAction*> actions_;
  std::vector<bool> finished_;
};

// Runs `action` `times` times in a row (at least once).
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  Repeat* clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  void progressTo(double seconds) override;

 protected:
  Repeat(FiniteTimeAction* action, unsigned times);
  FiniteTimeAction* inner_;
  unsigned times_;
  unsigned round_ = 0;  // rounds completed
  bool innerRunning_ = false;
};

// Runs `action` again and again until stopped. An instant action runs once per frame.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  RepeatForever* clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  explicit RepeatForever(ActionInterval* action);
  ActionInterval* inner_;
  double elapsed_ = 0;  // within the current round
};

}  // namespace bz
