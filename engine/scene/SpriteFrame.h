// A rectangle of a texture, in points: one picture of a sheet, one frame of an animation.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {

class Texture2D;

class SpriteFrame : public Ref {
 public:
  // `rect` in points of the texture (multiplied by the content scale factor to get pixels).
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  // The texture of `filename` from the TextureCache (a placeholder when missing).
  static SpriteFrame* create(const std::string& filename, const Rect& rect);
  ~SpriteFrame() override;

  Texture2D* getTexture() const { return texture_; }
  const Rect& getRect() const { return rect_; }

 protected:
  SpriteFrame(Texture2D* texture, const Rect& rect);

 private:
  Texture2D* texture_;
  Rect rect_;
};

}  // namespace bz
