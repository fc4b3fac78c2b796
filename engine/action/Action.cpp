/*
 * Turns frame time into progress for the two basic kinds of action. An interval sums its steps in
 * elapsed_ and hands the clamped total through progressTo to update, while an instant ignores time
 * and calls update(1) once. startWithTarget rearms either kind for another run.
 */
#include "engine/action/Action.h"

#include <algorithm>

namespace bz {

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

bool Action::isDone() const { return true; }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void ActionInterval::step(float dt) {
  if (dt > 0) elapsed_ += dt;
  progressTo(std::min(elapsed_, static_cast<double>(duration_)));
}

void ActionInterval::progressTo(double seconds) {
  float t;
  // A duration of 0 goes straight to 1, which also keeps it out of the division below.
  if (duration_ <= 0 || seconds + kTimeEpsilon >= duration_) {
    t = 1;
  } else {
    t = static_cast<float>(std::max(0.0, seconds / duration_));
  }
  update(t);
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) { progressTo(0); }

void ActionInstant::progressTo(double) {
  if (done_) return;
  // Set before update, so an update that leads back here cannot apply the effect twice.
  done_ = true;
  update(1);
}

}  // namespace bz
