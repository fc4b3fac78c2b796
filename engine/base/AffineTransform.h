// A 2D affine transform: how node space maps to parent or world space.
//
//   x' = a * x + c * y + tx
//   y' = b * x + d * y + ty
#pragma once

#include "engine/base/Geometry.h"

namespace bz {

struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  // The transform that applies `first`, then this one.
  constexpr AffineTransform operator*(const AffineTransform& first) const {
    return {a * first.a + c * first.b, b * first.a + d * first.b,        a * first.c + c * first.d,
            b * first.c + d * first.d, a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
  }

  // The inverse; a degenerate transform (a zero scale) inverts to the identity so that point
  // conversions through an invisible, zero-scaled node stay finite.
  AffineTransform inverse() const {
    float det = a * d - b * c;
    if (det == 0.f) return identity();
    float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
  }
};

// The axis-aligned box around `r` after transforming its four corners.
inline Rect transformRect(const Rect& r, const AffineTransform& t) {
  Vec2 p[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
               t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = p[i].x < minX ? p[i].x : minX;
    maxX = p[i].x > maxX ? p[i].x : maxX;
    minY = p[i].y < minY ? p[i].y : minY;
    maxY = p[i].y > maxY ? p[i].y : maxY;
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace bz
