/*
 * Bends the progress of an action: ActionEase passes its own progress through curve and gives the
 * result to the inner action's update. It takes its duration from the inner action, retains it,
 * and starts and stops it along with itself. The curves are stateless functions, and the macros
 * below tie each one to its class by generating create, clone and curve.
 */
#include "engine/action/Ease.h"

#include <cmath>

#include "engine/base/Geometry.h"

namespace bz {
namespace ease {
namespace {

constexpr float kBackOvershoot = 1.70158f;

// Every curve is pinned to 0 and 1 at its ends, so an eased action ends exactly on its target.
bool atEnd(float t, float& out) {
  if (t <= 0.f) {
    out = 0.f;
    return true;
  }
  if (t >= 1.f) {
    out = 1.f;
    return true;
  }
  return false;
}

}  // namespace

// Scaled so that it runs from exactly 0 to exactly 1 (the plain 2^(10(t-1)) starts at 1/1024).
float exponentialIn(float t) {
  float v;
  if (atEnd(t, v)) return v;
  // Halfway, at t = 0.5, this gives (32 - 1) / 1023, only about 0.03.
  return (std::exp2(10.f * t) - 1.f) / 1023.f;
}

float exponentialOut(float t) {
  float v;
  if (atEnd(t, v)) return v;
  // The in-curve turned by half a circle: t = 0.5 gives about 0.97.
  return 1.f - exponentialIn(1.f - t);
}

float exponentialInOut(float t) {
  float v;
  if (atEnd(t, v)) return v;
  // Each half runs a full curve at double speed and half height, so the two meet at 0.5.
  return t < 0.5f ? 0.5f * exponentialIn(2.f * t) : 0.5f + 0.5f * exponentialOut(2.f * t - 1.f);
}

float sineIn(float t) {
  float v;
  if (atEnd(t, v)) return v;
  return 1.f - std::cos(t * kPi / 2.f);
}

float sineOut(float t) {
  float v;
  if (atEnd(t, v)) return v;
  return std::sin(t * kPi / 2.f);
}

float sineInOut(float t) {
  float v;
  if (atEnd(t, v)) return v;
  return -0.5f * (std::cos(kPi * t) - 1.f);
}

float backIn(float t) {
  float v;
  if (atEnd(t, v)) return v;
  // Negative until t reaches about 0.63; at t = 0.5 it is about -0.088.
  return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}

float backOut(float t) {
  float v;
  if (atEnd(t, v)) return v;
  // u runs from -1 to 0, which mirrors backIn: t = 0.5 gives about 1.088.
  float u = t - 1.f;
  return u * u * ((kBackOvershoot + 1.f) * u + kBackOvershoot) + 1.f;
}

float backInOut(float t) {
  float v;
  if (atEnd(t, v)) return v;
  const float s = kBackOvershoot * 1.525f;
  float u = t * 2.f;
  if (u < 1.f) return 0.5f * (u * u * ((s + 1.f) * u - s));
  u -= 2.f;
  return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
}

float powerIn(float t, float rate) {
  float v;
  if (atEnd(t, v)) return v;
  return std::pow(t, rate);
}

float powerOut(float t, float rate) {
  float v;
  if (atEnd(t, v)) return v;
  // The inverse of powerIn: with rate 2, t = 0.25 gives 0.5. A rate of 0 would divide by zero, so
  // it jumps straight to the end.
  return rate == 0.f ? 1.f : std::pow(t, 1.f / rate);
}

float powerInOut(float t, float rate) {
  float v;
  if (atEnd(t, v)) return v;
  float u = t * 2.f;
  if (u < 1.f) return 0.5f * std::pow(u, rate);
  // With rate 2 and t = 0.75, u is 1.5 and the result 1 - 0.5 * 0.25 = 0.875.
  return 1.f - 0.5f * std::pow(2.f - u, rate);
}

}  // namespace ease

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner) {
  inner_->retain();
}

ActionEase::~ActionEase() { inner_->release(); }

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

// The curve yields a fraction, not seconds, so update is called and not progressTo; a Sequence
// inside turns it into seconds by its own duration.
void ActionEase::update(float t) { inner_->update(curve(t)); }

// The clone wraps a clone of the inner action, so the two eases share no running state.
#define BZ_DEFINE_EASE(Name, fn)                                                                           \
  Name* Name::create(ActionInterval* action) { return action ? autoreleased(new Name(action)) : nullptr; } \
  Name* Name::clone() const { return create(inner_->clone()); }                                            \
  float Name::curve(float t) const { return ease::fn(t); }

BZ_DEFINE_EASE(EaseExponentialIn, exponentialIn)
BZ_DEFINE_EASE(EaseExponentialOut, exponentialOut)
BZ_DEFINE_EASE(EaseExponentialInOut, exponentialInOut)
BZ_DEFINE_EASE(EaseSineIn, sineIn)
BZ_DEFINE_EASE(EaseSineOut, sineOut)
BZ_DEFINE_EASE(EaseSineInOut, sineInOut)
BZ_DEFINE_EASE(EaseBackIn, backIn)
BZ_DEFINE_EASE(EaseBackOut, backOut)
BZ_DEFINE_EASE(EaseBackInOut, backInOut)
#undef BZ_DEFINE_EASE

#define BZ_DEFINE_RATE_EASE(Name, fn)                                  \
  Name* Name::create(ActionInterval* action, float rate) {             \
    return action ? autoreleased(new Name(action, rate)) : nullptr;    \
  }                                                                    \
  Name* Name::clone() const { return create(inner_->clone(), rate_); } \
  float Name::curve(float t) const { return ease::fn(t, rate_); }

BZ_DEFINE_RATE_EASE(EaseIn, powerIn)
BZ_DEFINE_RATE_EASE(EaseOut, powerOut)
BZ_DEFINE_RATE_EASE(EaseInOut, powerInOut)
#undef BZ_DEFINE_RATE_EASE

}  // namespace bz
