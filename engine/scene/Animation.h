// A frame animation: sprite frames shown one after the other, `delayPerUnit` seconds each.
// Shared data; the Animate action plays it on a sprite.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {

class SpriteFrame;

class Animation : public Ref {
 public:
  static Animation* create();
  // nullptr frames are skipped.
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                           unsigned loops = 1);
  ~Animation() override;

  void addSpriteFrame(SpriteFrame* frame);
  // A frame cut from `filename` (a placeholder when missing).
  void addSpriteFrameWithFile(const std::string& filename, const Rect& rect);

  const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
  void setDelayPerUnit(float delay) { delayPerUnit_ = delay > 0 ? delay : 0; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  // 0 counts as 1.
  void setLoops(unsigned loops) { loops_ = loops; }
  unsigned getLoops() const { return loops_ ? loops_ : 1; }
  // When set, the sprite shows the frame it had before once the animation ends.
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  // frames x delay x loops.
  float getDuration() const;

 protected:
  Animation() = default;

 private:
  std::vector<SpriteFrame*> frames_;  // retained
  float delayPerUnit_ = 0;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

}  // namespace bz
