/*
 * Maps elapsed seconds onto child actions that run in order, together or in rounds. For the
 * composites with a fixed length, update only turns 0..1 progress into seconds, and progressTo
 * starts, advances and stops the children; RepeatForever has no length and counts its own time in
 * step. Children are retained for the composite's whole life, and a clone gets clones of them. A
 * child may run a callback that stops the composite, so target_ is tested again after a child has
 * been run to its end, before any more state is touched.
 */
#include "engine/action/Composites.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bz {
namespace {

// The list itself becomes the composite's, nullptr entries dropped: no second vector per action.
std::vector<FiniteTimeAction*> retainAll(std::vector<FiniteTimeAction*> list) {
  // Dropping nullptr here, before the retain, lets the later loops over the list use each entry
  // without a check.
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  for (FiniteTimeAction* a : list) a->retain();
  return list;
}

std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& in) {
  std::vector<FiniteTimeAction*> out;
  out.reserve(in.size());
  for (FiniteTimeAction* a : in) out.push_back(a->clone());
  return out;
}

float sumDurations(const std::vector<FiniteTimeAction*>& actions) {
  // The list is summed before retainAll has filtered it, hence the null test below.
  double sum = 0;
  for (FiniteTimeAction* a : actions) {
    if (a) sum += a->getDuration();
  }
  return static_cast<float>(sum);
}

float maxDuration(const std::vector<FiniteTimeAction*>& actions) {
  float longest = 0;
  for (FiniteTimeAction* a : actions) {
    if (a) longest = std::max(longest, a->getDuration());
  }
  return longest;
}

constexpr double kEps = Action::kTimeEpsilon;

// Time into a part; what float rounding leaves over at a boundary counts as none.
double into(double seconds, double start) {
  double local = seconds - start;
  return local < kEps ? 0.0 : local;
}

}  // namespace

// --- Sequence ------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return autoreleased(new Sequence(std::vector<FiniteTimeAction*>(actions)));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return autoreleased(new Sequence(actions));
}

Sequence::Sequence(std::vector<FiniteTimeAction*> actions)
    : ActionInterval(sumDurations(actions)), actions_(retainAll(std::move(actions))) {
  // The base class has already summed the durations by now, as bases are initialised before the
  // members and so before the list is moved away.
  double start = 0;
  starts_.reserve(actions_.size());  // one allocation, not one per doubling
  for (FiniteTimeAction* a : actions_) {
    starts_.push_back(start);
    start += a->getDuration();
  }
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : actions_) a->release();
}

Sequence* Sequence::clone() const { return autoreleased(new Sequence(cloneAll(actions_))); }

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Only the current part can be running: earlier ones were stopped when they ended and later ones
  // have not started. Moving current_ to the end then makes a further progressTo do nothing until
  // the next start.
  if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
  current_ = actions_.size();
  currentStarted_ = false;
  ActionInterval::stop();
}

void Sequence::update(float t) { progressTo(static_cast<double>(t) * duration_); }

void Sequence::progressTo(double seconds) {
  // Several parts can end in one call. With parts of 0.5 and 1 second and 0.7 seconds given, the
  // first is run to 0.5 and stopped, then the second starts and gets 0.2. A part without duration
  // ends in the same call that starts it.
  while (current_ < actions_.size()) {
    FiniteTimeAction* part = actions_[current_];
    if (!currentStarted_) {
      part->startWithTarget(target_);
      currentStarted_ = true;
    }
    double start = starts_[current_];
    double duration = part->getDuration();
    // The tolerance ends a part whose boundary is missed only by rounding, instead of leaving it
    // for another frame.
    if (seconds + kEps < start + duration) {
      part->progressTo(into(seconds, start));
      return;
    }
    // This part ends within the time given: finish it and hand the rest on.
    part->progressTo(duration);
    if (!target_) return;  // a callback stopped this sequence
    part->stop();
    ++current_;
    currentStarted_ = false;
  }
}

// --- Spawn ---------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return autoreleased(new Spawn(std::vector<FiniteTimeAction*>(actions)));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return autoreleased(new Spawn(actions)); }

// finished_ takes its size from actions_, not from the parameter, which is already moved from;
// this relies on actions_ being declared first.
Spawn::Spawn(std::vector<FiniteTimeAction*> actions)
    : ActionInterval(maxDuration(actions)),
      actions_(retainAll(std::move(actions))),
      finished_(actions_.size(), false) {}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : actions_) a->release();
}

Spawn* Spawn::clone() const { return autoreleased(new Spawn(cloneAll(actions_))); }

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  std::fill(finished_.begin(), finished_.end(), false);
  for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    // Parts that ended on their own were stopped in progressTo and must not be stopped twice.
    if (!finished_[i]) actions_[i]->stop();
    finished_[i] = true;
  }
  ActionInterval::stop();
}

void Spawn::update(float t) { progressTo(static_cast<double>(t) * duration_); }

void Spawn::progressTo(double seconds) {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* part = actions_[i];
    double duration = part->getDuration();
    // With parts of 1 and 3 seconds and 1.5 given, the first is run to exactly 1 and stopped,
    // while the second gets 1.5. Later calls skip the first.
    if (seconds + kEps >= duration) {
      part->progressTo(duration);
      if (!target_) return;
      part->stop();
      finished_[i] = true;
    } else {
      part->progressTo(into(seconds, 0));
      if (!target_) return;
    }
  }
}

// --- Repeat --------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  return action ? autoreleased(new Repeat(action, times)) : nullptr;
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(action->getDuration()) * std::max(1u, times))),
      inner_(action),
      times_(std::max(1u, times)) {
  inner_->retain();
}

Repeat::~Repeat() { inner_->release(); }

// The inner action is cloned too, since one action cannot run in two places at once.
Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  round_ = 0;
  innerRunning_ = false;
}

void Repeat::stop() {
  if (innerRunning_) inner_->stop();
  innerRunning_ = false;
  round_ = times_;
  ActionInterval::stop();
}

void Repeat::update(float t) { progressTo(static_cast<double>(t) * duration_); }

void Repeat::progressTo(double seconds) {
  // With rounds of 0.5 seconds and 1.2 given, two rounds are completed and the third gets 0.2.
  // Each round start is multiplied out from round_ rather than added up, so rounding errors do not
  // grow.
  double each = inner_->getDuration();
  while (round_ < times_) {
    if (!innerRunning_) {
      inner_->startWithTarget(target_);
      innerRunning_ = true;
    }
    double roundStart = each * round_;
    // An inner action without duration never takes this branch, so all its rounds run in a single
    // call.
    if (each > 0 && seconds + kEps < roundStart + each) {
      inner_->progressTo(into(seconds, roundStart));
      return;
    }
    inner_->progressTo(each);
    if (!target_) return;
    inner_->stop();
    innerRunning_ = false;
    ++round_;
  }
}

// --- RepeatForever -------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
  return action ? autoreleased(new RepeatForever(action)) : nullptr;
}

RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) { inner_->retain(); }

RepeatForever::~RepeatForever() { inner_->release(); }

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  // The inner action may already have been stopped, so it is stopped only while it has a target.
  if (inner_->getTarget()) inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  double each = inner_->getDuration();
  if (each <= 0) {
    // Something instant repeated for ever: once per frame, never in a tight loop.
    inner_->progressTo(0);
    if (!target_) return;
    inner_->stop();
    inner_->startWithTarget(target_);
    return;
  }
  // A negative dt is ignored, so time never runs backwards.
  if (dt > 0) elapsed_ += dt;
  // A huge frame (after a long stall) must not spin through thousands of rounds.
  if (elapsed_ > each * 64) elapsed_ = std::fmod(elapsed_, each) + each;
  // The cut above keeps the position within the round: with rounds of 0.5 and 40.2 seconds
  // elapsed, 0.7 is left, so one round ends here and the next begins at 0.2.
  while (elapsed_ + kEps >= each) {
    inner_->progressTo(each);
    if (!target_) return;
    inner_->stop();
    // The tolerance can end a round slightly early, which would leave a small negative time.
    elapsed_ = std::max(0.0, elapsed_ - each);
    inner_->startWithTarget(target_);
  }
  inner_->progressTo(into(elapsed_, 0));
}

}  // namespace bz
