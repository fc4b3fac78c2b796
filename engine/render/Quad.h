// One textured quad as the scene hands it to a Renderer: everything needed to draw it, already in
// world (design point) coordinates.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"

namespace bz {

class Texture2D;

struct Quad {
  // nullptr draws a solid colour (colour layers, the fade of a transition).
  const Texture2D* texture = nullptr;
  // The part of the texture to show, in texture pixels, origin top-left (the image's own rows).
  Rect sourceRect;
  bool flipX = false;
  bool flipY = false;
  // Corners in world points: bottom-left, bottom-right, top-right, top-left of the node's rectangle.
  Vec2 corners[4];
  // Tint and opacity as displayed (already combined with cascading parents).
  Color3B color;
  uint8_t opacity = 255;
  BlendFunc blend = BlendFunc::alphaPremultiplied();
  // False for opaque backgrounds drawn with blending switched off (the pixels are written as they are).
  bool blendEnabled = true;
  // Who drew it, for tests and debugging: the node (opaque pointer) and its tag.
  const void* owner = nullptr;
  int tag = -1;

  // The axis-aligned box around the corners.
  Rect bounds() const;
};

}  // namespace bz
