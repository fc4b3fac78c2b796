/*
 * Moves a property of a node from the value found at the start to an end value as progress goes
 * from 0 to 1. startWithTarget reads the start value, and update works each new value out from
 * that and t, not from the node's current state. Rounding errors therefore do not add up, but
 * changes others make to the same property meanwhile are overwritten. The To actions keep a fixed
 * end and the By actions a fixed change. Position, scale and rotation accept t outside 0..1, so an
 * overshooting ease carries them past their ends.
 */
#include "engine/action/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace bz {
namespace {

uint8_t lerp8(uint8_t from, uint8_t to, float t) {
  float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
  // An overshooting ease can push the value out of range, and a bare cast would wrap. From 200 to
  // 250 at t = 1.2 gives 260, which is held at 255 instead of becoming 4.
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The change is signed and wider than a byte, so a channel can also go down; the sum is held
// within 0..255.
uint8_t add8(uint8_t from, int16_t delta, float t) {
  float v = static_cast<float>(from) + static_cast<float>(delta) * t;
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

Vec2 lerp(Vec2 from, Vec2 delta, float t) {
  // Exactly the end point at t = 1, whatever the rounding of from + delta * t.
  return t == 1.f ? from + delta : Vec2(from.x + delta.x * t, from.y + delta.y * t);
}

}  // namespace

// --- Move ----------------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 position) { return autoreleased(new MoveTo(duration, position)); }
// Only the end is copied; the clone reads its own start when it runs.
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  // Worked out at each start, so the same action reaches its end from wherever the node is then.
  delta_ = end_ - start_;
}

void MoveTo::update(float t) {
  // start_ + (end_ - start_) can miss end_ by a rounding error, so the last step sets end_ itself.
  if (target_) target_->setPosition(t == 1.f ? end_ : lerp(start_, delta_, t));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read again at each start, so repeats add up: a delta of 10 run three times from x = 5 ends at
  // 35.
  start_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (target_) target_->setPosition(lerp(start_, delta_, t));
}

// --- Scale ---------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return autoreleased(new ScaleTo(duration, sx, sy)); }
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  // The end scale is set directly, free of rounding from the interpolation.
  if (t == 1.f) {
    target_->setScaleX(endX_);
    target_->setScaleY(endY_);
  } else {
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
  }
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }
ScaleBy* ScaleBy::create(float duration, float fx, float fy) { return autoreleased(new ScaleBy(duration, fx, fy)); }
ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
  if (!target_) return;
  // The factor applies to the scale at the start: from 2 with factor 1.5 the end is 3 and the
  // halfway value 2.5. A start scale of 0 stays 0.
  float endX = startX_ * factorX_, endY = startY_ * factorY_;
  target_->setScaleX(t == 1.f ? endX : startX_ + (endX - startX_) * t);
  target_->setScaleY(t == 1.f ? endY : startY_ + (endY - startY_) * t);
}

// --- Rotate --------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }
RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
  // Takes the shorter way round. From 350 to 10 the difference is -340, which becomes +20. Exactly
  // half a turn is left alone and keeps its sign.
  float diff = std::fmod(end_ - start_, 360.f);
  if (diff > 180.f) diff -= 360.f;
  if (diff < -180.f) diff += 360.f;
  delta_ = diff;
}

void RotateTo::update(float t) {
  // start_ + delta_ can differ from end_ by whole turns, such as 370 against 10. The last step
  // sets the angle that was asked for, which looks the same.
  if (target_) target_->setRotation(t == 1.f ? end_ : start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  // The change is not reduced to one turn, so 720 degrees spins the node twice.
  if (target_) target_->setRotation(t == 1.f ? start_ + delta_ : start_ + delta_ * t);
}

// --- Fade ----------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }
FadeTo* FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  // The end opacity is set as it is; before that, lerp8 rounds to the nearest step and keeps the
  // value in range.
  if (target_) target_->setOpacity(t == 1.f ? end_ : lerp8(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }
FadeIn* FadeIn::clone() const { return create(duration_); }
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }
FadeOut* FadeOut::clone() const { return create(duration_); }

// --- Tint ----------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return autoreleased(new TintTo(duration, Color3B(r, g, b)));
}
TintTo* TintTo::clone() const { return create(duration_, end_); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  // Each channel is interpolated on its own from the colour read at the start.
  target_->setColor(
      t == 1.f ? end_ : Color3B(lerp8(start_.r, end_.r, t), lerp8(start_.g, end_.g, t), lerp8(start_.b, end_.b, t)));
}

TintBy* TintBy::create(float duration, int16_t r, int16_t g, int16_t b) {
  return autoreleased(new TintBy(duration, r, g, b));
}
TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintBy::update(float t) {
  // No special case for t = 1 is needed, as sums of such small whole numbers are exact in a float.
  // A channel that hits the limit loses the excess: 200 plus 100 ends at 255, and a later change
  // of -100 then gives 155, not 200.
  if (target_) target_->setColor(Color3B(add8(start_.r, dr_, t), add8(start_.g, dg_, t), add8(start_.b, db_, t)));
}

// --- Blink ---------------------------------------------------------------------------------------

Blink* Blink::create(float duration, unsigned blinks) { return autoreleased(new Blink(duration, blinks)); }
Blink* Blink::clone() const { return create(duration_, blinks_); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Kept so that the node ends as it began, even if it was hidden.
  originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  // Without blinks there is no slice to divide by, so visibility is left alone.
  if (!target_ || blinks_ == 0) return;
  if (t >= 1.f || t <= 0.f) {
    target_->setVisible(originalVisible_);
    return;
  }
  // Each blink: hidden for the first half of its slice, shown for the second.
  float slice = 1.f / static_cast<float>(blinks_);
  // With 2 blinks a slice is 0.5: t = 0.6 lies 0.1 into its slice and hides the node, t = 0.8 lies
  // 0.3 in and shows it.
  float within = std::fmod(t, slice);
  target_->setVisible(within >= slice / 2);
}

void Blink::stop() {
  // A blink stopped halfway could leave the node hidden, so visibility is restored first, while
  // target_ is still set.
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

// --- Jump ----------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, unsigned jumps) {
  return autoreleased(new JumpBy(duration, delta, height, jumps));
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void JumpBy::update(float t) {
  if (!target_) return;
  if (t == 1.f) {
    target_->setPosition(start_ + delta_);
    return;
  }
  // The whole part counts finished hops and the fraction is the place within the current one. The
  // lift is a parabola that is 0 at both ends of a hop and height_ in the middle: with 2 jumps and
  // height 40, t = 0.25 lifts by 40 and t = 0.5 by 0.
  float hops = t * static_cast<float>(jumps_);
  float frac = hops - std::floor(hops);
  float lift = height_ * 4.f * frac * (1.f - frac);
  target_->setPosition(start_.x + delta_.x * t, start_.y + delta_.y * t + lift);
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, unsigned jumps) {
  return autoreleased(new JumpTo(duration, position, height, jumps));
}
JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
  // Must come first, because it reads start_, from which the delta below is taken. The movement
  // itself is then that of JumpBy.
  JumpBy::startWithTarget(target);
  delta_ = end_ - start_;
}

// --- Delay ---------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }
// Nothing is done to the node; only the duration counts, for example to hold back the next part of
// a Sequence.
DelayTime* DelayTime::clone() const { return create(duration_); }

}  // namespace bz
