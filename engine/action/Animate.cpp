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
  lastIndex_ = -1;
  if (originalFrame_) {
    originalFrame_->release();
    originalFrame_ = nullptr;
  }
  auto* sprite = dynamic_cast<Sprite*>(target);
  if (sprite && animation_->getRestoreOriginalFrame()) {
    originalFrame_ = sprite->displayFrame();
    originalFrame_->retain();
  }
}

void Animate::stop() {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (sprite && originalFrame_) sprite->setDisplayFrame(originalFrame_);
  if (originalFrame_) {
    originalFrame_->release();
    originalFrame_ = nullptr;
  }
  ActionInterval::stop();
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  const auto& frames = animation_->getFrames();
  if (!sprite || frames.empty()) return;
  int count = static_cast<int>(frames.size());
  int index;
  if (t >= 1.f) {
    index = count - 1;
  } else {
    float loops = static_cast<float>(animation_->getLoops());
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
