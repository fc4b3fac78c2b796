/*
 * Turns progress from 0 to 1 into a frame index and shows that frame on the target sprite.
 * startWithTarget looks up the sprite and, if the animation asks for it, retains the frame on
 * display; update picks the frames; stop puts the old frame back while the target is still known.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace bz {

Animate* Animate::create(Animation* animation) { return animation ? autoreleased(new Animate(animation)) : nullptr; }

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {
  animation_->retain();
}

Animate::~Animate() {
  if (originalFrame_) originalFrame_->release();
  animation_->release();
}

Animate* Animate::clone() const { return create(animation_); }

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No index equals -1, so the first update after a start sets a frame, even frame 0.
  lastIndex_ = -1;
  if (originalFrame_) {
    originalFrame_->release();
    originalFrame_ = nullptr;
  }
  sprite_ = dynamic_cast<Sprite*>(target);
  if (sprite_ && animation_->getRestoreOriginalFrame()) {
    originalFrame_ = sprite_->displayFrame();
    originalFrame_->retain();
  }
}

void Animate::stop() {
  if (target_ && sprite_ && originalFrame_) sprite_->setDisplayFrame(originalFrame_);
  if (originalFrame_) {
    originalFrame_->release();
    originalFrame_ = nullptr;
  }
  sprite_ = nullptr;
  ActionInterval::stop();
}

void Animate::update(float t) {
  Sprite* sprite = target_ ? sprite_ : nullptr;
  const auto& frames = animation_->getFrames();
  if (!sprite || frames.empty()) return;
  int count = static_cast<int>(frames.size());
  int index;
  if (t >= 1.f) {
    index = count - 1;
  } else {
    float loops = static_cast<float>(animation_->getLoops());
    // With 4 frames, 2 loops and t = 0.625, this is 1.25 loops; the whole loop is dropped and 0.25
    // * 4 picks frame 1.
    float within = std::max(0.f, t) * loops;
    within -= std::floor(within);
    // The slack keeps a frame boundary reached by summed frame times on the later frame.
    index = std::min(count - 1, static_cast<int>(within * static_cast<float>(count) + 1e-4f));
  }
  if (index != lastIndex_) {
    sprite->setDisplayFrame(frames[static_cast<size_t>(index)]);
    lastIndex_ = index;
  }
}

}  // namespace bz
