// A sprite for large opaque backgrounds, drawn with blending off so a full-screen picture costs no
// blending: its pixels replace what is below, transparency ignored. Blending stays on for
// everything drawn after it.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

class SpriteBG : public bz::Sprite {
 public:
  // The whole picture `filename`, autoreleased; nullptr when the picture cannot be loaded.
  static SpriteBG* create(const std::string& filename);

  void draw(bz::Renderer& renderer, const bz::AffineTransform& worldTransform) override;

 protected:
  SpriteBG() = default;
};
