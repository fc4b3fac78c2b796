// Plays a frame Animation on a Sprite: shows each frame for the animation's delay per frame.
#pragma once

#include "engine/action/Action.h"

namespace bz {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
 public:
  // Lasts the animation's duration (frames x delay x loops). nullptr for a null animation.
  static Animate* create(Animation* animation);
  ~Animate() override;
  Animate* clone() const override;
  void startWithTarget(Node* target) override;
  // Puts back the frame shown before the animation when the animation asks for it.
  void stop() override;
  void update(float t) override;
  Animation* getAnimation() const { return animation_; }

 protected:
  explicit Animate(Animation* animation);
  Animation* animation_;
  SpriteFrame* originalFrame_ = nullptr;  // retained while running
  int lastIndex_ = -1;
  // The target as a sprite, looked up once per start (nullptr for any other node): a cast every
  // frame of every running animation was a visible part of a frame.
  Sprite* sprite_ = nullptr;
};

}  // namespace bz
