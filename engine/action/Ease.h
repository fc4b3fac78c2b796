// Easing: the curves (plain functions of progress 0..1, exact at both ends) and the actions that
// run another interval action along them.
#pragma once

#include "engine/action/Action.h"

namespace bz {

namespace ease {
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
// Overshoots: back-in dips below 0 first, back-out goes past 1 before settling.
float backIn(float t);
float backOut(float t);
float backInOut(float t);
// t^rate, and its mirror images.
float powerIn(float t, float rate);
float powerOut(float t, float rate);
float powerInOut(float t, float rate);
}  // namespace ease

// Base of the easing actions: drives `inner` with curve(t).
class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  explicit ActionEase(ActionInterval* inner);
  virtual float curve(float t) const = 0;
  ActionInterval* inner_;
};

#define BZ_DECLARE_EASE(Name)                           \
  class Name : public ActionEase {                      \
   public:                                              \
    static Name* create(ActionInterval* action);        \
    Name* clone() const override;                       \
                                                        \
   protected:                                           \
    explicit Name(ActionInterval* a) : ActionEase(a) {} \
    float curve(float t) const override;                \
  };

BZ_DECLARE_EASE(EaseExponentialIn)
BZ_DECLARE_EASE(EaseExponentialOut)
BZ_DECLARE_EASE(EaseExponentialInOut)
BZ_DECLARE_EASE(EaseSineIn)
BZ_DECLARE_EASE(EaseSineOut)
BZ_DECLARE_EASE(EaseSineInOut)
BZ_DECLARE_EASE(EaseBackIn)
BZ_DECLARE_EASE(EaseBackOut)
BZ_DECLARE_EASE(EaseBackInOut)
#undef BZ_DECLARE_EASE

// Power easing with a rate (2 quadratic, 3 cubic, ...).
#define BZ_DECLARE_RATE_EASE(Name)                                      \
  class Name : public ActionEase {                                      \
   public:                                                              \
    static Name* create(ActionInterval* action, float rate);            \
    Name* clone() const override;                                       \
    float getRate() const { return rate_; }                             \
                                                                        \
   protected:                                                           \
    Name(ActionInterval* a, float rate) : ActionEase(a), rate_(rate) {} \
    float curve(float t) const override;                                \
    float rate_;                                                        \
  };

BZ_DECLARE_RATE_EASE(EaseIn)
BZ_DECLARE_RATE_EASE(EaseOut)
BZ_DECLARE_RATE_EASE(EaseInOut)
#undef BZ_DECLARE_RATE_EASE

}  // namespace bz
