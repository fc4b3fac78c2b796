/*
 * Scales and centres a design over a framebuffer, then uses that fit to turn design rectangles
 * into whole-pixel boxes. Both edges of a box are rounded by the same rule, so two rectangles
 * whose edges land on the same coordinate get boxes that meet without a gap or an overlap.
 * Unusable input yields default values.
 */
#include "engine/render/gl/GlViewport.h"

#include <algorithm>
#include <cmath>

namespace bz {
namespace {

bool positiveFinite(float v) { return std::isfinite(v) && v > 0; }

// First pixel whose centre is at or past `edge`. Clamped well inside int range so that absurd
// rectangles stay defined behaviour.
int pixelEdge(float edge) {
  // Pixel n has its centre at n + 0.5, so an edge at 10.5 gives 10 and one at 10.6 gives 11.
  float e = std::ceil(edge - 0.5f);
  e = std::clamp(e, -1.0e8f, 1.0e8f);
  return static_cast<int>(e);
}

}  // namespace

ViewportFit fitNoBorder(Size design, Size framebuffer) {
  if (!positiveFinite(design.width) || !positiveFinite(design.height) || !positiveFinite(framebuffer.width) ||
      !positiveFinite(framebuffer.height)) {
    return {};
  }
  // The larger ratio covers both axes: 480x320 in 960x720 takes 2.25, becomes 1080 wide and starts
  // at x = -60.
  float scale = std::max(framebuffer.width / design.width, framebuffer.height / design.height);
  ViewportFit fit;
  fit.scaleX = fit.scaleY = scale;
  fit.origin = {(framebuffer.width - design.width * scale) / 2, (framebuffer.height - design.height * scale) / 2};
  return fit;
}

PixelBox designRectToPixelBox(const Rect& rect, const ViewportFit& fit) {
  // Written as a negated test so that NaN is rejected too.
  if (!(rect.size.width >= 0) || !(rect.size.height >= 0)) return {};
  float x0 = fit.origin.x + rect.getMinX() * fit.scaleX;
  float x1 = fit.origin.x + rect.getMaxX() * fit.scaleX;
  float y0 = fit.origin.y + rect.getMinY() * fit.scaleY;
  float y1 = fit.origin.y + rect.getMaxY() * fit.scaleY;
  // Must come before pixelEdge(), whose clamp would let NaN through to an undefined int
  // conversion.
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return {};
  PixelBox box;
  box.x = pixelEdge(x0);
  box.y = pixelEdge(y0);
  box.width = std::max(0, pixelEdge(x1) - box.x);
  box.height = std::max(0, pixelEdge(y1) - box.y);
  return box;
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  int x0 = std::max(a.x, b.x);
  int y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width);
  int y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace bz
