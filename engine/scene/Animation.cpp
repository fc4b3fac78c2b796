/*
 * Builds a list of sprite frames and holds one reference per entry until the destructor releases
 * them.
 */
#include "engine/scene/Animation.h"

#include "engine/scene/SpriteFrame.h"

namespace bz {

Animation* Animation::create() { return autoreleased(new Animation()); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
  Animation* animation = create();
  for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
  animation->setDelayPerUnit(delayPerUnit);
  animation->setLoops(loops);
  return animation;
}

Animation::~Animation() {
  for (SpriteFrame* frame : frames_) frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  // A frame added twice is retained twice, which matches the destructor's one release per entry.
  frame->retain();
  frames_.push_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& filename, const Rect& rect) {
  addSpriteFrame(SpriteFrame::create(filename, rect));
}

float Animation::getDuration() const {
  // 8 frames at 0.1 s with 2 loops last 1.6 s; an empty list or zero delay gives 0.
  return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(getLoops());
}

}  // namespace bz
