// Signed-distance shapes and the premultiplied float canvas.
#include "tools/artwork/Raster.h"

#include <algorithm>
#include <cmath>

namespace art {

// Shapes here are distance functions paired with bounding boxes: the distance is negative inside,
// zero on the outline and positive outside, measured in pixels. Shape helpers wrap one another's
// functions, and paints are functions giving a colour at a point. The canvas draw calls hand both
// to cover, which visits the pixels of the padded box, turns distance into coverage and passes the
// result to blend. Pixels are stored premultiplied while Color values are not, so blend and add
// multiply on the way in, and at and toRgba8 divide on the way out.
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The two edges must differ, because their difference is the divisor. Halfway between them the
// result is exactly 0.5, and the slope is zero at both ends.
float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

Color rgb(int r, int g, int b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Reads 0xRRGGBB and ignores the top byte, so alpha comes only from `a`. For example 0xff8000
// gives 255, 128, 0 before scaling to 0..1.
Color hex(uint32_t v, float a) {
  return rgb(static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff), a);
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color lighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Color darken(Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

Color hsv(float h, float s, float v, float a) {
  // fmod keeps the sign of its input, so negative hues need one more turn: -30 becomes 330. A hue
  // of 360 wraps to 0.
  h = std::fmod(h, 360.0f);
  if (h < 0) h += 360.0f;
  float c = v * s;
  // `c` is the strongest channel's share, `x` the second one's, and `m` lifts all three to the
  // requested brightness. For hue 90 at full saturation and value, c is 1, x is 1 - |1.5 - 1| =
  // 0.5 and m is 0, giving (0.5, 1, 0).
  float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
  float m = v - c;
  float r = 0, g = 0, b = 0;
  if (h < 60) {
    r = c;
    g = x;
  } else if (h < 120) {
    r = x;
    g = c;
  } else if (h < 180) {
    g = c;
    b = x;
  } else if (h < 240) {
    g = x;
    b = c;
  } else if (h < 300) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  return {r + m, g + m, b + m, a};
}

Box boxXYWH(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

Box unionBox(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

static Box expand(Box b, float d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

// ---- shapes ----

Shape circle(float cx, float cy, float r) {
  return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
  rx = std::max(rx, 0.01f);
  ry = std::max(ry, 0.01f);
  float m = std::min(rx, ry);
  // Scaled-circle distance: exact for circles, close enough at the outline for anti-aliasing.
  return {[=](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            float len = std::sqrt(dx * dx + dy * dy);
            // At the centre the gradient below would divide by zero, so the depth there is given
            // directly as the shorter radius.
            if (len < 1e-6f) return -m;
            // Gradient-corrected estimate keeps the edge one pixel wide on flat ellipses too.
            float gx = dx / (rx * len), gy = dy / (ry * len);
            // `g` is how fast `len` changes per pixel, so dividing by it turns the scaled distance
            // back into pixels. With radii 100 and 10, a point 11 below the centre has len 1.1 and
            // g 0.1, which gives a distance of 1.
            float g = std::sqrt(gx * gx + gy * gy);
            return (len - 1.0f) / std::max(g, 1e-6f);
          },
          {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape roundRect(Box b, float radius) {
  float hw = b.w() * 0.5f, hh = b.h() * 0.5f;
  // The radius cannot exceed half the shorter side: a 100 by 40 box asked for radius 50 gets 20
  // and becomes a pill.
  float r = std::max(0.0f, std::min(radius, std::min(hw, hh)));
  float cx = b.cx(), cy = b.cy();
  return {[=](float x, float y) {
            // Folding by fabs lets one corner stand for all four. `qx` and `qy` measure from the
            // inner rectangle whose corners are the arc centres; the square root handles points
            // beyond it, the min term handles points within it, and subtracting r moves the
            // outline back out.
            float qx = std::fabs(x - cx) - (hw - r);
            float qy = std::fabs(y - cy) - (hh - r);
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
          },
          b};
}

Shape rect(Box b) { return roundRect(b, 0.0f); }

Shape polygon(std::vector<Vec> v) {
  Box bounds{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec& p : v) {
    bounds.x0 = std::min(bounds.x0, p.x);
    bounds.y0 = std::min(bounds.y0, p.y);
    bounds.x1 = std::max(bounds.x1, p.x);
    bounds.y1 = std::max(bounds.y1, p.y);
  }
  // With fewer than three points there is no area, and the huge distance makes the coverage zero
  // everywhere.
  if (v.size() < 3) return {[](float, float) { return 1e9f; }, {0, 0, 0, 0}};
  return {[v](float x, float y) {
            size_t n = v.size();
            // `d` holds the squared distance to the nearest edge so far, so only one square root
            // is needed at the end.
            float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
            float s = 1.0f;
            for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
              float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
              float wx = x - v[i].x, wy = y - v[i].y;
              float ee = ex * ex + ey * ey;
              // The nearest point on the edge is clamped to its ends. A repeated vertex gives a
              // zero-length edge, which is treated as a single point.
              float t = ee > 0 ? clamp01((wx * ex + wy * ey) / ee) : 0.0f;
              float bx = wx - ex * t, by = wy - ey * t;
              d = std::min(d, bx * bx + by * by);
              // The sign flips for every edge crossed by a horizontal ray from the point, so an
              // odd number of crossings means inside. This works for concave outlines such as
              // stars and for either winding. Testing one end with >= and the other with < keeps a
              // vertex shared by two edges from being counted twice.
              bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
              if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
          },
          bounds};
}

Shape regularPolygon(float cx, float cy, float r, int sides, float rot) {
  std::vector<Vec> pts;
  for (int i = 0; i < sides; ++i) {
    // Taking off a quarter turn puts the first vertex straight above the centre when `rot` is 0,
    // since y grows downwards.
    float a = rot + 2 * kPi * i / sides - kPi / 2;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return polygon(pts);
}

Shape star(float cx, float cy, float outer, float inner, int points, float rot) {
  std::vector<Vec> pts;
  // Even steps lie on the outer radius and odd ones on the inner, so five points make ten
  // vertices, starting with a tip.
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    float a = rot + kPi * i / points - kPi / 2;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return polygon(pts);
}

Shape capsule(Vec a, Vec b, float r) {
  Box bounds{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
  return {[=](float x, float y) {
            float px = x - a.x, py = y - a.y, ex = b.x - a.x, ey = b.y - a.y;
            float ee = ex * ex + ey * ey;
            // Clamping the projection to the segment is what rounds the ends. When both ends
            // coincide, t is 0 and the shape is a circle.
            float t = ee > 0 ? clamp01((px * ex + py * ey) / ee) : 0.0f;
            return std::hypot(px - ex * t, py - ey * t) - r;
          },
          bounds};
}

Shape arc(float cx, float cy, float r, float a0, float a1, float thickness) {
  float mid = (a0 + a1) * 0.5f, half = std::fabs(a1 - a0) * 0.5f;
  float ht = thickness * 0.5f;
  Vec e0{cx + r * std::cos(a0), cy + r * std::sin(a0)};
  Vec e1{cx + r * std::cos(a1), cy + r * std::sin(a1)};
  return {[=](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float ang = std::atan2(dy, dx);
            // atan2 jumps at half a turn, so the difference is wrapped before comparing. For an
            // arc from 170 to 190 degrees, a point at -175 differs from the middle by -355, which
            // wraps to 5 and falls within the half span of 10.
            float diff = std::remainder(ang - mid, 2 * kPi);
            if (std::fabs(diff) <= half) return std::fabs(std::hypot(dx, dy) - r) - ht;
            // Beyond the sweep the distance is to the nearer end point, which gives the stroke
            // round caps. The bounds still cover the whole ring, whatever the sweep.
            return std::min(std::hypot(x - e0.x, y - e0.y), std::hypot(x - e1.x, y - e1.y)) - ht;
          },
          {cx - r - ht, cy - r - ht, cx + r + ht, cy + r + ht}};
}

Shape heart(float cx, float cy, float size) {
  // Two lobes and a point, softened into one outline.
  float s = size;
  // For a size of 100 the lobes reach 51 to either side and 39 above the centre, and the point
  // ends 46 below it.
  Shape left = circle(cx - s * 0.24f, cy - s * 0.12f, s * 0.27f);
  Shape right = circle(cx + s * 0.24f, cy - s * 0.12f, s * 0.27f);
  Shape point = polygon({{cx - s * 0.47f, cy - s * 0.02f}, {cx + s * 0.47f, cy - s * 0.02f}, {cx, cy + s * 0.46f}});
  return grow(grow(unite(unite(left, right), point), -s * 0.03f), s * 0.03f);
}

Shape unite(Shape a, Shape b) {
  auto da = a.dist, db = b.dist;
  // The smaller distance wins, so stroking a union follows only the merged outline and not the
  // edges buried inside it.
  return {[da, db](float x, float y) { return std::min(da(x, y), db(x, y)); }, unionBox(a.bounds, b.bounds)};
}

Shape intersect(Shape a, Shape b) {
  auto da = a.dist, db = b.dist;
  Box bb{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0), std::min(a.bounds.x1, b.bounds.x1),
         std::min(a.bounds.y1, b.bounds.y1)};
  return {[da, db](float x, float y) { return std::max(da(x, y), db(x, y)); }, bb};
}

Shape subtract(Shape a, Shape b) {
  auto da = a.dist, db = b.dist;
  // Negating the distance turns `b` inside out, so what remains is the part of `a` outside it.
  // That can never exceed the bounds of `a`.
  return {[da, db](float x, float y) { return std::max(da(x, y), -db(x, y)); }, a.bounds};
}

Shape grow(Shape s, float r) {
  auto d = s.dist;
  // A positive `r` moves the outline outwards and a negative one inwards. When shrinking, the box
  // stays as it was, since bounds only have to contain the shape.
  return {[d, r](float x, float y) { return d(x, y) - r; }, expand(s.bounds, std::max(r, 0.0f))};
}

Shape shell(Shape s, float w) {
  auto d = s.dist;
  float hw = w * 0.5f;
  // Folding the distance around zero leaves a band `w` wide, centred on the old outline. Unlike a
  // stroke, the result is a shape that can be combined further.
  return {[d, hw](float x, float y) { return std::fabs(d(x, y)) - hw; }, expand(s.bounds, hw)};
}

Shape translated(Shape s, float dx, float dy) {
  auto d = s.dist;
  // The sample point moves the opposite way to the shape, while the bounds move with it.
  return {[d, dx, dy](float x, float y) { return d(x - dx, y - dy); },
          {s.bounds.x0 + dx, s.bounds.y0 + dy, s.bounds.x1 + dx, s.bounds.y1 + dy}};
}

Shape rotated(Shape s, float cx, float cy, float a) {
  auto d = s.dist;
  float c = std::cos(a), sn = std::sin(a);
  // Bounds: rotate the corners of the old box.
  Box b = s.bounds;
  Box nb{1e9f, 1e9f, -1e9f, -1e9f};
  for (Vec p : {Vec{b.x0, b.y0}, Vec{b.x1, b.y0}, Vec{b.x0, b.y1}, Vec{b.x1, b.y1}}) {
    float x = cx + (p.x - cx) * c - (p.y - cy) * sn;
    float y = cy + (p.x - cx) * sn + (p.y - cy) * c;
    nb = {std::min(nb.x0, x), std::min(nb.y0, y), std::max(nb.x1, x), std::max(nb.y1, y)};
  }
  return {[d, cx, cy, c, sn](float x, float y) {
            // This is the inverse of the rotation applied to the corners above: the point is
            // turned back and the original shape is asked. A positive angle turns the shape
            // clockwise on screen, as y grows downwards.
            float ux = cx + (x - cx) * c + (y - cy) * sn;
            float uy = cy - (x - cx) * sn + (y - cy) * c;
            return d(ux, uy);
          },
          nb};
}

Shape scaledAbout(Shape s, float cx, float cy, float sx, float sy) {
  auto d = s.dist;
  // Dividing coordinates by the scale also changes distances. Multiplying by the smaller factor
  // keeps them from being overestimated under uneven scaling, at the cost of a softer edge along
  // the more stretched axis. Both factors must be non-zero.
  float m = std::min(std::fabs(sx), std::fabs(sy));
  Box b = s.bounds;
  Box nb{cx + (b.x0 - cx) * sx, cy + (b.y0 - cy) * sy, cx + (b.x1 - cx) * sx, cy + (b.y1 - cy) * sy};
  // A negative factor mirrors the shape and reverses its box, so the sides are put back in order.
  if (nb.x0 > nb.x1) std::swap(nb.x0, nb.x1);
  if (nb.y0 > nb.y1) std::swap(nb.y0, nb.y1);
  return {[d, cx, cy, sx, sy, m](float x, float y) { return d(cx + (x - cx) / sx, cy + (y - cy) / sy) * m; }, nb};
}

// ---- paints ----

Color sampleStops(const Stops& stops, float t) {
  if (stops.empty()) return {};
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      float span = stops[i].first - stops[i - 1].first;
      float u = span > 0 ? (t - stops[i - 1].first) / span : 1.0f;
      return mix(stops[i - 1].second, stops[i].second, u);
    }
  }
  return stops.back().second;
}

Paint solid(Color c) {
  return [c](float, float) { return c; };
}

Paint linear(Vec p0, Vec p1, Stops stops) {
  float dx = p1.x - p0.x, dy = p1.y - p0.y;
  float dd = dx * dx + dy * dy;
  // If both points coincide, dx and dy are zero too, so every pixel gets t = 0 instead of a
  // division by zero.
  if (dd <= 0) dd = 1;
  return [=](float x, float y) { return sampleStops(stops, ((x - p0.x) * dx + (y - p0.y) * dy) / dd); };
}

Paint vertical(float y0, Color top, float y1, Color bottom) {
  return linear({0, y0}, {0, y1}, {{0, top}, {1, bottom}});
}

Paint radial(Vec c, float radius, Stops stops) {
  float r = std::max(radius, 0.01f);
  return [=](float x, float y) { return sampleStops(stops, std::hypot(x - c.x, y - c.y) / r); };
}

// ---- canvas ----

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      clip_{0, 0, static_cast<float>(width_), static_cast<float>(height_)},
      px_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

// The clip is cut to the canvas because blend, add and draw test only against it before indexing
// the pixel buffer.
void Canvas::setClip(Box c) {
  clip_ = {std::max(0.0f, c.x0), std::max(0.0f, c.y0), std::min<float>(width_, c.x1), std::min<float>(height_, c.y1)};
}

void Canvas::resetClip() { clip_ = {0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }

// Source-over for a colour that is not premultiplied. White at coverage 0.5 over opaque black
// leaves 0.5 in each colour channel and 0.5 + 1 * 0.5 = 1 in alpha.
void Canvas::blend(int x, int y, Color c, float coverage) {
  if (x < clip_.x0 || y < clip_.y0 || x >= clip_.x1 || y >= clip_.y1) return;
  float a = clamp01(c.a * coverage);
  if (a <= 0) return;
  float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  float k = 1.0f - a;
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

// Brightens instead of covering: nothing underneath is dimmed, and each channel stops at 1. Alpha
// grows as well, so added light also shows on a transparent canvas.
void Canvas::add(int x, int y, Color c, float coverage) {
  if (x < clip_.x0 || y < clip_.y0 || x >= clip_.x1 || y >= clip_.y1) return;
  float a = clamp01(c.a * coverage);
  if (a <= 0) return;
  float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = std::min(1.0f, p[0] + c.r * a);
  p[1] = std::min(1.0f, p[1] + c.g * a);
  p[2] = std::min(1.0f, p[2] + c.b * a);
  p[3] = std::min(1.0f, p[3] + a);
}

template <typename CoverageFn>
void Canvas::cover(Box b, const Paint& p, CoverageFn coverage) {
  // Rounding outwards takes in partly covered pixels, and the limits to the canvas size keep the
  // loops in range. A box with no overlap leaves them empty.
  int x0 = std::max(static_cast<int>(std::floor(std::max(b.x0, clip_.x0))), 0);
  int y0 = std::max(static_cast<int>(std::floor(std::max(b.y0, clip_.y0))), 0);
  int x1 = std::min(static_cast<int>(std::ceil(std::min(b.x1, clip_.x1))), width_);
  int y1 = std::min(static_cast<int>(std::ceil(std::min(b.y1, clip_.y1))), height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Shapes and paints are sampled at pixel centres, so a box from 0 to 10 fills pixels 0 to 9
      // exactly.
      float fx = x + 0.5f, fy = y + 0.5f;
      float cov = coverage(fx, fy);
      if (cov > 0.0f) blend(x, y, p(fx, fy), cov);
    }
  }
}

void Canvas::fill(const Shape& s, const Paint& p) {
  const auto& d = s.dist;
  // A pixel whose centre lies on the outline gets half coverage, reaching full half a pixel inside
  // and zero half a pixel outside. The one-pixel margin keeps that outer fringe from being cut off
  // by the bounds.
  cover(expand(s.bounds, 1.0f), p, [&d](float x, float y) { return clamp01(0.5f - d(x, y)); });
}

void Canvas::fill(const Shape& s, Color c) { fill(s, solid(c)); }

void Canvas::stroke(const Shape& s, float width, const Paint& p) {
  const auto& d = s.dist;
  float hw = width * 0.5f;
  cover(expand(s.bounds, hw + 1.0f), p,
        [&d, hw](float x, float y) { return clamp01(0.5f - (std::fabs(d(x, y)) - hw)); });
}

void Canvas::stroke(const Shape& s, float width, Color c) { stroke(s, width, solid(c)); }

void Canvas::softFill(const Shape& s, float feather, Color c) {
  const auto& d = s.dist;
  // The floor keeps the two smoothstep edges apart. Coverage is one half on the outline and fades
  // over `f` pixels to either side.
  float f = std::max(feather, 0.5f);
  cover(expand(s.bounds, f + 1.0f), solid(c), [&d, f](float x, float y) { return 1.0f - smoothstep(-f, f, d(x, y)); });
}

void Canvas::glow(const Shape& s, float radius, Color c) {
  const auto& d = s.dist;
  float r = std::max(radius, 0.5f);
  cover(expand(s.bounds, r + 1.0f), solid(c), [&d, r](float x, float y) {
    float v = d(x, y);
    if (v <= 0) return 1.0f;
    // The falloff is squared: with a radius of 10, a pixel 5 outside the shape gets 0.5 * 0.5 =
    // 0.25.
    float t = 1.0f - v / r;
    return t > 0 ? t * t : 0.0f;
  });
}

void Canvas::fillAll(const Paint& p) {
  cover({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, p, [](float, float) { return 1.0f; });
}

// The source is already premultiplied, so its colour is scaled by opacity alone and not by its
// alpha again. Opacity is expected within 0..1, and target pixels outside the clip are skipped.
void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.height_; ++y) {
    int ty = y + dy;
    if (ty < clip_.y0 || ty >= clip_.y1) continue;
    for (int x = 0; x < src.width_; ++x) {
      int tx = x + dx;
      if (tx < clip_.x0 || tx >= clip_.x1) continue;
      const float* s = &src.px_[(static_cast<size_t>(y) * src.width_ + x) * 4];
      float a = s[3] * opacity;
      if (a <= 0) continue;
      float* p = &px_[(static_cast<size_t>(ty) * width_ + tx) * 4];
      float k = 1.0f - a;
      p[0] = s[0] * opacity + p[0] * k;
      p[1] = s[1] * opacity + p[1] * k;
      p[2] = s[2] * opacity + p[2] * k;
      p[3] = a + p[3] * k;
    }
  }
}

// Three box averages in a row come close to a Gaussian. A radius of 10 gives r = 5, so each pass
// averages 11 pixels and the total reach is 15. The clip is ignored. Averaging premultiplied
// values keeps transparent pixels from tinting their neighbours.
void Canvas::blur(int radius) {
  if (radius <= 0) return;
  // Each direction writes to the other buffer, because the running sum still has to read unblurred
  // values behind the current pixel.
  std::vector<float> tmp(px_.size());
  int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    // Horizontal then vertical running box sums, clamped at the edges.
    for (int y = 0; y < height_; ++y) {
      for (int c = 0; c < 4; ++c) {
        float sum = 0;
        for (int i = -r; i <= r; ++i)
          sum += px_[(static_cast<size_t>(y) * width_ + std::clamp(i, 0, width_ - 1)) * 4 + c];
        for (int x = 0; x < width_; ++x) {
          tmp[(static_cast<size_t>(y) * width_ + x) * 4 + c] = sum / (2 * r + 1);
          int out = std::clamp(x - r, 0, width_ - 1), in = std::clamp(x + r + 1, 0, width_ - 1);
          // Sliding the window adds one pixel and drops one, so the cost per pixel does not depend
          // on the radius.
          sum += px_[(static_cast<size_t>(y) * width_ + in) * 4 + c] -
                 px_[(static_cast<size_t>(y) * width_ + out) * 4 + c];
        }
      }
    }
    for (int x = 0; x < width_; ++x) {
      for (int c = 0; c < 4; ++c) {
        float sum = 0;
        for (int i = -r; i <= r; ++i)
          sum += tmp[(static_cast<size_t>(std::clamp(i, 0, height_ - 1)) * width_ + x) * 4 + c];
        for (int y = 0; y < height_; ++y) {
          px_[(static_cast<size_t>(y) * width_ + x) * 4 + c] = sum / (2 * r + 1);
          int out = std::clamp(y - r, 0, height_ - 1), in = std::clamp(y + r + 1, 0, height_ - 1);
          sum += tmp[(static_cast<size_t>(in) * width_ + x) * 4 + c] -
                 tmp[(static_cast<size_t>(out) * width_ + x) * 4 + c];
        }
      }
    }
  }
}

// Returns the colour with alpha divided back out, or a default Color outside the canvas and where
// nothing was drawn.
Color Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  if (p[3] <= 0) return {};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<uint8_t> Canvas::toRgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
  for (size_t i = 0; i < out.size() / 4; ++i) {
    const float* p = &px_[i * 4];
    float a = clamp01(p[3]);
    uint8_t a8 = static_cast<uint8_t>(std::lround(a * 255.0f));
    out[i * 4 + 3] = a8;
    // Leaving early also avoids dividing by a zero alpha; the output buffer starts zeroed, so
    // these pixels stay 0, 0, 0, 0.
    if (a8 == 0) continue;  // fully transparent pixels carry no colour
    for (int c = 0; c < 3; ++c) out[i * 4 + c] = static_cast<uint8_t>(std::lround(clamp01(p[c] / a) * 255.0f));
  }
  return out;
}

}  // namespace art
