// Shared drawings: block kinds and faces, buttons, coins, hearts, pictograms, the mascot.
#include "tools/artwork/Motifs.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Draws the shared pictures as vector shapes on a Canvas, taking most measures from the given box
// or radius so that one drawing serves several sizes. Y grows downward, so y0 is the top edge and
// arc angles between 0 and pi lie on the lower half. Paint goes on from back to front, commonly
// shadow, gradient fill, outline and gloss, which makes the order of statements part of the
// picture. Block bodies and faces are separate calls that fit together only for the same kind and
// box. Larger pictures reuse smaller ones: the chest holds a coin pile, and the mascot can hold a
// trophy or an envelope.
const Color kInk = hex(0x2A1E3C);  // dark outline of characters and icons
const Color kWhite = {1, 1, 1, 1};

}  // namespace

// The result travels as the cjk flag through the button and caption functions into TextStyle.
bool isCjkLanguage(int language) { return language == 0 || language == 2 || language == 7; }

// The block set changes only two kinds: kind 1 differs in set 2 alone, while kind 4 has one colour
// in set 0 and another in every other set. Unknown kinds come out grey.
Color kindColor(int kind, int blockSet) {
  switch (kind) {
    case 1:
      return blockSet == 2 ? hex(0xA0552A) : hex(0x2F8CFF);
    case 2:
      return hex(0xFFAA1A);
    case 3:
      return hex(0x5CCF2E);
    case 4:
      return blockSet == 0 ? hex(0xB44CF0) : hex(0xEFE3B8);
    case 5:
      return hex(0xF02850);
    default:
      return hex(0x9A9A9A);
  }
}

// Kinds 2 to 4 are built small and then grown by a tenth of r, so the two factors belong together:
// the diamond's tip at 0.84 r ends near 0.94 r. Raising one without lowering the other pushes the
// shape towards the edge of its box.
Shape kindShape(int kind, float cx, float cy, float r) {
  switch (kind) {
    case 1:
      return circle(cx, cy, r * 0.9f);
    case 2:
      return grow(star(cx, cy + r * 0.06f, r * 0.9f, r * 0.52f, 5, 0), r * 0.1f);
    case 3:
      // A triangle reaches twice as far to its tip as to its base. Moving the centre down by 0.2 r
      // balances this: the tip lies 0.72 r above cy and the base 0.66 r below it, before growing.
      return grow(regularPolygon(cx, cy + r * 0.2f, r * 0.92f, 3, 0), r * 0.1f);
    case 4:
      return grow(polygon({{cx, cy - r * 0.84f}, {cx + r * 0.78f, cy}, {cx, cy + r * 0.84f}, {cx - r * 0.78f, cy}}),
                  r * 0.1f);
    case 5:
      return roundRect({cx - r * 0.82f, cy - r * 0.82f, cx + r * 0.82f, cy + r * 0.82f}, r * 0.3f);
    default:
      return circle(cx, cy, r * 0.8f);
  }
}

// Returns the face's centre in fx, fy and its scale in fs. The r passed in has to be the one given
// to kindShape, or the face no longer fits the body.
void kindFaceFrame(int kind, float cx, float cy, float r, float& fx, float& fy, float& fs) {
  // The outputs are set before the switch, so an unknown kind still gets a centred, full-size
  // face.
  fx = cx;
  fy = cy;
  fs = r;
  switch (kind) {
    case 1:
      fy = cy + r * 0.04f;
      fs = r * 0.95f;
      break;
    case 2:
      fy = cy + r * 0.12f;
      fs = r * 0.7f;
      break;
    case 3:
      // The triangle is wide only near its base, so its face sits lowest and is the smallest.
      fy = cy + r * 0.34f;
      fs = r * 0.68f;
      break;
    case 4:
      fy = cy + r * 0.04f;
      fs = r * 0.72f;
      break;
    case 5:
      fy = cy + r * 0.04f;
      fs = r * 0.92f;
      break;
    default:
      break;
  }
}

// The rim width sets the scale of the shadow, inner light and outline, so callers tune one number.
// The shape's own bounds place the gradient and highlight.
void drawGlossy(Canvas& c, const Shape& s, Color base, float rim, bool shadow) {
  Box b = s.bounds;
  if (shadow) c.softFill(translated(s, 0, rim * 1.2f), rim * 1.2f, {0, 0, 0, 0.28f});
  c.fill(s, vertical(b.y0, lighten(base, 0.28f), b.y1, darken(base, 0.18f)));
  // Inner light along the lower edge gives the body some roundness.
  c.stroke(grow(s, -rim * 1.4f), rim * 0.8f, withAlpha(lighten(base, 0.35f), 0.35f));
  // Shrinking by half the rim before stroking keeps the line inside the shape: with a rim of 4,
  // the line is centred 2 inside and ends at the original edge. The inner light, centred 1.4 rims
  // in and 0.8 wide, begins where this line stops.
  c.stroke(grow(s, -rim * 0.5f), rim, darken(base, 0.45f));
  // Highlight: an ellipse near the top, clipped to the shape.
  Shape hi =
      intersect(ellipse(b.cx() - b.w() * 0.08f, b.y0 + b.h() * 0.28f, b.w() * 0.3f, b.h() * 0.16f), grow(s, -rim * 2));
  c.fill(hi, {1, 1, 1, 0.38f});
}

void drawBlockBody(Canvas& c, int kind, Box box) {
  float r = std::min(box.w(), box.h()) * 0.5f;
  // The factor 0.94 is repeated in drawBlockFace, and the two must stay equal for the face to sit
  // right on the body.
  Shape s = kindShape(kind, box.cx(), box.cy(), r * 0.94f);
  drawGlossy(c, s, kindColor(kind, 0), std::max(1.5f, r * 0.06f));
}

// Draws only the features, on top of a body already painted in the same box. The lambdas below
// work in units of s, the face scale, so one set of proportions serves all kinds. Only Glance,
// Worried and Excited look at the phase.
void drawBlockFace(Canvas& c, int kind, Expression e, int phase, Box box) {
  float r = std::min(box.w(), box.h()) * 0.5f * 0.94f;
  float fx, fy, s;
  kindFaceFrame(kind, box.cx(), box.cy(), r, fx, fy, s);
  // The eyelid is a slightly darker body colour from block set 0, the same set drawBlockBody uses,
  // so a lowered lid looks like part of the block.
  Color lid = darken(kindColor(kind, 0), 0.12f);
  float ex = s * 0.34f, ey = fy - s * 0.12f;
  float erx = s * 0.17f, ery = s * 0.22f;
  float line = std::max(1.5f, s * 0.075f);

  // Cheeks.
  if (e == Expression::Normal || e == Expression::Excited || e == Expression::BlinkHalf ||
      e == Expression::BlinkClosed || e == Expression::Glance) {
    // Side is -1 for left and 1 for right, and multiplying offsets by it mirrors one formula.
    // Worried and Dazed faces get no cheeks.
    for (int side : {-1, 1})
      c.softFill(ellipse(fx + side * s * 0.52f, fy + s * 0.14f, s * 0.14f, s * 0.08f), s * 0.04f,
                 {1, 0.45f, 0.55f, 0.55f});
  }

  // The pupil offsets run from about -1 to 1 as shares of the eye, and lidCover is the share of
  // the eye's height hidden from the top.
  auto openEye = [&](float x, float pupilDx, float pupilDy, float lidCover) {
    Shape white = ellipse(x, ey, erx, ery);
    c.fill(white, kWhite);
    c.stroke(white, line * 0.7f, kInk);
    Shape pupil = circle(x + pupilDx * erx * 0.45f, ey + ery * 0.12f + pupilDy * ery * 0.3f, erx * 0.62f);
    // Clipping is needed for sideways looks: at pupilDx = 1 the pupil's edge reaches 0.45 + 0.62 =
    // 1.07 eye radii, just past the white.
    c.fill(intersect(pupil, white), kInk);
    c.fill(circle(x + pupilDx * erx * 0.45f - erx * 0.22f, ey - ery * 0.15f, erx * 0.22f), kWhite);
    if (lidCover > 0) {
      // The white is grown by 0.4 of the line so that the lid also covers the outer half of the
      // eye's outline. A lidCover of 0.55 puts the lid's edge at ey + 0.1 ery, a little below the
      // middle.
      Shape lidShape = intersect(grow(white, line * 0.4f),
                                 rect({x - erx * 2, ey - ery * 2, x + erx * 2, ey - ery + 2 * ery * lidCover}));
      c.fill(lidShape, lid);
      c.stroke(
          capsule({x - erx, ey - ery + 2 * ery * lidCover}, {x + erx, ey - ery + 2 * ery * lidCover}, line * 0.35f),
          line * 0.5f, kInk);
    }
  };
  // Negative angles trace the upper half of the circle and positive ones the lower half. The arc
  // centres are shifted against the curve so that both kinds of closed eye stay near the level of
  // the open ones.
  auto closedEye = [&](float x, bool happy) {
    // Happy eyes curve up (^), closed eyes curve down.
    if (happy) c.fill(arc(x, ey + ery * 0.45f, erx * 1.05f, -0.92f * kPi, -0.08f * kPi, line * 1.1f), kInk);
    else c.fill(arc(x, ey - ery * 0.2f, erx * 1.0f, 0.12f * kPi, 0.88f * kPi, line * 1.1f), kInk);
  };
  auto smile = [&](float width) {
    c.fill(arc(fx, fy + s * 0.02f, s * width, 0.2f * kPi, 0.8f * kPi, line * 1.1f), kInk);
  };
  // Keeps only the lower half of an ellipse, which gives a flat upper lip, so h is the depth of
  // the opening. The tongue is clipped to the mouth, and the outline comes last to cover its edge.
  auto openMouth = [&](float w, float h) {
    float my = fy + s * 0.18f;
    Shape m = intersect(ellipse(fx, my, s * w, s * h), rect({fx - s, my, fx + s, my + s}));
    c.fill(m, hex(0x7A1230));
    c.fill(intersect(ellipse(fx, my + s * h * 0.85f, s * w * 0.6f, s * h * 0.45f), m), hex(0xFF7C9A));
    c.stroke(m, line * 0.8f, kInk);
  };

  switch (e) {
    case Expression::Normal:
      openEye(fx - ex, 0, 0, 0);
      openEye(fx + ex, 0, 0, 0);
      smile(0.24f);
      break;
    case Expression::BlinkHalf:
      openEye(fx - ex, 0, 0, 0.55f);
      openEye(fx + ex, 0, 0, 0.55f);
      smile(0.24f);
      break;
    case Expression::BlinkClosed:
      closedEye(fx - ex, false);
      closedEye(fx + ex, false);
      smile(0.24f);
      break;
    case Expression::Glance: {
      // Earlier phases move the pupils about halfway and later ones fully, so the glance takes two
      // steps.
      float d = phase >= 2 ? 1.0f : 0.55f;
      openEye(fx - ex, d, -0.2f, 0);
      openEye(fx + ex, d, -0.2f, 0);
      smile(0.2f);
      break;
    }
    case Expression::Worried: {
      static const float dart[5] = {-0.8f, 0.0f, 0.8f, 0.35f, -0.35f};
      // The phase is clamped because it indexes the five dart positions: a phase of 7 uses the
      // last one, -0.35.
      float d = dart[std::clamp(phase, 0, 4)];
      openEye(fx - ex, d, 0.4f, 0);
      openEye(fx + ex, d, 0.4f, 0);
      // Brows lifted in the middle.
      for (int side : {-1, 1}) {
        Vec a{fx + side * (ex - erx * 1.0f), ey - ery * 1.25f};
        Vec b{fx + side * (ex + erx * 1.0f), ey - ery * 1.55f};
        c.fill(capsule(a, b, line * 0.55f), kInk);
      }
      // A wobbly mouth.
      for (int k = 0; k < 3; ++k) {
        // Each arc has radius 0.07 s and the step is 0.14 s, one diameter, so neighbouring arcs
        // meet. Arcs 0 and 2 bend up and arc 1 bends down, forming the wave. Changing the step or
        // the radius alone breaks the line apart.
        float x0 = fx - s * 0.2f + k * s * 0.14f;
        c.fill(arc(x0 + s * 0.07f, fy + s * 0.26f + (k % 2 ? -s * 0.02f : s * 0.02f), s * 0.07f,
                   k % 2 ? 0.1f * kPi : -0.9f * kPi, k % 2 ? 0.9f * kPi : -0.1f * kPi, line * 0.8f),
               kInk);
      }
      // Sweat drop sliding down the side.
      float dropY = fy - s * 0.55f + phase * s * 0.09f;
      // The drop is a circle with a triangle as its point, united so that one outline surrounds
      // both. Each phase lowers it by 0.09 s: from 0.55 s above the face's centre at phase 0 to
      // 0.19 s above it at phase 4.
      Shape drop =
          unite(circle(fx + s * 0.78f, dropY + s * 0.08f, s * 0.09f), polygon({{fx + s * 0.78f, dropY - s * 0.1f},
                                                                               {fx + s * 0.69f, dropY + s * 0.06f},
                                                                               {fx + s * 0.87f, dropY + s * 0.06f}}));
      c.fill(drop, hex(0xA8E4FF));
      c.stroke(drop, line * 0.5f, hex(0x3A7FB5));
      break;
    }
    case Expression::Excited: {
      closedEye(fx - ex, true);
      closedEye(fx + ex, true);
      // The phase opens the mouth in three steps: after the factor 1.5 the depth is 0.195, 0.27
      // and then 0.345 of s, and later phases keep the last value.
      float open = 0.13f + 0.05f * std::clamp(phase, 0, 2);
      openMouth(0.26f, open * 1.5f);
      // Little sparkles beside the eyes.
      drawSparkle(c, fx - s * 0.78f, ey - s * 0.3f, s * (0.1f + 0.03f * phase), {1, 1, 0.7f, 1});
      drawSparkle(c, fx + s * 0.8f, ey - s * 0.36f, s * (0.13f - 0.02f * phase), {1, 1, 0.7f, 1});
      break;
    }
    case Expression::Dazed: {
      // Two open arcs of different radius and starting angle suggest a spiral in each eye. They
      // are not mirrored, so both eyes turn the same way.
      for (int side : {-1, 1}) {
        float x = fx + side * ex;
        c.fill(arc(x, ey, erx * 0.9f, 0, 1.6f * kPi, line * 0.8f), kInk);
        c.fill(arc(x, ey, erx * 0.45f, 0.8f * kPi, 2.2f * kPi, line * 0.7f), kInk);
      }
      c.fill(ellipse(fx, fy + s * 0.3f, s * 0.1f, s * 0.08f), hex(0x7A1230));
      c.stroke(ellipse(fx, fy + s * 0.3f, s * 0.1f, s * 0.08f), line * 0.6f, kInk);
      break;
    }
  }
}

void drawCoin(Canvas& c, float cx, float cy, float r) {
  Shape outer = circle(cx, cy, r);
  c.softFill(translated(outer, 0, r * 0.08f), r * 0.08f, {0, 0, 0, 0.25f});
  c.fill(outer, vertical(cy - r, hex(0xFFE36B), cy + r, hex(0xE08A00)));
  // The ring is centred 0.05 r inside and is 0.1 r wide, so it ends at r. Coin piles count on r
  // being the coin's outer edge when they work out spacing.
  c.stroke(grow(outer, -r * 0.05f), r * 0.1f, hex(0x9A5A00));
  Shape inner = circle(cx, cy, r * 0.7f);
  // This gradient runs from dark to light, against the outer disc's light to dark, which makes the
  // middle look sunken.
  c.fill(inner, vertical(cy - r, hex(0xFFC93A), cy + r, hex(0xFFE680)));
  c.stroke(inner, r * 0.05f, hex(0xC07800));
  c.fill(star(cx, cy + r * 0.03f, r * 0.42f, r * 0.2f, 5, 0), hex(0xFFF4B8));
  c.stroke(star(cx, cy + r * 0.03f, r * 0.42f, r * 0.2f, 5, 0), r * 0.04f, hex(0xC07800));
  c.fill(intersect(ellipse(cx - r * 0.25f, cy - r * 0.45f, r * 0.4f, r * 0.2f), outer), {1, 1, 1, 0.4f});
}

// An empty heart is a translucent dark shape with a pale outline and no shadow, so the background
// stays visible through it.
void drawHeartIcon(Canvas& c, float cx, float cy, float size, bool full) {
  Shape h = heart(cx, cy, size);
  if (full) {
    c.softFill(translated(h, 0, size * 0.05f), size * 0.05f, {0, 0, 0, 0.25f});
    c.fill(h, vertical(cy - size * 0.4f, hex(0xFF6F8E), cy + size * 0.45f, hex(0xD81848)));
    c.stroke(grow(h, -size * 0.025f), size * 0.05f, hex(0x8A0828));
    c.fill(intersect(ellipse(cx - size * 0.2f, cy - size * 0.2f, size * 0.14f, size * 0.09f), h), {1, 1, 1, 0.55f});
  } else {
    c.fill(h, {0.1f, 0.1f, 0.2f, 0.35f});
    c.stroke(grow(h, -size * 0.03f), size * 0.06f, {1, 1, 1, 0.7f});
  }
}

void drawStarIcon(Canvas& c, float cx, float cy, float r, Color color) {
  // A five-pointed star reaches further up than down, about 0.88 r against 0.71 r here, so its
  // centre is lowered slightly to look centred.
  Shape s = grow(star(cx, cy + r * 0.05f, r * 0.88f, r * 0.42f, 5, 0), r * 0.08f);
  drawGlossy(c, s, color, std::max(1.0f, r * 0.08f), false);
}

void drawSparkle(Canvas& c, float cx, float cy, float r, Color color) {
  Shape s = star(cx, cy, r, r * 0.28f, 4, 0);
  // The glow's strength is scaled by the colour's own alpha, so a faint sparkle does not get a
  // strong halo: alpha 0.9 gives 0.315.
  c.glow(s, r * 0.5f, withAlpha(color, 0.35f * color.a));
  c.fill(s, color);
}

// Words too wide for one line of a small button go on two, broken at the blank nearest the
// middle, so they stay readable instead of shrinking to a thread.
std::string captionLines(const std::string& words, Box box) {
  size_t best = std::string::npos;
  for (size_t at = words.find(' '); at != std::string::npos; at = words.find(' ', at + 1)) {
    // The strict comparison keeps the earlier blank on a tie: "AB C D" has blanks at 2 and 4, both
    // one away from the middle at 3, and breaks after "AB".
    if (best == std::string::npos || std::abs(static_cast<float>(at) - words.size() / 2.0f) <
                                         std::abs(static_cast<float>(best) - words.size() / 2.0f))
      best = at;
  }
  // Words without a blank are returned unchanged, however wide. The others may measure up to 1.4
  // times the box before they are split: in a box 100 wide, 140 still stays on one line.
  if (best == std::string::npos || textWidth(words, box.h() * 0.8f, false) <= box.w() * 1.4f) return words;
  // The chosen blank is dropped, and the line break takes its place.
  return words.substr(0, best) + "\n" + words.substr(best + 1);
}

// A raised button shows a dark edge below its face. A pressed one loses that edge, moves down and
// darkens. An empty word leaves a plain button.
void drawPillButton(Canvas& c, Box box, Color color, bool pressed, const std::string& word, bool cjk) {
  Box b = box.inset(std::max(2.0f, box.h() * 0.05f));
  float shadowDy = pressed ? 0 : b.h() * 0.07f;
  // The face gives up the height of the dark edge, so face and edge together still fill the inset
  // box. Everything after this line measures the shortened face, including the radius and the text
  // size.
  b.y1 -= shadowDy;
  if (pressed) {
    b.y0 += box.h() * 0.04f;
    b.y1 += box.h() * 0.04f;
  }
  Color base = pressed ? darken(color, 0.22f) : color;
  float radius = b.h() * 0.42f;
  Shape s = roundRect(b, radius);
  if (shadowDy > 0) c.fill(translated(s, 0, shadowDy), darken(color, 0.6f));
  c.fill(s, vertical(b.y0, lighten(base, 0.3f), b.y1, darken(base, 0.12f)));
  float rim = std::max(1.5f, b.h() * 0.05f);
  c.stroke(grow(s, -rim * 0.5f), rim, darken(base, 0.5f));
  // The gloss stops at the middle of the face and is clipped to it, so its own corners cannot show
  // outside the button.
  Shape gloss = intersect(roundRect({b.x0 + rim * 2, b.y0 + rim * 1.5f, b.x1 - rim * 2, b.cy()}, radius * 0.8f), s);
  c.fill(gloss, {1, 1, 1, 0.28f});
  if (!word.empty()) {
    TextStyle t;
    t.sizePx = b.h() * 0.6f;
    t.fill = kWhite;
    t.outline = darken(base, 0.6f);
    t.outlinePx = std::max(1.5f, b.h() * 0.07f);
    t.cjk = cjk;
    Box words = b.inset(b.h() * 0.12f);
    drawText(c, captionLines(word, words), words, t);
  }
}

void drawRoundButton(Canvas& c, Box box, Color color, bool pressed) {
  float r = std::min(box.w(), box.h()) * 0.46f;
  // A raised button sits slightly higher to leave room for the dark disc that is drawn 0.1 r below
  // it. The pressed form drops that disc and returns to the centre.
  float cx = box.cx(), cy = box.cy() - (pressed ? 0 : r * 0.05f);
  Color base = pressed ? darken(color, 0.2f) : color;
  Shape s = circle(cx, cy, r * 0.94f);
  if (!pressed) c.fill(translated(s, 0, r * 0.1f), darken(color, 0.6f));
  c.fill(s, vertical(cy - r, lighten(base, 0.3f), cy + r, darken(base, 0.15f)));
  c.stroke(grow(s, -r * 0.03f), std::max(1.5f, r * 0.07f), darken(base, 0.5f));
  c.fill(intersect(ellipse(cx, cy - r * 0.45f, r * 0.6f, r * 0.3f), s), {1, 1, 1, 0.25f});
}

// The box height sets both letter size and outline: a box 40 high gives 32-pixel text with an
// outline of 3.2. Callers control the size of a caption by choosing its box.
void drawCaption(Canvas& c, Box box, const std::string& text, Color fill, Color outline, bool cjk, int align) {
  TextStyle t;
  t.sizePx = box.h() * 0.8f;
  t.fill = fill;
  t.outline = outline;
  t.outlinePx = std::max(1.5f, box.h() * 0.08f);
  t.cjk = cjk;
  t.align = align;
  drawText(c, text, box, t);
}

void drawPanel(Canvas& c, Box box, Color fill, Color rim, float radius) {
  Shape s = roundRect(box.inset(1), radius);
  c.fill(s, vertical(box.y0, lighten(fill, 0.08f), box.y1, darken(fill, 0.08f)));
  // The rim is 3 pixels whatever the panel's size, and centring it 1.5 inside keeps it within the
  // filled shape.
  c.stroke(grow(s, -1.5f), 3.0f, rim);
}

void drawGear(Canvas& c, Box b, Color color) {
  float r = std::min(b.w(), b.h()) * 0.45f;
  Shape teeth = circle(b.cx(), b.cy(), r * 0.72f);
  for (int i = 0; i < 8; ++i) {
    float a = i * kPi / 4;
    // Each tooth is a bar from the centre to r, turned in steps of 45 degrees around the gear's
    // middle. The disc of 0.72 r hides the inner parts, leaving only the ends as teeth.
    teeth = unite(teeth, rotated(roundRect({b.cx() - r * 0.16f, b.cy() - r, b.cx() + r * 0.16f, b.cy()}, r * 0.05f),
                                 b.cx(), b.cy(), a));
  }
  // The hole has to be cut after the teeth are joined, because their bars run through the centre
  // and would fill it again.
  Shape gear = subtract(teeth, circle(b.cx(), b.cy(), r * 0.3f));
  c.fill(gear, vertical(b.y0, lighten(color, 0.3f), b.y1, darken(color, 0.2f)));
  c.stroke(gear, std::max(1.0f, r * 0.08f), darken(color, 0.55f));
}

void drawEnvelope(Canvas& c, Box b) {
  Box e = b.part(0.12f, 0.22f, 0.88f, 0.8f);
  Shape body = roundRect(e, e.h() * 0.1f);
  c.fill(body, vertical(e.y0, hex(0xFFFFFF), e.y1, hex(0xE2E6F0)));
  float line = std::max(1.5f, e.h() * 0.06f);
  // The flap's lines go on before the body's outline, so the outline covers their ends at the
  // upper corners.
  c.stroke(polygon({{e.x0 + line, e.y0 + line}, {e.cx(), e.y0 + e.h() * 0.55f}, {e.x1 - line, e.y0 + line}}),
           line * 0.8f, hex(0x8A93B0));
  c.stroke(body, line, hex(0x5B6384));
  c.fill(heart(e.cx(), e.y0 + e.h() * 0.6f, e.h() * 0.32f), hex(0xF04868));
}

void drawTrophy(Canvas& c, Box b) {
  float w = b.w(), h = b.h();
  Color gold = hex(0xFFC629);
  // The bowl is an ellipse cut flat at 0.14 h, with a bar as its lip. It reaches down to 0.62 h
  // while the stem starts at 0.58 h, and this overlap keeps the two joined.
  Shape cup = unite(
      intersect(ellipse(b.cx(), b.y0 + h * 0.2f, w * 0.3f, h * 0.42f), rect({b.x0, b.y0 + h * 0.14f, b.x1, b.y1})),
      rect({b.cx() - w * 0.3f, b.y0 + h * 0.14f, b.cx() + w * 0.3f, b.y0 + h * 0.22f}));
  Shape handles = unite(arc(b.cx() - w * 0.3f, b.y0 + h * 0.32f, w * 0.12f, 0.5f * kPi, 1.5f * kPi, w * 0.06f),
                        arc(b.cx() + w * 0.3f, b.y0 + h * 0.32f, w * 0.12f, -0.5f * kPi, 0.5f * kPi, w * 0.06f));
  Shape stem = rect({b.cx() - w * 0.06f, b.y0 + h * 0.58f, b.cx() + w * 0.06f, b.y0 + h * 0.76f});
  Shape base = roundRect({b.cx() - w * 0.24f, b.y0 + h * 0.76f, b.cx() + w * 0.24f, b.y0 + h * 0.9f}, h * 0.03f);
  // Joining the parts before painting gives one gradient over the whole cup and a single outline
  // without seams between them.
  Shape all = unite(unite(cup, handles), unite(stem, base));
  c.softFill(translated(all, 0, h * 0.03f), h * 0.03f, {0, 0, 0, 0.3f});
  c.fill(all, vertical(b.y0, lighten(gold, 0.35f), b.y1, darken(gold, 0.25f)));
  c.stroke(all, std::max(1.0f, w * 0.035f), hex(0x8A5A00));
  drawSparkle(c, b.cx(), b.y0 + h * 0.36f, w * 0.1f, {1, 1, 1, 0.9f});
}

void drawPodium(Canvas& c, Box b) {
  float w = b.w() / 3, h = b.h();
  struct Step {
    float x, top;
    Color col;
    const char* n;
  };
  // The steps stand from left to right as second, first and third. Top is measured from the box's
  // upper edge, so the smallest value, 0.3, is the highest step.
  Step steps[3] = {{b.x0, 0.5f, hex(0xC9CED8), "2"},
                   {b.x0 + w, 0.3f, hex(0xFFC629), "1"},
                   {b.x0 + 2 * w, 0.62f, hex(0xE0945A), "3"}};
  for (const Step& s : steps) {
    Box sb{s.x + w * 0.05f, b.y0 + h * s.top, s.x + w * 0.95f, b.y1 - h * 0.08f};
    Shape sh = roundRect(sb, w * 0.1f);
    c.fill(sh, vertical(sb.y0, lighten(s.col, 0.3f), sb.y1, darken(s.col, 0.2f)));
    c.stroke(sh, std::max(1.0f, w * 0.06f), darken(s.col, 0.55f));
    TextStyle t;
    t.sizePx = w * 0.6f;
    t.fill = kWhite;
    t.outline = darken(s.col, 0.6f);
    t.outlinePx = std::max(1.0f, w * 0.05f);
    // The number's box is limited to 0.9 of a column's width, which keeps it near the top of a
    // tall step and level with the step's own height on a short one.
    drawText(c, s.n, {sb.x0, sb.y0, sb.x1, std::min(sb.y1, sb.y0 + w * 0.9f)}, t);
  }
  drawStarIcon(c, b.x0 + w * 1.5f, b.y0 + h * 0.16f, w * 0.25f, hex(0xFFE14A));
}

void drawPerson(Canvas& c, Box b, Color color, bool plus) {
  float w = b.w(), h = b.h();
  // With the plus badge, head and body both move left by a tenth of the width to make room for it.
  // The two shifts have to stay equal.
  Shape head = circle(b.cx() - (plus ? w * 0.1f : 0), b.y0 + h * 0.32f, std::min(w, h) * 0.18f);
  Shape body = intersect(ellipse(b.cx() - (plus ? w * 0.1f : 0), b.y0 + h * 0.9f, w * 0.3f, h * 0.36f),
                         rect({b.x0, b.y0, b.x1, b.y0 + h * 0.86f}));
  Shape p = unite(head, body);
  c.fill(p, vertical(b.y0, lighten(color, 0.3f), b.y1, darken(color, 0.2f)));
  c.stroke(p, std::max(1.0f, w * 0.04f), darken(color, 0.55f));
  if (plus) {
    float px = b.x0 + w * 0.76f, py = b.y0 + h * 0.62f, pr = std::min(w, h) * 0.2f;
    c.fill(circle(px, py, pr), hex(0x3CC84A));
    c.stroke(circle(px, py, pr), std::max(1.0f, pr * 0.15f), hex(0x14601C));
    c.fill(roundRect({px - pr * 0.6f, py - pr * 0.16f, px + pr * 0.6f, py + pr * 0.16f}, pr * 0.08f), kWhite);
    c.fill(roundRect({px - pr * 0.16f, py - pr * 0.6f, px + pr * 0.16f, py + pr * 0.6f}, pr * 0.08f), kWhite);
  }
}

void drawClock(Canvas& c, Box b, Color face, Color hands) {
  float r = std::min(b.w(), b.h()) * 0.45f;
  float cx = b.cx(), cy = b.cy();
  c.fill(circle(cx, cy, r), vertical(cy - r, lighten(face, 0.3f), cy + r, darken(face, 0.1f)));
  // The ring's centre at 0.94 r plus half its width of 0.12 r ends exactly at the face's edge.
  c.stroke(circle(cx, cy, r * 0.94f), r * 0.12f, darken(hands, 0.1f));
  for (int i = 0; i < 12; ++i) {
    // Ticks come every 30 degrees. The hands do not follow any time: one points straight up and
    // the other right and slightly down.
    float a = i * kPi / 6;
    Vec p0{cx + std::cos(a) * r * 0.7f, cy + std::sin(a) * r * 0.7f};
    Vec p1{cx + std::cos(a) * r * 0.8f, cy + std::sin(a) * r * 0.8f};
    c.fill(capsule(p0, p1, r * 0.03f), hands);
  }
  c.fill(capsule({cx, cy}, {cx, cy - r * 0.55f}, r * 0.06f), hands);
  c.fill(capsule({cx, cy}, {cx + r * 0.4f, cy + r * 0.1f}, r * 0.06f), hands);
  c.fill(circle(cx, cy, r * 0.08f), hands);
}

// Type selects the emblem: 0 a square ring, 1 a cross, 2 a wheel of colours on a purple body. Any
// other value gives a plain bomb, which the item icons use by passing 3.
void drawBomb(Canvas& c, Box b, int type) {
  float r = std::min(b.w(), b.h()) * 0.38f;
  float cx = b.cx(), cy = b.cy() + r * 0.12f;
  Shape body = circle(cx, cy, r);
  Color base = type == 2 ? hex(0x4B3A78) : hex(0x2C3250);
  c.softFill(translated(body, 0, r * 0.1f), r * 0.1f, {0, 0, 0, 0.3f});
  c.fill(body,
         radial({cx - r * 0.35f, cy - r * 0.4f}, r * 1.5f, {{0, lighten(base, 0.45f)}, {1, darken(base, 0.35f)}}));
  c.stroke(body, std::max(1.0f, r * 0.07f), hex(0x10121E));
  // Fuse and spark.
  c.fill(roundRect({cx + r * 0.35f, cy - r * 1.12f, cx + r * 0.75f, cy - r * 0.82f}, r * 0.06f), hex(0x8A8FA8));
  c.fill(arc(cx + r * 0.85f, cy - r * 1.0f, r * 0.3f, -0.9f * kPi, -0.2f * kPi, r * 0.08f), hex(0xB07A40));
  drawSparkle(c, cx + r * 1.1f, cy - r * 1.28f, r * 0.32f, hex(0xFFE45C));
  float m = r * 0.5f;
  switch (type) {
    case 0:
      c.stroke(roundRect({cx - m, cy - m, cx + m, cy + m}, m * 0.2f), r * 0.16f, hex(0xFFD23C));
      break;
    case 1: {
      Shape cross = unite(roundRect({cx - m * 1.1f, cy - m * 0.28f, cx + m * 1.1f, cy + m * 0.28f}, m * 0.2f),
                          roundRect({cx - m * 0.28f, cy - m * 1.1f, cx + m * 0.28f, cy + m * 1.1f}, m * 0.2f));
      c.fill(cross, hex(0xFF5A3C));
      c.stroke(cross, r * 0.05f, hex(0xFFF0C0));
      break;
    }
    case 2:
      for (int i = 0; i < 6; ++i) {
        // Six arcs of 60 degrees form a full ring, and the hue advances by the same 60 degrees for
        // each one, from 0 to 300.
        float a0 = i * kPi / 3, a1 = a0 + kPi / 3;
        c.fill(arc(cx, cy, m * 0.8f, a0, a1, m * 0.45f), hsv(i * 60.0f, 0.75f, 1.0f));
      }
      c.fill(circle(cx, cy, m * 0.35f), kWhite);
      break;
    default:
      break;
  }
  // The shine is painted after the emblem, so it lies over both and makes the emblem look printed
  // on the ball.
  c.fill(intersect(ellipse(cx - r * 0.35f, cy - r * 0.5f, r * 0.32f, r * 0.18f), body), {1, 1, 1, 0.45f});
}

void drawLock(Canvas& c, Box b) {
  float w = b.w(), h = b.h();
  c.fill(roundRect(b.inset(1), w * 0.15f), {0.25f, 0.27f, 0.32f, 0.75f});
  // The half ring's ends lie at 0.42 h, exactly where the lock's body begins. The body is painted
  // afterwards and covers the joint.
  Shape shackle = arc(b.cx(), b.y0 + h * 0.42f, w * 0.17f, -kPi, 0, w * 0.07f);
  c.fill(shackle, hex(0xC8CDD8));
  Box body = b.part(0.28f, 0.42f, 0.72f, 0.8f);
  Shape s = roundRect(body, w * 0.06f);
  c.fill(s, vertical(body.y0, hex(0xFFD95A), body.y1, hex(0xD09000)));
  c.stroke(s, std::max(1.0f, w * 0.03f), hex(0x6A4A00));
  c.fill(circle(body.cx(), body.cy() - h * 0.02f, w * 0.05f), hex(0x5A3A00));
  c.fill(roundRect({body.cx() - w * 0.02f, body.cy(), body.cx() + w * 0.02f, body.cy() + h * 0.1f}, w * 0.02f),
         hex(0x5A3A00));
}

void drawCheck(Canvas& c, Box b, Color color) {
  float w = b.w(), h = b.h();
  Vec p0{b.x0 + w * 0.16f, b.y0 + h * 0.52f}, p1{b.x0 + w * 0.42f, b.y0 + h * 0.8f},
      p2{b.x0 + w * 0.86f, b.y0 + h * 0.18f};
  float t = std::min(w, h) * 0.11f;
  // Both strokes share p1, so their round ends close the corner. The same shape grown by half a
  // stroke width is painted first in a dark tone and serves as the outline.
  Shape check = unite(capsule(p0, p1, t), capsule(p1, p2, t));
  c.fill(grow(check, t * 0.5f), darken(color, 0.6f));
  c.fill(check, color);
}

// Direction counts quarter turns clockwise from up: 0 is up, 1 right, 2 down and 3 left.
void drawArrowShape(Canvas& c, Box b, int direction, Color color) {
  float cx = b.cx(), cy = b.cy(), r = std::min(b.w(), b.h()) * 0.45f;
  std::vector<Vec> up = {{0, -1},       {0.75f, -0.1f}, {0.3f, -0.1f},  {0.3f, 0.9f},
                         {-0.3f, 0.9f}, {-0.3f, -0.1f}, {-0.75f, -0.1f}};
  std::vector<Vec> pts;
  float a = direction * kPi / 2;
  // This is the standard rotation with y pointing down: the tip (0, -1) turned by one quarter
  // becomes (1, 0), which points right.
  for (Vec v : up)
    pts.push_back({cx + r * (v.x * std::cos(a) - v.y * std::sin(a)), cy + r * (v.x * std::sin(a) + v.y * std::cos(a))});
  Shape s = grow(polygon(pts), r * 0.06f);
  drawGlossy(c, s, color, std::max(1.0f, r * 0.07f));
}

void drawChest(Canvas& c, Box b) {
  float w = b.w(), h = b.h();
  Box body = b.part(0.1f, 0.4f, 0.9f, 0.92f);
  Box lid = b.part(0.08f, 0.14f, 0.92f, 0.46f);
  // The coins come first, so the lid painted later hides the lower part of the pile and they seem
  // to rise from behind it.
  drawCoinPile(c, b.part(0.15f, 0.02f, 0.85f, 0.4f), 5);
  Shape l = roundRect(lid, h * 0.1f);
  Shape s = roundRect(body, h * 0.05f);
  Color wood = hex(0xB5652A);
  c.fill(s, vertical(body.y0, lighten(wood, 0.2f), body.y1, darken(wood, 0.2f)));
  // The lid follows the body because it overlaps the body's top, from 0.40 h to 0.46 h. The bands
  // and the clasp then go over both.
  c.fill(l, vertical(lid.y0, lighten(wood, 0.3f), lid.y1, wood));
  Color band = hex(0xFFC629);
  c.fill(rect({body.x0, body.y0, body.x1, body.y0 + h * 0.07f}), band);
  c.fill(rect({b.cx() - w * 0.08f, lid.y0, b.cx() + w * 0.08f, body.y1}), band);
  c.stroke(s, std::max(1.0f, w * 0.025f), hex(0x5A2A08));
  c.stroke(l, std::max(1.0f, w * 0.025f), hex(0x5A2A08));
  c.fill(roundRect({b.cx() - w * 0.07f, body.y0 - h * 0.02f, b.cx() + w * 0.07f, body.y0 + h * 0.14f}, w * 0.02f),
         hex(0x6A4A00));
}

// The rows hold three, two and one coins, so the layout has places for six. A count of zero paints
// nothing.
void drawCoinPile(Canvas& c, Box b, int coins) {
  // The pile keeps inside its box: the coin shop's cards frame it, and a coin cut by the card's
  // edge looks broken.
  const int front = std::min(coins, 3), rows = coins > 5 ? 3 : coins > 3 ? 2 : 1;
  // A row of n coins is (n - 1) * 1.3 + 2 radii wide, and each further row adds 0.75 radii of
  // height. Five coins in a box of 92 by 55 give min(92 / 4.6, 55 / 2.75) = 20.
  float r = std::min(b.w() / ((front - 1) * 1.3f + 2), b.h() / (2 + (rows - 1) * 0.75f));
  // Back row first so the front row overlaps it.
  for (int i = coins - 1; i >= 0; --i) {
    int row = i < 3 ? 0 : (i < 5 ? 1 : 2);
    int col = row == 0 ? i : (row == 1 ? i - 3 : i - 5);
    int inRow = row == 0 ? std::min(coins, 3) : (row == 1 ? std::min(coins - 3, 2) : 1);
    // Centres a row whatever its length. With five coins of radius 20, coin 4 is the second of two
    // in the upper row and lands 0.5 * 26 = 13 right of the middle and 35 above the floor.
    float x = b.cx() + (col - (inRow - 1) * 0.5f) * r * 1.3f;
    float y = b.y1 - r - row * r * 0.75f;
    drawCoin(c, x, y, r);
  }
}

// The first three hearts form the lower row and the rest the upper one. Counting down paints the
// upper row first, so the lower hearts overlap it.
void drawHeartPile(Canvas& c, Box b, int hearts) {
  float s = std::min(b.w() / (hearts > 2 ? 2.4f : 1.6f), b.h() * 0.8f);
  // The pile (one row, or a second row half a heart higher) sits in the middle of its box, not on
  // its floor, so small piles do not look dropped into a corner of the offer's card.
  const float pileHeight = s * (hearts > 3 ? 1.45f : 1.0f);
  // Half the pile's height below the middle is where the lower hearts rest. With five hearts of
  // size 40 the pile is 58 high: the rows are centred 9 below and 9 above the box's middle, so the
  // space above and below is equal.
  const float floor = b.cy() + pileHeight * 0.5f;
  for (int i = hearts - 1; i >= 0; --i) {
    int row = i < 3 ? 0 : 1;
    int col = row == 0 ? i : i - 3;
    int inRow = row == 0 ? std::min(hearts, 3) : hearts - 3;
    float x = b.cx() + (col - (inRow - 1) * 0.5f) * s * 0.75f;
    float y = floor - s * 0.5f - row * s * 0.45f;
    drawHeartIcon(c, x, y, s, true);
  }
}

// Limbs and sprout are painted before the body, which hides where they join it, and held things
// come last. With headOnly set, the body is larger, there are no limbs, and jumping and the arm
// angles have no effect.
void drawMascot(Canvas& c, Box b, const MascotPose& pose) {
  float w = b.w(), h = b.h();
  // Most sizes derive from u, so the figure keeps its proportions in wide or narrow boxes.
  float u = std::min(w, h * 0.9f);
  float cx = b.cx();
  Color cream = hex(0xFFF1CF);
  Color rim = hex(0x6B4A2E);
  float line = std::max(1.5f, u * 0.03f);
  float bodyR = u * (pose.headOnly ? 0.42f : 0.36f);
  float cy = pose.headOnly ? b.cy() + u * 0.05f : b.y0 + h * 0.52f - (pose.jumping ? h * 0.06f : 0);

  // Feet and arms behind the body.
  if (!pose.headOnly) {
    for (int side : {-1, 1}) {
      // The foot's centre lies almost at the body's lower edge, so about half of it is covered
      // later. In a jump the feet are pulled up towards the body.
      float fy = cy + bodyR * 0.95f - (pose.jumping ? bodyR * 0.15f : 0);
      Shape foot = ellipse(cx + side * bodyR * 0.45f, fy, bodyR * 0.28f, bodyR * 0.16f);
      c.fill(foot, hex(0xF2B872));
      c.stroke(foot, line, rim);
      float angle = side < 0 ? pose.armLeft : pose.armRight;
      Vec sh{cx + side * bodyR * 0.82f, cy + bodyR * 0.1f};
      // An angle of 0 hangs the arm straight down, pi / 2 stretches it outward and values near pi
      // raise it: 2.4 points up and out. Multiplying by side mirrors the arm, so equal angles give
      // a symmetrical pose.
      Vec hand{sh.x + side * std::sin(angle) * bodyR * 0.55f, sh.y + std::cos(angle) * bodyR * 0.55f};
      // The wider dark capsule under the cream one leaves an even border, which serves as the
      // arm's outline.
      c.fill(capsule(sh, hand, bodyR * 0.13f + line * 0.5f), rim);
      c.fill(capsule(sh, hand, bodyR * 0.13f), cream);
    }
  }
  // Sprout.
  Vec stemTop{cx + u * 0.02f, cy - bodyR * 1.32f};
  c.fill(capsule({cx, cy - bodyR * 0.9f}, stemTop, line * 0.7f), hex(0x3C8A2A));
  for (int side : {-1, 1}) {
    Shape leaf = rotated(ellipse(stemTop.x + side * u * 0.08f, stemTop.y, u * 0.09f, u * 0.045f), stemTop.x, stemTop.y,
                         side * -0.4f);
    c.fill(leaf, hex(0x6ED84A));
    c.stroke(leaf, line * 0.8f, hex(0x2A6A1A));
  }
  // Body.
  Shape body = ellipse(cx, cy, bodyR * 1.04f, bodyR * 0.96f);
  c.softFill(translated(body, 0, line * 2), line * 2, {0, 0, 0, 0.2f});
  c.fill(body, radial({cx - bodyR * 0.3f, cy - bodyR * 0.4f}, bodyR * 2.0f, {{0, hex(0xFFFCF2)}, {1, hex(0xF3D9A4)}}));
  c.stroke(body, line * 1.2f, rim);
  // Face.
  float look = pose.facingRight ? bodyR * 0.18f : 0;
  float ey = cy - bodyR * 0.12f;
  for (int side : {-1, 1}) {
    float ex = cx + look + side * bodyR * 0.36f;
    // Eyes = 2 closes only the eye on the picture's right, eyes = 1 closes both, and other values
    // leave them open.
    bool wink = pose.eyes == 2 && side > 0;
    if (pose.eyes == 1 || wink) {
      c.fill(arc(ex, ey + bodyR * 0.08f, bodyR * 0.13f, -0.9f * kPi, -0.1f * kPi, line * 1.3f), kInk);
    } else {
      Shape eye = ellipse(ex, ey, bodyR * 0.12f, bodyR * 0.16f);
      c.fill(eye, kInk);
      c.fill(circle(ex - bodyR * 0.04f, ey - bodyR * 0.06f, bodyR * 0.045f), kWhite);
    }
    c.softFill(ellipse(ex + side * bodyR * 0.12f, ey + bodyR * 0.28f, bodyR * 0.14f, bodyR * 0.08f), bodyR * 0.05f,
               {1, 0.5f, 0.55f, 0.6f});
  }
  float my = cy + bodyR * 0.22f;
  if (pose.mouth == 0) {
    c.fill(arc(cx + look, my - bodyR * 0.1f, bodyR * 0.18f, 0.2f * kPi, 0.8f * kPi, line * 1.2f), kInk);
  } else {
    // Any mouth value other than 0 is open: 1 is the deeper one and the rest are shallower, at the
    // same width. As in the block faces, the clip keeps only the lower half.
    float mh = pose.mouth == 1 ? bodyR * 0.22f : bodyR * 0.16f;
    Shape m = intersect(ellipse(cx + look, my, bodyR * 0.24f, mh), rect({cx - bodyR, my, cx + bodyR, my + bodyR}));
    c.fill(m, hex(0x8A1A30));
    c.fill(intersect(ellipse(cx + look, my + mh * 0.9f, bodyR * 0.14f, mh * 0.45f), m), hex(0xFF7C9A));
    c.stroke(m, line, kInk);
  }
  // Held things in front.
  if (pose.holding == 1) drawTrophy(c, {cx + bodyR * 0.5f, cy - bodyR * 0.6f, cx + bodyR * 1.45f, cy + bodyR * 0.5f});
  if (pose.holding == 2)
    drawEnvelope(c, {cx + bodyR * 0.2f, cy + bodyR * 0.05f, cx + bodyR * 1.35f, cy + bodyR * 0.95f});
}

}  // namespace art
