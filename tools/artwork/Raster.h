// Tiny raster helpers for the placeholder artwork: shapes as signed distances, paints, and a
// float canvas with premultiplied alpha.
//
// Every shape is a function giving the signed distance in pixels from a point to its outline
// (negative inside) plus a bounding box. Coverage is taken from that distance, which anti-aliases
// every edge without supersampling and lets shapes be united, cut, grown or outlined freely.
// Coordinates are pixels, origin at the picture's top-left corner, y downward (as sheet rectangles).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace art {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

Color rgb(int r, int g, int b, float a = 1.0f);
Color hex(uint32_t rrggbb, float a = 1.0f);
Color mix(Color a, Color b, float t);
Color lighten(Color c, float t);  // toward white by t
Color darken(Color c, float t);   // toward black by t
Color withAlpha(Color c, float a);
Color hsv(float hueDegrees, float s, float v, float a = 1.0f);

struct Vec {
  float x = 0, y = 0;
};

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
  float cx() const { return (x0 + x1) * 0.5f; }
  float cy() const { return (y0 + y1) * 0.5f; }
  // The box shrunk by `d` on every side (grown for negative d).
  Box inset(float d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
  // A sub-box given in fractions of this one.
  Box part(float fx0, float fy0, float fx1, float fy1) const {
    return {x0 + w() * fx0, y0 + h() * fy0, x0 + w() * fx1, y0 + h() * fy1};
  }
};

Box boxXYWH(float x, float y, float w, float h);
Box unionBox(Box a, Box b);

struct Shape {
  std::function<float(float, float)> dist;
  Box bounds;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundRect(Box b, float radius);
Shape rect(Box b);
Shape polygon(std::vector<Vec> points);
Shape regularPolygon(float cx, float cy, float r, int sides, float rotationRadians);
Shape star(float cx, float cy, float outer, float inner, int points, float rotationRadians);
Shape capsule(Vec a, Vec b, float radius);
// An arc of a circle, drawn as a stroke of `thickness`, from angle a0 to a1 (radians, 0 = +x,
// clockwise on screen because y points down).
Shape arc(float cx, float cy, float r, float a0, float a1, float thickness);
Shape heart(float cx, float cy, float size);

Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape grow(Shape s, float r);   // r > 0 enlarges with rounded corners, r < 0 shrinks
Shape shell(Shape s, float w);  // a band of width w centred on the outline
Shape translated(Shape s, float dx, float dy);
Shape rotated(Shape s, float cx, float cy, float radians);
Shape scaledAbout(Shape s, float cx, float cy, float sx, float sy);

using Paint = std::function<Color(float, float)>;
using Stops = std::vector<std::pair<float, Color>>;

Paint solid(Color c);
Paint linear(Vec p0, Vec p1, Stops stops);
Paint vertical(float y0, Color top, float y1, Color bottom);
Paint radial(Vec centre, float radius, Stops stops);
Color sampleStops(const Stops& stops, float t);

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Drawing is limited to this box (the whole canvas by default), so a painter of one sheet
  // region cannot spill into its neighbours.
  void setClip(Box clip);
  void resetClip();
  Box clip() const { return clip_; }

  // Source-over with `coverage` in 0..1.
  void blend(int x, int y, Color c, float coverage);
  void add(int x, int y, Color c, float coverage);  // additive light

  void fill(const Shape& s, const Paint& p);
  void fill(const Shape& s, Color c);
  void stroke(const Shape& s, float width, const Paint& p);
  void stroke(const Shape& s, float width, Color c);
  // Coverage ramps over `feather` pixels either side of the outline (soft shadows, mist).
  void softFill(const Shape& s, float feather, Color c);
  // A halo: full inside, fading to nothing `radius` pixels outside.
  void glow(const Shape& s, float radius, Color c);
  void fillAll(const Paint& p);

  // Composites another canvas (premultiplied, source-over) with its top-left at (dx, dy).
  void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
  // Blurs the canvas in place (three box passes, about a gaussian of the given radius).
  void blur(int radius);

  Color at(int x, int y) const;  // straight alpha
  // Straight-alpha RGBA8 rows, top row first.
  std::vector<uint8_t> toRgba8() const;

 private:
  template <typename CoverageFn>
  void cover(Box bounds, const Paint& p, CoverageFn coverage);

  int width_;
  int height_;
  Box clip_;
  std::vector<float> px_;  // premultiplied RGBA
};

constexpr float kPi = 3.14159265358979f;
float clamp01(float v);
float smoothstep(float e0, float e1, float x);

}  // namespace art
