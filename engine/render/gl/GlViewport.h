// Where the design sits in a framebuffer, and design rectangles as GL scissor boxes.
//
// Pure arithmetic, kept apart from GL so that the mapping can be checked on its own: the renderer
// projects design points with a ViewportFit and clips with the PixelBoxes made here.
#pragma once

#include "engine/base/Geometry.h"

namespace bz {

// Framebuffer pixels per design point on each axis, and where the design's bottom-left corner lies
// in the framebuffer (pixels, origin bottom-left as GL counts them; negative when cropped).
struct ViewportFit {
  float scaleX = 1, scaleY = 1;
  Vec2 origin;
};

// A whole-pixel rectangle, origin bottom-left, as glScissor takes it.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelBox& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
  bool operator!=(const PixelBox& o) const { return !(*this == o); }
};

// The no-border fit: the design scaled uniformly to cover the framebuffer, centred, the overflow
// cropped. A non-positive or non-finite size on either side gives the identity fit.
ViewportFit fitNoBorder(Size design, Size framebuffer);

// The pixels whose centres lie inside `rect` (design points) under `fit`: the same pixels a quad
// covering `rect` would fill, so a clip and a picture of the same rectangle line up exactly. An
// inverted or non-finite rectangle gives an empty box.
PixelBox designRectToPixelBox(const Rect& rect, const ViewportFit& fit);

// The overlap of two boxes; empty (zero size) when they do not overlap.
PixelBox intersect(const PixelBox& a, const PixelBox& b);

}  // namespace bz
