/*
 * Keeps one shared map from names to retained frames. Lookups return a borrowed pointer, so a
 * caller that needs the frame after its entry is removed or replaced must retain it.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrame.h"

namespace bz {

SpriteFrameCache& SpriteFrameCache::shared() {
  static SpriteFrameCache cache;
  return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  // A null frame leaves any earlier entry in place.
  if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second.get();
  log("sprite frames: no frame \"%s\"", name.c_str());
  return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

}  // namespace bz
