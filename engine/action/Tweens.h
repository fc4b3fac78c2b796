// Interval actions that move one property of a node from where it is to a target: position,
// scale, rotation, opacity, tint, visibility blinking, jumps, and plain waiting.
//
// "To" actions go to an absolute value; "By" actions add to the value the node had when the action
// started. Every one of them leaves the property exactly at its end value on update(1).
#pragma once

#include <cstdint>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace bz {

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, Vec2 position);
  MoveTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  MoveTo(float duration, Vec2 end) : ActionInterval(duration), end_(end) {}
  Vec2 start_, end_, delta_;
};

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  MoveBy* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
  Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
  float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the scale the node had at the start by the given factors.
class ScaleBy : public ActionInterval {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  ScaleBy* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ScaleBy(float duration, float fx, float fy) : ActionInterval(duration), factorX_(fx), factorY_(fy) {}
  float startX_ = 1, startY_ = 1, factorX_, factorY_;
};

// Turns the shorter way round (at most 180 degrees) and ends at exactly `degrees`.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
  float start_ = 0, end_, delta_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  RotateBy* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
  float start_ = 0, delta_;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
  uint8_t start_ = 255, end_;
};

// To full opacity (255).
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;

 protected:
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// To transparent (0).
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;

 protected:
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
  static TintTo* create(float duration, Color3B color) { return create(duration, color.r, color.g, color.b); }
  TintTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  TintTo(float duration, Color3B end) : ActionInterval(duration), end_(end) {}
  Color3B start_, end_;
};

// Adds signed amounts to each channel (the result is clamped to 0..255).
class TintBy : public ActionInterval {
 public:
  static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
  TintBy* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  TintBy(float duration, int16_t r, int16_t g, int16_t b) : ActionInterval(duration), dr_(r), dg_(g), db_(b) {}
  Color3B start_;
  int16_t dr_, dg_, db_;
};

// Hides and shows the node `blinks` times over the duration (each blink hidden, then shown); the
// node ends with the visibility it had at the start, also when stopped early.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, unsigned blinks);
  Blink* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 protected:
  Blink(float duration, unsigned blinks) : ActionInterval(duration), blinks_(blinks) {}
  unsigned blinks_;
  bool originalVisible_ = true;
};

// Moves by `delta` while hopping `jumps` times, each `height` points above the straight path.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, Vec2 delta, float height, unsigned jumps);
  JumpBy* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  JumpBy(float duration, Vec2 delta, float height, unsigned jumps)
      : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {}
  Vec2 start_, delta_;
  float height_;
  unsigned jumps_;
};

// The same, ending at `position`.
class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float duration, Vec2 position, float height, unsigned jumps);
  JumpTo* clone() const override;
  void startWithTarget(Node* target) override;

 protected:
  JumpTo(float duration, Vec2 end, float height, unsigned jumps) : JumpBy(duration, Vec2(), height, jumps), end_(end) {}
  Vec2 end_;
};

// Does nothing for its duration (a pause inside a sequence).
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override;
  void update(float) override {}

 protected:
  explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace bz
