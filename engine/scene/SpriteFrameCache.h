// Sprite frames by name, for pictures that live on shared sheets.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace bz {

class SpriteFrame;

class SpriteFrameCache {
 public:
  static SpriteFrameCache& shared();

  // Registers (and retains) `frame` under `name`, replacing any earlier one.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  // nullptr (and one log line per name) when absent.
  SpriteFrame* spriteFrameByName(const std::string& name) const;
  bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
  void removeSpriteFrameByName(const std::string& name);
  void removeAllSpriteFrames();

 private:
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace bz
