// Pictures of the play screen: skies, board frame, blocks and faces, effects, HUD pieces, loading.
#include <algorithm>
#include <cmath>

#include "tools/artwork/Makers.h"
#include "tools/artwork/MakersCommon.h"

namespace art {

// Computes the 32-bit FNV-1a hash: each byte is XORed in first, then the value is multiplied, with
// unsigned overflow wrapping as the algorithm expects. The painters seed their random generator
// with the hash of the job's file name, so a picture comes out the same on every run while
// differently named files get different patterns. Reading bytes as unsigned char keeps those above
// 127 from being sign-extended into the upper bits.
uint32_t hashString(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : s) {
    h ^= ch;
    h *= 16777619u;
  }
  return h;
}

// Draws one text glyph scaled to its cell. Font size and outline widths are fractions of the cell
// height, so one style looks alike at any size. The caller sets the clip, as this function leaves
// it untouched.
void drawGlyphCell(Canvas& c, Box cell, const std::string& glyph, int style) {
  TextStyle t;
  t.sizePx = cell.h() * 0.9f;
  switch (style) {
    case 0:
      t.fill = {1, 1, 1, 1};
      t.fillBottom = hex(0xDDE6FF);
      t.outline = hex(0x1B2350);
      t.outlinePx = cell.h() * 0.08f;
      break;
    case 1:
      t.fill = {1, 1, 1, 1};
      t.outline = {0.1f, 0.12f, 0.25f, 0.55f};
      t.outlinePx = cell.h() * 0.04f;
      break;
    case 2:
      t.fill = hex(0xFFF36A);
      t.fillBottom = hex(0xFF8A00);
      t.outline = hex(0x5A1E00);
      t.outlinePx = cell.h() * 0.09f;
      break;
    // Style 3, used by the digit strip, lands here together with any other unlisted number, so an
    // unknown style still gives legible text.
    default:
      t.fill = {1, 1, 1, 1};
      t.outline = {0.1f, 0.12f, 0.25f, 0.6f};
      // The one-pixel floor takes over in cells under 20 pixels high, where 5% of the height would
      // be thinner than a pixel.
      t.outlinePx = std::max(1.0f, cell.h() * 0.05f);
      break;
  }
  // Digits fill the cell's height but keep off its edges so neighbouring cuts stay clean.
  drawText(c, glyph, cell.inset(std::max(1.0f, cell.w() * 0.04f)), t);
}

namespace {

// ---- backgrounds ----

void paintSky(Canvas& c, const MakerContext& ctx) {
  // Only the exact word "sunset" picks the warm palette; any other argument falls through to the
  // blue one.
  bool sunset = ctx.arg(0) == "sunset";
  float H = static_cast<float>(c.height()), W = static_cast<float>(c.width());
  Stops stops = sunset ? Stops{{0, hex(0x3A1E6E)}, {0.35f, hex(0xB8457E)}, {0.68f, hex(0xFF8A3D)}, {1, hex(0xFFD36B)}}
                       : Stops{{0, hex(0x0D1B4C)}, {0.35f, hex(0x21479A)}, {0.72f, hex(0x4F92DA)}, {1, hex(0xA4DCF6)}};
  c.fillAll(linear({0, 0}, {0, H}, stops));
  // Circles and stars share this one generator, so changing the number of circles or the draws
  // made for each one also moves every star.
  Rng rng(hashString(ctx.job.file));
  // Soft bokeh circles give the flat gradient some depth.
  for (int i = 0; i < 14; ++i) {
    float x = rng.range(0, W), y = rng.range(H * 0.1f, H * 0.95f), r = rng.range(W * 0.05f, W * 0.16f);
    c.softFill(circle(x, y, r), r * 0.5f, {1, 1, 1, sunset ? 0.06f : 0.05f});
  }
  // Faint fixed stars high up; the game adds twinkling ones on top.
  for (int i = 0; i < 60; ++i) {
    float x = rng.range(0, W), y = rng.range(0, H * (sunset ? 0.25f : 0.4f));
    float r = rng.range(0.8f, 2.2f);
    // The last factor fades stars towards the horizon. It is 1 at the top edge and about 0.11 at
    // 0.4 H, the lowest a star can lie in the blue sky. The divisor 0.45 H must stay above that
    // limit or the alpha would go negative.
    c.fill(circle(x, y, r), {1, 1, 0.95f, rng.range(0.25f, 0.7f) * (1.0f - y / (H * 0.45f))});
  }
}

// Lays seven frames side by side, each one seventh of the picture's width. The frame count is tied
// to the length of kPulse, so the two have to change together.
void paintStarFrames(Canvas& c, const MakerContext&) {
  int n = 7;
  float cell = static_cast<float>(c.width()) / n;
  // The pulse rises to frame 3 and falls symmetrically, so the last frame matches the first and
  // the loop has no jump. Frame 0 has a radius of 0.45 x 0.45, about 0.2 of the cell width, and an
  // alpha of 0.78; frame 3 reaches 0.45 and full alpha.
  static const float kPulse[7] = {0.45f, 0.65f, 0.85f, 1.0f, 0.85f, 0.65f, 0.45f};
  for (int i = 0; i < n; ++i) {
    Box b{i * cell, 0, (i + 1) * cell, static_cast<float>(c.height())};
    c.setClip(b);
    float r = b.w() * 0.45f * kPulse[i];
    drawSparkle(c, b.cx(), b.cy(), r, {1, 1, 0.85f, 0.6f + 0.4f * kPulse[i]});
    c.fill(circle(b.cx(), b.cy(), r * 0.22f), {1, 1, 1, 1});
  }
  c.resetClip();
}

// Builds all the puffs into a single outline before painting. Filling them one by one would show
// darker overlaps, because the cloud colour is slightly transparent.
void paintCloudRow(Canvas& c, const MakerContext& ctx) {
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  Rng rng(hashString(ctx.job.file));
  // unite needs a shape to start from, so this tiny circle is parked far off the canvas, where the
  // later intersection with the picture removes it.
  Shape clouds = circle(-1000, -1000, 1);
  for (int i = 0; i < 9; ++i) {
    // Centres are spaced W / 9 apart, about 0.11 W, and the jitter is at most 0.02 W either way,
    // so puffs keep their order and leave no large holes.
    float x = W * (i + 0.5f) / 9 + rng.range(-W * 0.02f, W * 0.02f);
    float r = rng.range(H * 0.2f, H * 0.34f);
    float y = H * 0.62f - r * 0.3f + rng.range(-H * 0.08f, H * 0.06f);
    // Copies one width to either side keep the row seamless when three are laid end to end.
    for (float dx : {-W, 0.0f, W}) clouds = unite(clouds, circle(x + dx, y, r));
  }
  // The flat base runs from -W to 2 W so that its rounded ends fall outside the picture and the
  // row meets both side edges at full height.
  clouds = unite(clouds, roundRect({-W, H * 0.58f, 2 * W, H * 0.9f}, H * 0.14f));
  Shape visible = intersect(clouds, rect({0, 0, W, H}));
  c.softFill(translated(visible, 0, H * 0.04f), H * 0.04f, {0.35f, 0.45f, 0.7f, 0.25f});
  c.fill(visible, vertical(H * 0.15f, {1, 1, 1, 0.97f}, H * 0.9f, {0.86f, 0.92f, 0.99f, 0.95f}));
}

// Works from back to front: shadow, light rim, dark inner panel, gloss, then the time bar's
// trough. Heights are given in design points measured up from the bottom, and py turns them into
// pixels measured down from the top.
void paintBoardFrame(Canvas& c, const MakerContext&) {
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  // The picture's bottom is the screen's bottom; design y = (H/2 - pixel y / 2).
  auto py = [&](float designY) { return H - designY * kScale; };
  // The larger design height becomes the smaller pixel y, so 367 is the top edge and 38 the
  // bottom. At two pixels per point the panel is (367 - 38) x 2 = 658 pixels tall.
  Box panel{0, py(367), W, py(38)};
  Shape outer = roundRect(panel, 28);
  c.softFill(translated(outer, 0, 6), 10, {0, 0, 0, 0.35f});
  c.fill(outer, vertical(panel.y0, hex(0xF4F8FF), panel.y1, hex(0xC9D6EE)));
  // The corner radius drops from 28 to 20 over an inset of 9, which keeps the rim close to even in
  // width round the corners.
  Shape inner = roundRect(panel.inset(9), 20);
  // This translucent fill lies on top of the opaque rim colour, so a little of the rim's gradient
  // shows through the panel.
  c.fill(inner, vertical(panel.y0, {0.05f, 0.08f, 0.22f, 0.78f}, panel.y1, {0.1f, 0.14f, 0.32f, 0.78f}));
  c.stroke(inner, 2.5f, {0.55f, 0.65f, 0.9f, 0.8f});
  // Gloss on the rim's top edge.
  c.fill(intersect(roundRect({panel.x0 + 20, panel.y0 + 2, panel.x1 - 20, panel.y0 + 8}, 3), outer), {1, 1, 1, 0.7f});
  // Trough of the time bar (the bar itself lies at 7..313 x 16..30 points).
  Box trough{8, py(35), W - 8, py(11)};
  Shape t = roundRect(trough, trough.h() / 2);
  c.fill(t, vertical(trough.y0, hex(0xE6EEFF), trough.y1, hex(0xB5C4E2)));
  // The inset takes 4 pixels off the top and the bottom, so the radius is half of the height less
  // 8, and the ends stay fully round.
  Shape tin = roundRect(trough.inset(4), (trough.h() - 8) / 2);
  c.fill(tin, vertical(trough.y0, hex(0x101A3A), trough.y1, hex(0x25325E)));
}

// Takes every measure from the width alone, so it expects a square picture. The 6 x 6 cell layout
// is written into the loops.
void paintBoardGrid(Canvas& c, const MakerContext&) {
  float W = static_cast<float>(c.width());
  float cell = W / 6;
  for (int r = 0; r < 6; ++r)
    for (int col = 0; col < 6; ++col) {
      Box b{col * cell, r * cell, (col + 1) * cell, (r + 1) * cell};
      // Tints every second cell like a chessboard: (0,0) and (1,1) are filled, (0,1) is not. The
      // inset keeps the tint clear of the grid lines.
      if ((r + col) % 2 == 0) c.fill(roundRect(b.inset(3), 10), {1, 1, 1, 0.05f});
    }
  // Starts at 1 and stops at 5, so only the inner boundaries get a line; the outer edge belongs to
  // the rounded stroke below.
  for (int i = 1; i < 6; ++i) {
    c.fill(rect({i * cell - 1, 4, i * cell + 1, W - 4}), {0.75f, 0.85f, 1, 0.22f});
    c.fill(rect({4, i * cell - 1, W - 4, i * cell + 1}), {0.75f, 0.85f, 1, 0.22f});
  }
  c.stroke(roundRect({1, 1, W - 1, W - 1}, 14), 2, {0.75f, 0.85f, 1, 0.3f});
}

// Insets, radii and the gloss ellipse are fixed pixel amounts that don't follow the canvas, so a
// different picture size changes the proportions.
void paintBackCell(Canvas& c, const MakerContext&) {
  Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
  Shape s = roundRect(b.inset(3), 14);
  c.fill(s, vertical(0, hex(0xFFE27A, 0.92f), b.y1, hex(0xFF9E3A, 0.92f)));
  c.stroke(grow(s, -2), 3, {1, 1, 0.85f, 0.9f});
  // The intersection keeps the highlight inside the rounded cell, whatever the ellipse would cover
  // beyond it.
  c.fill(intersect(ellipse(b.cx() - 14, b.y0 + 26, 30, 12), s), {1, 1, 1, 0.35f});
}

void paintTimeStop(Canvas& c, const MakerContext&) {
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  c.fillAll(solid({1, 1, 1, 0.25f}));
  // Taking the smaller side keeps the dial round and inside the picture in portrait and landscape
  // alike.
  float cx = W / 2, cy = H / 2, r = std::min(W, H) * 0.4f;
  c.stroke(circle(cx, cy, r), 18, {1, 1, 1, 0.85f});
  for (int i = 0; i < 12; ++i) {
    float a = i * kPi / 6;
    c.fill(capsule({cx + std::cos(a) * r * 0.78f, cy + std::sin(a) * r * 0.78f},
                   {cx + std::cos(a) * r * 0.9f, cy + std::sin(a) * r * 0.9f}, 6),
           {1, 1, 1, 0.85f});
  }
  // Pixel y grows downwards, so subtracting from cy points the long hand up to twelve. The short
  // hand goes right, and the clock reads three.
  c.fill(capsule({cx, cy}, {cx, cy - r * 0.62f}, 10), {1, 1, 1, 0.9f});
  c.fill(capsule({cx, cy}, {cx + r * 0.45f, cy}, 10), {1, 1, 1, 0.9f});
  // Frost crystals in the corners.
  Rng rng(77);
  for (int i = 0; i < 18; ++i) {
    // Picks the left or right fifth of the width, which keeps the dial clear. Either branch uses
    // one further random number, so the sequence for later crystals doesn't depend on the side
    // chosen. The fixed seed gives the same frost each time.
    float x = rng.uniform() < 0.5f ? rng.range(0, W * 0.2f) : rng.range(W * 0.8f, W);
    float y = rng.range(0, H);
    drawSparkle(c, x, y, rng.range(8, 22), {1, 1, 1, 0.8f});
  }
}

void paintWarning(Canvas& c, const MakerContext&) {
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  // The outer rectangle overshoots the canvas by 40 pixels, which pushes the softening of its
  // outer edge outwards and leaves the red strongest at the border. The visible fade is the one
  // along the rounded hole.
  Shape edge = subtract(rect({-40, -40, W + 40, H + 40}), roundRect({70, 70, W - 70, H - 70}, 90));
  c.softFill(edge, 60, {1, 0.12f, 0.08f, 0.9f});
}

// ---- blocks ----

struct FaceCell {
  int kind;
  // True for the bare block without a face. Such a cell is drawn from kind alone, and e and phase
  // are ignored.
  bool body;
  Expression e;
  // Step within the expression's animation, counted from 0 in most rows; the two Glance cells use
  // 1 and 2.
  int phase;
};

// The face sheets: which kind and expression every 71-point cell holds. Cell numbers are the
// ones the face animations of every kind step through.
bool faceCellFor(int sheet, int index, FaceCell& out) {
  using E = Expression;
  struct Run {
    int first;
    int kind;
  };
  if (sheet == 1) {
    // Kind 3 owns cells 0 to 9, kind 1 owns 10 to 19 and kind 2 owns 20 to 31. The starts must
    // stay in ascending order, because the loop takes the first run that accepts the index.
    static const Run runs[] = {{0, 3}, {10, 1}, {20, 2}};
    for (const Run& r : runs) {
      // Index 25 shows the search: k is 25 and then 15 for the two ten-cell runs, which are
      // skipped, and 5 for kind 2, giving Worried at phase 1. A negative index is skipped by every
      // run and ends in false.
      int k = index - r.first;
      if (k < 0) continue;
      if (r.kind == 2) {
        static const FaceCell cells[12] = {
            {2, true, E::Normal, 0},       {2, false, E::Normal, 0},  {2, false, E::BlinkHalf, 0},
            {2, false, E::BlinkClosed, 0}, {2, false, E::Worried, 0}, {2, false, E::Worried, 1},
            {2, false, E::Worried, 2},     {2, false, E::Worried, 3}, {2, false, E::Worried, 4},
            {2, false, E::Excited, 0},     {2, false, E::Excited, 1}, {2, false, E::Excited, 2}};
        if (k < 12) {
          out = cells[k];
          return true;
        }
        // Cells 32 to 34 end up here and stay empty.
        return false;
      }
      if (k >= 10) continue;
      // Read in step with phases below: entry k of both tables describes the same cell, so an
      // insertion in one needs a matching one in the other.
      static const E exprs[10] = {E::Normal,  E::Normal,  E::BlinkHalf, E::BlinkClosed, E::Worried,
                                  E::Worried, E::Worried, E::Excited,   E::Excited,     E::Excited};
      static const int phases[10] = {0, 0, 0, 0, 0, 1, 2, 0, 1, 2};
      out = {r.kind, k == 0, exprs[k], phases[k]};
      return true;
    }
    return false;
  }
  // Any sheet number other than 1 is treated as the second sheet. Kind 4 holds cells 0 to 10, kind
  // 5 holds 11 to 24, and the rest of the 35 are empty.
  if (index >= 0 && index <= 10) {
    static const FaceCell cells[11] = {
        {4, true, E::Normal, 0},       {4, false, E::Normal, 0},  {4, false, E::BlinkHalf, 0},
        {4, false, E::BlinkClosed, 0}, {4, false, E::Dazed, 0},   {4, false, E::Worried, 0},
        {4, false, E::Worried, 1},     {4, false, E::Worried, 2}, {4, false, E::Excited, 0},
        {4, false, E::Excited, 1},     {4, false, E::Excited, 2}};
    out = cells[index];
    return true;
  }
  if (index >= 11 && index <= 24) {
    static const FaceCell cells[14] = {
        {5, true, E::Normal, 0},       {5, false, E::Normal, 0},  {5, false, E::BlinkHalf, 0},
        {5, false, E::BlinkClosed, 0}, {5, false, E::Glance, 1},  {5, false, E::Glance, 2},
        {5, false, E::Worried, 0},     {5, false, E::Worried, 1}, {5, false, E::Worried, 2},
        {5, false, E::Worried, 3},     {5, false, E::Worried, 4}, {5, false, E::Excited, 0},
        {5, false, E::Excited, 1},     {5, false, E::Excited, 2}};
    // The table starts at the sheet's cell 11, so index 15 reads entry 4, the first Glance.
    out = cells[index - 11];
    return true;
  }
  return false;
}

void paintFaces(Canvas& c, const MakerContext& ctx) {
  int sheet = ctx.argInt(0, 1);
  // Cells step by 71 points but only 70 are painted, so a one-point gap separates neighbours.
  const float pitch = 71 * kScale, size = 70 * kScale;
  for (int i = 0; i < 35; ++i) {
    FaceCell fc;
    // Skipping leaves an unassigned cell untouched, and fc must not be read in that case because
    // nothing has been written to it.
    if (!faceCellFor(sheet, i, fc)) continue;
    // Seven cells per row: index 9 is column 2, row 1, and so starts at 142 x 71 points.
    Box cell{(i % 7) * pitch, (i / 7) * pitch, (i % 7) * pitch + size, (i / 7) * pitch + size};
    c.setClip(cell);
    // A cell gets a body or a face, never both, so the two can be layered later.
    if (fc.body) drawBlockBody(c, fc.kind, cell);
    else drawBlockFace(c, fc.kind, fc.e, fc.phase, cell);
  }
  c.resetClip();
}

void paintGem(Canvas& c, const MakerContext& ctx) {
  int kind = ctx.argInt(0, 1);
  float W = static_cast<float>(c.width());
  // A radius of 0.47 W leaves a margin of 3% of the width on each side.
  float r = W * 0.47f;
  Color base = kindColor(kind, 1);
  drawGlossy(c, kindShape(kind, W / 2, W / 2, r), base, W * 0.03f);
  // Repeating the same outline at 55% of the size forms the cut facet. Its own gradient and dark
  // stroke set it off from the glossy body.
  Shape inner = kindShape(kind, W / 2, W / 2, r * 0.55f);
  c.fill(inner, vertical(W * 0.25f, lighten(base, 0.55f), W * 0.75f, lighten(base, 0.1f)));
  c.stroke(inner, W * 0.02f, darken(base, 0.3f));
  drawSparkle(c, W * 0.36f, W * 0.3f, W * 0.07f, {1, 1, 1, 0.95f});
}

// The kind decides only the outline; the colours are near white for every kind.
void paintHalo(Canvas& c, const MakerContext& ctx) {
  int kind = ctx.argInt(0, 1);
  float W = static_cast<float>(c.width());
  Shape s = kindShape(kind, W / 2, W / 2, W * 0.38f);
  // The glow goes down first so the solid shape covers its inner part. Radius 0.38 W plus a glow
  // of 0.12 W adds up to half the width, which just reaches the picture's edge.
  c.glow(s, W * 0.12f, {1, 1, 1, 0.55f});
  c.fill(s, radial({W / 2, W / 2}, W * 0.45f, {{0, {1, 1, 1, 1}}, {1, {0.92f, 0.92f, 0.92f, 0.9f}}}));
}

// Draws the glossy body common to all kinds, then adds toppings by kind. A kind without a case
// keeps the plain body.
void paintSnack(Canvas& c, const MakerContext& ctx) {
  int kind = ctx.argInt(0, 1);
  float W = static_cast<float>(c.width());
  float cx = W / 2, cy = W / 2, r = W * 0.47f;
  Color base = kindColor(kind, 2);
  float rim = W * 0.03f;
  Shape s = kindShape(kind, cx, cy, r);
  drawGlossy(c, s, base, rim);
  Rng rng(hashString(ctx.job.file));
  switch (kind) {
    case 1:  // chocolate chips on a cookie
      for (int i = 0; i < 7; ++i) {
        // A random angle and distance place each chip. With distance evenly spread, chips crowd a
        // little towards the middle, and the 0.6 r limit holds them off the rim.
        float a = rng.range(0, 2 * kPi), d = rng.range(0, r * 0.6f);
        c.fill(ellipse(cx + std::cos(a) * d, cy + std::sin(a) * d, W * 0.05f, W * 0.035f), hex(0x4A2410));
      }
      break;
    case 2:  // sugar dots on a star candy
      for (int i = 0; i < 9; ++i) {
        // The limit is tighter than for the cookie because a star narrows away from its centre;
        // the dots are also shifted slightly down.
        float a = rng.range(0, 2 * kPi), d = rng.range(0, r * 0.45f);
        c.fill(circle(cx + std::cos(a) * d, cy + r * 0.06f + std::sin(a) * d, W * 0.022f), {1, 1, 1, 0.9f});
      }
      break;
    case 3: {  // melon cake: cream layer and seeds
      // Shrinking the outline by two rim widths before cutting the band keeps the cream from
      // running over the rind.
      Shape cream = intersect(grow(s, -rim * 2), rect({0, cy + r * 0.42f, W, cy + r * 0.58f}));
      c.fill(cream, hex(0xFFF8E8));
      // Seeds go from 0.3 r left of centre to 0.3 r right of it, and the odd ones sit 0.12 r
      // lower, giving a zigzag.
      for (int i = 0; i < 5; ++i)
        c.fill(ellipse(cx - r * 0.3f + i * r * 0.15f, cy + r * 0.1f + (i % 2) * r * 0.12f, W * 0.018f, W * 0.03f),
               hex(0x1E4A10));
      break;
    }
    case 4:  // wrapper twists
      for (int side : {-1, 1}) {
        // Multiplying by side mirrors the triangle. Its outer edge at 1.02 r is about 0.48 W from
        // the centre, still within the picture.
        Shape twist = polygon({{cx + side * r * 0.78f, cy},
                               {cx + side * r * 1.02f, cy - r * 0.3f},
                               {cx + side * r * 1.02f, cy + r * 0.3f}});
        c.fill(twist, hex(0xFF8FB8));
        c.stroke(twist, rim * 0.7f, hex(0xA03A62));
      }
      c.fill(grow(polygon({{cx, cy - r * 0.4f}, {cx + r * 0.35f, cy}, {cx, cy + r * 0.4f}, {cx - r * 0.35f, cy}}),
                  r * 0.05f),
             hex(0xFF8FB8, 0.8f));
      break;
    case 5: {  // icing with drips and a strawberry
      // The icing is everything above a level line plus two circles that hang below it as drips.
      // Intersecting with the shrunken body gives it the cake's own outline.
      Shape icing = intersect(grow(s, -rim), unite(rect({0, 0, W, cy - r * 0.3f}),
                                                   unite(circle(cx - r * 0.45f, cy - r * 0.3f, r * 0.14f),
                                                         circle(cx + r * 0.2f, cy - r * 0.28f, r * 0.18f))));
      c.fill(icing, hex(0xFFFFFF, 0.95f));
      Shape berry = heart(cx, cy + r * 0.2f, r * 0.55f);
      c.fill(berry, hex(0xD81838));
      c.fill(ellipse(cx, cy - r * 0.05f, r * 0.14f, r * 0.05f), hex(0x3C9A2A));
      break;
    }
    default:
      break;
  }
}

void paintIconBlocks(Canvas& c, const MakerContext&) {
  // Top-left corners in points, entry k - 1 for kind k. They are fixed places on a shared sheet,
  // so moving one here means moving it wherever the sheet is read.
  static const int xy[5][2] = {{57, 172}, {340, 56}, {396, 58}, {453, 58}, {1, 117}};
  for (int k = 1; k <= 5; ++k) {
    Box b = pointsBox(static_cast<float>(xy[k - 1][0]), static_cast<float>(xy[k - 1][1]), 55, 55);
    c.setClip(b);
    // The body has to come before the face, which would otherwise be covered.
    drawBlockBody(c, k, b);
    drawBlockFace(c, k, Expression::Normal, 0, b);
  }
  c.resetClip();
}

// Puts two pieces per kind on one sheet: a glowing tile and a link bar. Each gets its own clip,
// since the tile's glow would otherwise spill over its neighbours.
void paintBlockBack(Canvas& c, const MakerContext&) {
  // Tiles are 74 points square on a 75-point pitch. Like the links, they are indexed by kind minus
  // one.
  static const int tiles[5][2] = {{0, 0}, {75, 0}, {0, 150}, {0, 75}, {75, 75}};
  // Links are 36 x 65 points and fill the space beside and below the tiles. Those at x = 74, 111
  // and 148 are 37 apart, leaving one point between them.
  static const int links[5][2] = {{149, 0}, {111, 150}, {149, 66}, {74, 150}, {148, 150}};
  for (int k = 1; k <= 5; ++k) {
    Color col = kindColor(k, 0);
    Box t = pointsBox(static_cast<float>(tiles[k - 1][0]), static_cast<float>(tiles[k - 1][1]), 74, 74);
    c.setClip(t);
    Shape tile = roundRect(t.inset(8), 30);
    c.glow(tile, 7, withAlpha(lighten(col, 0.4f), 0.45f));
    c.fill(tile, radial({t.cx(), t.cy()}, t.w() * 0.6f,
                        {{0, withAlpha(lighten(col, 0.55f), 0.55f)}, {1, withAlpha(col, 0.75f)}}));
    c.stroke(grow(tile, -2), 4, withAlpha(lighten(col, 0.7f), 0.95f));

    Box l = pointsBox(static_cast<float>(links[k - 1][0]), static_cast<float>(links[k - 1][1]), 36, 65);
    c.setClip(l);
    // Hangs from the middle of the top edge: the block's centre; rotated toward the next block.
    Shape bar = capsule({l.cx(), l.y0 + 14}, {l.cx(), l.y0 + 86}, 13);
    // The wider white bar goes first, so a 3-pixel border of it remains round the coloured one.
    c.fill(grow(bar, 3), {1, 1, 1, 0.95f});
    c.fill(bar, vertical(l.y0, lighten(col, 0.35f), l.y0 + 100, col));
    c.fill(capsule({l.cx() - 4, l.y0 + 18}, {l.cx() - 4, l.y0 + 80}, 3), {1, 1, 1, 0.5f});
  }
  c.resetClip();
}

// ---- effects ----

void ring(Canvas& c, float cx, float cy, float r, float width, Color col, float glowR) {
  Shape s = shell(circle(cx, cy, r), width);
  // The glow takes 40% of the colour's own alpha, so a fainter ring also glows less: 0.95 becomes
  // 0.38.
  c.glow(s, glowR, withAlpha(col, col.a * 0.4f));
  c.fill(s, col);
}

// Fills fixed regions of one sheet, each clipped to its own box, then adds the badge at the
// position read from the UI data.
void paintEffects0(Canvas& c, const MakerContext& ctx) {
  // Preview ring of a bomb's reach.
  Box pr = pointsBox(1, 1, 95, 95);
  c.setClip(pr);
  ring(c, pr.cx(), pr.cy(), pr.w() * 0.38f, pr.w() * 0.07f, {0.75f, 0.95f, 1, 0.95f}, pr.w() * 0.1f);
  for (int i = 0; i < 8; ++i) {
    // Eight beads sit 45 degrees apart at 0.38 of the width, the same radius as the ring, so they
    // lie right on it.
    float a = i * kPi / 4;
    c.fill(circle(pr.cx() + std::cos(a) * pr.w() * 0.38f, pr.cy() + std::sin(a) * pr.w() * 0.38f, pr.w() * 0.035f),
           {1, 1, 1, 1});
  }
  // Bomb landing: a bright ring and a starburst ring.
  Box r1 = pointsBox(96, 0, 91, 91);
  c.setClip(r1);
  ring(c, r1.cx(), r1.cy(), r1.w() * 0.36f, r1.w() * 0.08f, {1, 0.95f, 0.6f, 1}, r1.w() * 0.12f);
  Box r2 = pointsBox(188, 0, 106, 106);
  c.setClip(r2);
  for (int i = 0; i < 8; ++i) {
    float a = i * kPi / 4;
    // Each ray is one upright triangle turned about the box centre. Its tip at 0.47 of the height
    // stays within the box at every angle.
    Shape ray = rotated(polygon({{r2.cx() - r2.w() * 0.04f, r2.cy()},
                                 {r2.cx(), r2.cy() - r2.h() * 0.47f},
                                 {r2.cx() + r2.w() * 0.04f, r2.cy()}}),
                        r2.cx(), r2.cy(), a);
    c.fill(ray, {1, 0.9f, 0.5f, 0.85f});
  }
  ring(c, r2.cx(), r2.cy(), r2.w() * 0.3f, r2.w() * 0.04f, {1, 1, 0.8f, 0.9f}, r2.w() * 0.08f);
  // Run glow, five pulsing frames.
  static const int glowXY[5][2] = {{1, 181}, {111, 181}, {1, 291}, {111, 291}, {1, 401}};
  // Sizes grow to frame 2 and shrink again. Only the bright band moves, as the disc itself keeps
  // the same radius.
  static const float glowSize[5] = {0.55f, 0.68f, 0.8f, 0.7f, 0.6f};
  for (int i = 0; i < 5; ++i) {
    Box g = pointsBox(static_cast<float>(glowXY[i][0]), static_cast<float>(glowXY[i][1]), 109, 109);
    c.setClip(g);
    float r = g.w() * 0.5f * glowSize[i];
    // The stops place the band at radius r as a fraction of the disc. For size 0.8 that is 0.4 /
    // 0.48, about 0.83, with the inner shoulder at 0.58. Stops must rise towards 1, so a size of
    // 0.96 or more would break the order. Both ends are transparent, leaving a hollow ring.
    c.fill(circle(g.cx(), g.cy(), g.w() * 0.48f), radial({g.cx(), g.cy()}, g.w() * 0.48f,
                                                         {{0, {1, 1, 0.9f, 0.0f}},
                                                          {r / (g.w() * 0.48f) * 0.7f, {1, 0.95f, 0.6f, 0.35f}},
                                                          {r / (g.w() * 0.48f), {1, 1, 0.85f, 0.9f}},
                                                          {1, {1, 0.8f, 0.3f, 0.0f}}}));
  }
  // The bomb's own blast: a tall flame burst and a bright core.
  Box bo = pointsBox(221, 385, 99, 126);
  c.setClip(bo);
  Rng rng(hashString(ctx.job.file));
  for (int i = 0; i < 14; ++i) {
    float x = bo.cx() + rng.range(-bo.w() * 0.25f, bo.w() * 0.25f);
    // The range reaches further up than down, which makes the burst taller above its centre.
    float y = bo.cy() + rng.range(-bo.h() * 0.28f, bo.h() * 0.2f);
    float r = rng.range(bo.w() * 0.14f, bo.w() * 0.26f);
    c.softFill(circle(x, y, r), r * 0.35f, mix(hex(0xFF5A10, 0.75f), hex(0xFFD23C, 0.85f), rng.uniform()));
  }
  c.softFill(ellipse(bo.cx(), bo.cy() + bo.h() * 0.05f, bo.w() * 0.25f, bo.h() * 0.22f), bo.w() * 0.1f,
             {1, 1, 0.8f, 0.9f});
  Box bi = pointsBox(111, 401, 88, 88);
  c.setClip(bi);
  c.fill(circle(bi.cx(), bi.cy(), bi.w() * 0.47f),
         radial({bi.cx(), bi.cy()}, bi.w() * 0.47f,
                {{0, {1, 1, 1, 1}}, {0.4f, {1, 0.95f, 0.6f, 0.9f}}, {1, {1, 0.6f, 0.1f, 0}}}));
  c.resetClip();

  // The COMBO badge (UI id 26), where the UI tables put it.
  for (const UiRegion& r : ctx.data.uiRegions) {
    // Regions with no width are skipped as well, since the badge's scale divides by the width.
    if (r.uiId != 26 || r.w <= 0) continue;
    // The lookup can give null; the scale then falls back to two pixels per unit.
    const UiSheet* sheet = ctx.data.sheet(r.sheet);
    float k = sheet ? static_cast<float>(sheet->pixelsPerUnit) : 2.0f;  // stored units to pixels
    Box b{r.x * k, r.y * k, (r.x + r.w) * k, (r.y + r.h) * k};
    c.setClip(b);
    Shape burst = grow(star(b.cx(), b.cy(), b.w() * 0.5f, b.h() * 0.42f, 12, 0), 2);
    // Squashes the round burst to the box's proportions. A box of 200 x 100 gives 0.5 x 1.15 =
    // 0.575, which takes the tips slightly past the top and bottom, where the clip trims them.
    Shape badge = scaledAbout(burst, b.cx(), b.cy(), 1.0f, b.h() / b.w() * 1.15f);
    c.fill(badge, vertical(b.y0, hex(0xFFE45C), b.y1, hex(0xFF8A1E)));
    c.stroke(badge, 3, hex(0x8A3A00));
    drawCaption(c, b.inset(b.h() * 0.12f), "COMBO", {1, 1, 1, 1}, hex(0x8A2A00), false);
  }
  c.resetClip();
}

void paintEffects1(Canvas& c, const MakerContext&) {
  // Five cells to a row on a 93-point pitch: cell 13 is column 3, row 2, at 279 x 186 points.
  auto cellBox = [](int i) { return pointsBox(93.0f * (i % 5), 93.0f * (i / 5), 92, 92); };
  // Square blast: a rounded-square shock wave spreading and fading.
  static const int squareCells[7] = {0, 1, 2, 3, 4, 5, 6};
  // The order is deliberate: frames 5 and 6 are in cells 8 and 9, ahead of the first five. Cell 7
  // belongs to no blast, and the bead overlay further down uses its corner at 186 x 93.
  static const int crossCells[7] = {10, 11, 12, 13, 14, 8, 9};
  static const int colourCells[7] = {15, 16, 17, 18, 19, 20, 21};
  for (int f = 0; f < 7; ++f) {
    // Runs from 0 in the first frame to exactly 1 in the last, and drives size, thickness and
    // fading for all three blasts.
    float t = f / 6.0f;
    Box b = cellBox(squareCells[f]);
    c.setClip(b);
    float half = b.w() * (0.18f + 0.28f * t);
    Box sq{b.cx() - half, b.cy() - half, b.cx() + half, b.cy() + half};
    // The central flash has alpha 0.9, 0.6 and 0.3 in the first three frames. The formula reaches
    // 0 at frame 3, so drawing stops there.
    if (f < 3)
      c.softFill(roundRect(sq.inset(half * 0.3f), half * 0.3f), half * 0.3f, {1, 1, 0.85f, 0.9f * (1 - t * 2)});
    // While the square grows from 0.18 to 0.46 of the cell on each side of centre, its wall thins
    // from 0.12 to 0.04.
    Shape wave = shell(roundRect(sq, half * 0.28f), b.w() * (0.12f - 0.08f * t));
    c.glow(wave, b.w() * 0.06f, {1, 0.75f, 0.2f, 0.5f * (1 - t)});
    c.fill(wave, {1, 0.95f, 0.6f, 1 - t * 0.75f});

    Box x = cellBox(crossCells[f]);
    c.setClip(x);
    float len = x.w() * (0.2f + 0.28f * t), th = x.w() * (0.12f - 0.07f * t);
    Shape beams = unite(capsule({x.cx() - len, x.cy()}, {x.cx() + len, x.cy()}, th),
                        capsule({x.cx(), x.cy() - len}, {x.cx(), x.cy() + len}, th));
    c.glow(beams, x.w() * 0.07f, {1, 0.35f, 0.2f, 0.55f * (1 - t)});
    c.fill(beams, {1, 0.9f, 0.7f, 1 - t * 0.7f});

    Box k = cellBox(colourCells[f]);
    c.setClip(k);
    float rr = k.w() * (0.14f + 0.3f * t);
    for (int s = 0; s < 12; ++s) {
      // Twelve arcs of 30 degrees close the circle, and hue advances 30 degrees with each. Adding
      // t turns the wheel by one radian over the seven frames.
      float a0 = s * kPi / 6 + t, a1 = a0 + kPi / 6;
      c.fill(arc(k.cx(), k.cy(), rr, a0, a1, k.w() * (0.1f - 0.06f * t)), hsv(s * 30.0f, 0.7f, 1.0f, 1 - t * 0.7f));
    }
    for (int s = 0; s < 6; ++s) {
      // The sparkles turn by 2 t, twice as fast as the wheel, so they appear to run ahead of it.
      float a = s * kPi / 3 + t * 2;
      drawSparkle(c, k.cx() + std::cos(a) * rr * 1.1f, k.cy() + std::sin(a) * rr * 1.1f, k.w() * 0.06f,
                  {1, 1, 1, 1 - t * 0.6f});
    }
  }
  // Bomb overlays behind a bomb block.
  Box sq1 = pointsBox(186, 372, 81, 81);
  c.setClip(sq1);
  Shape frame = shell(roundRect(sq1.inset(sq1.w() * 0.16f), sq1.w() * 0.12f), sq1.w() * 0.06f);
  c.glow(frame, sq1.w() * 0.08f, {1, 0.8f, 0.2f, 0.5f});
  c.fill(frame, {1, 0.95f, 0.6f, 1});
  // The fractions match the frame's 16% inset, putting a sparkle on each of its corners.
  for (float fx : {0.16f, 0.84f})
    for (float fy : {0.16f, 0.84f})
      drawSparkle(c, sq1.x0 + sq1.w() * fx, sq1.y0 + sq1.h() * fy, sq1.w() * 0.12f, {1, 1, 1, 1});
  Box sq2 = pointsBox(186, 93, 75, 75);
  c.setClip(sq2);
  for (int i = 0; i < 16; ++i) {
    float t = i / 16.0f;
    float side = sq2.w() * 0.72f;
    // Walks the square's outline clockwise: the whole part of p is the side and the rest is the
    // distance along it. Bead 5 has p = 1.25, a quarter of the way down the right side. As t stays
    // below 1, e never passes 3 and the starting corner gets one bead.
    float p = t * 4;
    int e = static_cast<int>(p);
    float u = p - e;
    float x0 = sq2.cx() - side / 2, y0 = sq2.cy() - side / 2;
    Vec pos = e == 0   ? Vec{x0 + u * side, y0}
              : e == 1 ? Vec{x0 + side, y0 + u * side}
              : e == 2 ? Vec{x0 + side - u * side, y0 + side}
                       : Vec{x0, y0 + side - u * side};
    c.glow(circle(pos.x, pos.y, sq2.w() * 0.035f), sq2.w() * 0.04f, {1, 0.9f, 0.4f, 0.9f});
  }
  Box cr1 = pointsBox(268, 372, 78, 78);
  c.setClip(cr1);
  Shape plus =
      unite(capsule({cr1.x0 + cr1.w() * 0.12f, cr1.cy()}, {cr1.x1 - cr1.w() * 0.12f, cr1.cy()}, cr1.w() * 0.08f),
            capsule({cr1.cx(), cr1.y0 + cr1.h() * 0.12f}, {cr1.cx(), cr1.y1 - cr1.h() * 0.12f}, cr1.w() * 0.08f));
  c.glow(plus, cr1.w() * 0.1f, {1, 0.3f, 0.2f, 0.55f});
  c.fill(plus, {1, 0.85f, 0.7f, 1});
  Box cr2 = pointsBox(268, 454, 57, 57);
  c.setClip(cr2);
  drawSparkle(c, cr2.cx(), cr2.cy(), cr2.w() * 0.46f, {1, 0.95f, 0.8f, 1});
  Box co1 = pointsBox(347, 372, 81, 81);
  c.setClip(co1);
  for (int s = 0; s < 12; ++s) {
    float a0 = s * kPi / 6, a1 = a0 + kPi / 6;
    c.fill(arc(co1.cx(), co1.cy(), co1.w() * 0.36f, a0, a1, co1.w() * 0.09f), hsv(s * 30.0f, 0.65f, 1.0f, 0.95f));
  }
  c.glow(shell(circle(co1.cx(), co1.cy(), co1.w() * 0.36f), co1.w() * 0.09f), co1.w() * 0.08f, {1, 1, 1, 0.3f});
  // Bomb arrival: a tall rail of light and a spark.
  Box rail = pointsBox(465, 158, 4, 198);
  c.setClip(rail);
  c.fill(rect(rail), linear({0, rail.y0}, {0, rail.y1},
                            {{0, {0.8f, 1, 1, 1}}, {0.6f, {0.5f, 0.9f, 1, 0.8f}}, {1, {0.3f, 0.7f, 1, 0}}}));
  // A narrower white core over the coloured rail; both fade to nothing at the bottom.
  c.fill(rect({rail.cx() - 1.5f, rail.y0, rail.cx() + 1.5f, rail.y1}),
         linear({0, rail.y0}, {0, rail.y1}, {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}));
  Box sp = pointsBox(465, 357, 14, 14);
  c.setClip(sp);
  drawSparkle(c, sp.cx(), sp.cy(), sp.w() * 0.48f, {0.9f, 1, 1, 1});
  c.resetClip();
}

void paintSpark(Canvas& c, const MakerContext&) {
  float W = static_cast<float>(c.width());
  c.fill(circle(W / 2, W / 2, W * 0.48f),
         radial({W / 2, W / 2}, W * 0.48f, {{0, {1, 1, 1, 0.9f}}, {0.35f, {1, 1, 1, 0.35f}}, {1, {1, 1, 1, 0}}}));
  drawSparkle(c, W / 2, W / 2, W * 0.48f, {1, 1, 1, 1});
}

// Fills the whole picture with one glyph, using the job's text or "1" when none is given.
void paintDashCounter(Canvas& c, const MakerContext& ctx) {
  Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
  drawGlyphCell(c, b, ctx.arg(0, "1"), 2);
}

void paintDigitStrip(Canvas& c, const MakerContext&) {
  // 13-point cells; the thousands separator cell sits at 10 x 13 + 9 points.
  float cell = 13 * kScale;
  for (int d = 0; d < 10; ++d) {
    Box b{d * cell, 0, (d + 1) * cell, static_cast<float>(c.height())};
    c.setClip(b);
    drawGlyphCell(c, b, std::string(1, static_cast<char>('0' + d)), 3);
  }
  // The separator starts at 139 points while the digit 9 ends at 130, so nine points between them
  // stay clear.
  Box sep{139 * kScale, 0, 152 * kScale, static_cast<float>(c.height())};
  c.setClip(sep);
  drawGlyphCell(c, sep, ",", 3);
  c.resetClip();
}

void paintNextArrow(Canvas& c, const MakerContext& ctx) {
  float W = static_cast<float>(c.width());
  // Zero selects the bright frame and any other number the dim one. The outline is the same in
  // both, so they can alternate without a jump.
  bool bright = ctx.argInt(0, 0) == 0;
  Shape tri = grow(polygon({{W * 0.18f, W * 0.3f}, {W * 0.82f, W * 0.3f}, {W * 0.5f, W * 0.78f}}), W * 0.04f);
  drawGlossy(c, tri, bright ? hex(0xFFB21E) : hex(0xC0781E), W * 0.04f, false);
}

// Vertical positions follow H while radii follow W, so a change of aspect ratio stretches the
// hand's layout but keeps the fingertip round.
void paintFinger(Canvas& c, const MakerContext&) {
  float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
  Color glove = hex(0xFFFFFF), rim = hex(0x3A3050);
  float line = W * 0.035f;
  Shape finger = capsule({W * 0.3f, H * 0.08f}, {W * 0.3f, H * 0.55f}, W * 0.1f);
  Shape palm = roundRect({W * 0.18f, H * 0.45f, W * 0.86f, H * 0.92f}, W * 0.18f);
  Shape knuckles = unite(unite(circle(W * 0.48f, H * 0.5f, W * 0.1f), circle(W * 0.64f, H * 0.52f, W * 0.1f)),
                         circle(W * 0.78f, H * 0.56f, W * 0.09f));
  Shape thumb = capsule({W * 0.22f, H * 0.7f}, {W * 0.08f, H * 0.56f}, W * 0.08f);
  // Joining the parts first makes the stroke follow only the outer contour; separate strokes would
  // draw lines across the palm.
  Shape hand = unite(unite(finger, palm), unite(knuckles, thumb));
  c.softFill(translated(hand, W * 0.03f, W * 0.04f), W * 0.04f, {0, 0, 0, 0.3f});
  c.fill(hand, vertical(0, glove, H, hex(0xDCE2F0)));
  c.stroke(hand, line, rim);
  for (float x : {0.56f, 0.71f}) c.fill(capsule({W * x, H * 0.5f}, {W * x, H * 0.58f}, line * 0.4f), rim);
}

void paintTimeBar(Canvas& c, const MakerContext& ctx) {
  std::string col = ctx.arg(0, "green");
  // Any name other than "blue" or "orange" gives green.
  Color base = col == "blue" ? hex(0x3AA0FF) : col == "orange" ? hex(0xFF8A1E) : hex(0x4CD43A);
  Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
  // The one-pixel inset shortens the height by 2, so the radius is reduced by 1 to keep the ends
  // round.
  Shape s = roundRect(b.inset(1), b.h() / 2 - 1);
  c.fill(s, vertical(0, lighten(base, 0.35f), b.y1, darken(base, 0.15f)));
  c.fill(intersect(roundRect({b.x0 + 6, b.y0 + 3, b.x1 - 6, b.cy()}, 4), s), {1, 1, 1, 0.4f});
  c.stroke(grow(s, -1), 2, darken(base, 0.4f));
}

void paintTimeStar(Canvas& c, const MakerContext&) {
  float W = static_cast<float>(c.width());
  c.glow(star(W / 2, W / 2, W * 0.42f, W * 0.2f, 5, 0), W * 0.06f, {1, 1, 1, 0.8f});
  drawStarIcon(c, W / 2, W / 2, W * 0.44f, hex(0xFFD23C));
}

void paintDigitShadow(Canvas& c, const MakerContext&) {
  Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
  // The number builder hangs this from 7 points above a digit's foot, so only the picture's top
  // strip lies under the digit: a flat ground shadow there, the rest clear.
  c.softFill(ellipse(b.cx(), b.h() * 0.14f, b.w() * 0.36f, b.h() * 0.07f), b.w() * 0.08f, {0.02f, 0.02f, 0.1f, 0.55f});
}

void paintPauseButton(Canvas& c, const MakerContext&) {
  Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
  drawRoundButton(c, b, hex(0x3A8CFF), false);
  float w = b.w();
  for (float x : {0.38f, 0.62f})
    c.fill(roundRect({w * x - w * 0.07f, w * 0.3f, w * x + w * 0.07f, w * 0.66f}, w * 0.04f), {1, 1, 1, 1});
}

void paintCoin(Canvas& c, const MakerContext&) {
  float W = static_cast<float>(c.width());
  drawCoin(c, W / 2, W / 2, W * 0.46f);
}

void paintPlusButton(Canvas& c, const MakerContext&) {
  Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
  drawRoundButton(c, b, hex(0x3CC84A), false);
  float w = b.w();
  c.fill(roundRect({w * 0.26f, w * 0.42f, w * 0.74f, w * 0.56f}, w * 0.05f), {1, 1, 1, 1});
  c.fill(roundRect({w * 0.43f, w * 0.25f, w * 0.57f, w * 0.73f}, w * 0.05f), {1, 1, 1, 1});
}

void paintLoading(Canvas& c, const MakerContext&) {
  // Spinner: 13 frames of a ring of dots with a bright head going round.
  for (int f = 0; f < 13; ++f) {
    // The first seven frames fill a row at 264 points and the other six the row at 335, below the
    // characters.
    Box b = pointsBox(71.0f * (f % 7), 71.0f * (f / 7) + 264, 71, 70);
    c.setClip(b);
    float r = b.w() * 0.38f;
    for (int i = 0; i < 12; ++i) {
      float a = 2 * kPi * i / 12 - kPi / 2;
      // Age is how long ago the head passed dot i, from 0 to just under 1. In frame 0 dot 0 has
      // age 0, dot 11 has 1/12 and dot 1 has 11/12, so the tail trails behind a clockwise head.
      // Thirteen frames cover twelve dots, which makes a fourteenth equal the first. Adding 24
      // keeps the value given to fmod positive.
      float age = std::fmod(f * 12.0f / 13.0f - i + 24.0f, 12.0f) / 12.0f;
      float bright = 1.0f - age;
      c.fill(circle(b.cx() + std::cos(a) * r, b.cy() + std::sin(a) * r, b.w() * (0.035f + 0.035f * bright)),
             {1, 1, 1, 0.3f + 0.7f * bright});
    }
  }
  // Five block characters hopping, one row each.
  struct Strip {
    int kind;
    float w, h, y;
    // Set for the 50-point-wide character, whose 13 frames would need 650 points in one row. It is
    // split into 8 and 5 frames, 47 points apart.
    bool twoRows;
  };
  static const Strip strips[5] = {{1, 38, 39, 0, false},
                                  {2, 37, 42, 40, false},
                                  {3, 35, 41, 84, false},
                                  {4, 50, 46, 125, true},
                                  {5, 39, 44, 219, false}};
  for (const Strip& s : strips) {
    for (int f = 0; f < 13; ++f) {
      float x = s.twoRows ? (f % 8) * s.w : f * s.w;
      float y = s.twoRows ? (f / 8) * 47.0f + s.y : s.y;
      Box b = pointsBox(x, y, s.w, s.h);
      c.setClip(b);
      // Height of the hop: 0 in frame 0, highest in frames 6 and 7, and back to 0 where frame 13
      // would be, so the loop closes.
      float phase = std::sin(kPi * f / 13.0f);
      float size = std::min(b.w(), b.h()) * 0.78f;
      // Only frame 0, the landing, is squashed. Height is multiplied by 0.85 and width divided by
      // it, so the body widens to about 118% and keeps its area.
      float squash = f == 0 ? 0.85f : 1.0f;
      // With phase 0 the body's lower edge rests exactly on the cell's bottom. At the top of the
      // hop it uses up to 95% of the free height, so it doesn't touch the cell's upper edge.
      float cy = b.y1 - size * 0.5f * squash - phase * (b.h() - size) * 0.95f;
      Box body{b.cx() - size / 2 / squash, cy - size / 2 * squash, b.cx() + size / 2 / squash, cy + size / 2 * squash};
      drawBlockBody(c, s.kind, body);
      // The excited face shows in frames 4 to 9, where the sine is above 0.7.
      drawBlockFace(c, s.kind, phase > 0.7f ? Expression::Excited : Expression::Normal, 1, body);
    }
  }
  c.resetClip();
}

}  // namespace

// The painters are local to this source file, so these entries are how other code reaches them.
// The keys are the names to look them up by, and renaming one changes what a caller has to ask
// for.
void registerPlayMakers(MakerRegistry& r) {
  r.pictures["sky"] = paintSky;
  r.pictures["star_frames"] = paintStarFrames;
  r.pictures["cloud_row"] = paintCloudRow;
  r.pictures["board_frame"] = paintBoardFrame;
  r.pictures["board_grid"] = paintBoardGrid;
  r.pictures["back_cell"] = paintBackCell;
  r.pictures["time_stop"] = paintTimeStop;
  r.pictures["warning"] = paintWarning;
  r.pictures["faces"] = paintFaces;
  r.pictures["gem"] = paintGem;
  r.pictures["halo"] = paintHalo;
  r.pictures["snack"] = paintSnack;
  r.pictures["icon_blocks"] = paintIconBlocks;
  r.pictures["block_back"] = paintBlockBack;
  r.pictures["effects0"] = paintEffects0;
  r.pictures["effects1"] = paintEffects1;
  r.pictures["spark"] = paintSpark;
  r.pictures["dash_counter"] = paintDashCounter;
  r.pictures["digits"] = paintDigitStrip;
  r.pictures["next_arrow"] = paintNextArrow;
  r.pictures["finger"] = paintFinger;
  r.pictures["timebar"] = paintTimeBar;
  r.pictures["time_star"] = paintTimeStar;
  r.pictures["digit_shadow"] = paintDigitShadow;
  r.pictures["pause_button"] = paintPauseButton;
  r.pictures["coin"] = paintCoin;
  r.pictures["plus_button"] = paintPlusButton;
  r.pictures["loading"] = paintLoading;
}

}  // namespace art
