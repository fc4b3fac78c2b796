/*
 * Folds a quad's corners into running extremes, so their order doesn't matter.
 */
#include "engine/render/Quad.h"

#include <algorithm>

namespace bz {

Rect Quad::bounds() const {
  // Seeded from a corner: starting at zero would stretch the box to the origin.
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace bz
