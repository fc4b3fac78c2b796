// Pictures of the title, hub, shop and popups: buttons, panels, icons, medals, stand-in friends.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/artwork/Makers.h"
#include "tools/artwork/MakersCommon.h"

namespace art {

namespace {

const Color kInk = hex(0x2A1E3C);
const Color kWhite = {1, 1, 1, 1};

Box whole(const Canvas& c) { return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())}; }
bool cjk(const MakerContext& ctx) { return isCjkLanguage(ctx.language()); }

void bigButton(Canvas& c, const MakerContext& ctx) {
  bool login = ctx.arg(0) == "login";
  Box b = whole(c);
  drawPillButton(c, b, login ? hex(0x3B6FE0) : hex(0x3CB44A), false, "", false);
  Box icon = b.part(0.05f, 0.12f, 0.25f, 0.8f);
  if (login) drawPerson(c, icon, kWhite, true);
  else drawBlockBody(c, 1, icon);
  drawCaption(c, b.part(0.27f, 0.2f, 0.95f, 0.75f), login ? "LOG IN" : "PLAY AS GUEST", kWhite, hex(0x1A2A50), false);
}

void statusStrip(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  // A window at the top right where the level box, its star, the level digits and the experience
  // bar sit: the item shop lays this strip over them (they are on its background layer).
  // It runs out of the strip's right end, so the strip's rim turns round it.
  Shape window = roundRect({384, 16, b.x1 + 40, 104}, 26);
  Shape outer = roundRect({b.x0 - 30, b.y0 - 30, b.x1 + 30, b.y1 - 8}, 36);
  Shape s = subtract(outer, window);
  c.softFill(subtract(translated(outer, 0, 6), grow(window, 10)), 8, {0, 0, 0, 0.3f});
  c.fill(s, vertical(b.y0, hex(0x2C3F8C, 0.9f), b.y1, hex(0x1A2560, 0.9f)));
  c.stroke(s, 4, hex(0x8FA8FF, 0.8f));
}

void panel(Canvas& c, const MakerContext& ctx) {
  std::string kind = ctx.arg(0, "box");
  Box b = whole(c);
  bool strip = kind.rfind("strip", 0) == 0;
  // Nearly opaque: the options and shop popups lay it over the hub, whose rows would show through.
  Color fill = kind == "yourscore" ? hex(0x3A2A7A, 0.85f) : hex(0x14204E, strip ? 0.9f : 0.94f);
  if (kind == "box") {
    // A band with rims down its sides only: the popups stack it, and a cut of its top, between
    // their top and bottom bars into one long panel, so no edge may cross the rows at the joins
    // (and no shading either: a cut's light top under the band's dark bottom reads as a seam).
    c.fill(rect(b), fill);
    c.fill(rect({b.x0 + 2, b.y0, b.x0 + 5, b.y1}), hex(0x9DB4FF, 0.9f));
    c.fill(rect({b.x1 - 5, b.y0, b.x1 - 2, b.y1}), hex(0x9DB4FF, 0.9f));
    return;
  }
  drawPanel(c, b.inset(2), fill, hex(0x9DB4FF, 0.9f), std::min(b.h() * 0.3f, 28.0f));
  if (kind == "yourscore") {
    // Last week's page writes its new-week notice in black across the top 33 points; the
    // player's own row (white figures) keeps the dark part below.
    Shape band =
        intersect(roundRect(b.inset(6), std::min(b.h() * 0.3f, 28.0f) - 4), rect({b.x0, b.y0, b.x1, b.y0 + 66}));
    c.fill(band, hex(0xFFF4D6));
  }
  if (kind == "box2") {
    for (int i = 1; i < 3; ++i)
      c.fill(rect({b.x0 + 20, b.h() * i / 3 - 1, b.x1 - 20, b.h() * i / 3 + 1}), {1, 1, 1, 0.25f});
  }
}

void headerTab(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  Shape s = roundRect({b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 + 30}, 24);
  c.fill(intersect(s, rect(b)), vertical(b.y0, hex(0xFFC94A), b.y1, hex(0xF08A1E)));
  c.stroke(intersect(s, rect(b)), 3, hex(0x8A4A00));
}

void roundIcon(Canvas& c, const MakerContext& ctx) {
  std::string what = ctx.arg(0);
  Box b = whole(c);
  Color col = what == "trophy" ? hex(0xF0A020) : what == "record" ? hex(0x8A5AE0) : hex(0x3A8CFF);
  drawRoundButton(c, b, col, false);
  Box in = b.part(0.22f, 0.2f, 0.78f, 0.76f);
  if (what == "leaderboard") drawPodium(c, in);
  else if (what == "trophy") drawTrophy(c, in);
  else if (what == "addfriend") drawPerson(c, in, kWhite, true);
  else if (what == "friends") {
    drawPerson(c, in.part(0, 0.1f, 0.6f, 1), kWhite, false);
    drawPerson(c, in.part(0.4f, 0, 1, 0.9f), hex(0xFFE08A), false);
  } else {  // record: a bar chart
    for (int i = 0; i < 3; ++i) {
      float x0 = in.x0 + in.w() * (0.08f + i * 0.32f), hgt = in.h() * (0.35f + 0.3f * i);
      c.fill(roundRect({x0, in.y1 - hgt, x0 + in.w() * 0.24f, in.y1}, 3), kWhite);
    }
  }
}

void pillButton(Canvas& c, const MakerContext& ctx) {
  std::string word = ctx.arg(0, "OK");
  Box b = whole(c);
  Color col = word.find("COIN") != std::string::npos                    ? hex(0xF0A020)
              : word == "LIKE" || word.find("LOG") != std::string::npos ? hex(0x3B6FE0)
                                                                        : hex(0x3CB44A);
  drawPillButton(c, b, col, false, "", false);
  float iconW = 0;
  if (word.find("COIN") != std::string::npos) {
    iconW = b.h() * 0.7f;
    drawCoinPile(c, {b.x0 + b.h() * 0.12f, b.y0 + b.h() * 0.15f, b.x0 + b.h() * 0.12f + iconW, b.y1 - b.h() * 0.22f},
                 2);
  }
  Box caption{b.x0 + iconW + b.h() * 0.2f, b.y0 + b.h() * 0.18f, b.x1 - b.h() * 0.2f, b.y1 - b.h() * 0.25f};
  drawCaption(c, caption, captionLines(word, caption), kWhite, darken(col, 0.6f), false);
}

void hintBubble(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  Shape s =
      unite(roundRect(b.part(0.02f, 0.02f, 0.98f, 0.8f), b.h() * 0.3f),
            polygon({{b.w() * 0.4f, b.h() * 0.75f}, {b.w() * 0.5f, b.h() * 0.98f}, {b.w() * 0.6f, b.h() * 0.75f}}));
  c.fill(s, kWhite);
  c.stroke(s, 2.5f, hex(0xF08A1E));
  drawCoin(c, b.w() * 0.2f, b.h() * 0.4f, b.h() * 0.26f);
  drawCaption(c, b.part(0.38f, 0.12f, 0.95f, 0.68f), "FREE!", hex(0xF05A1E), kWhite, false);
}

void guestPanel(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  // Opaque, so the ranking rows below do not show through its message; open where the guest's
  // log-in button sits (below the panel, at 110..210 x 3..43 points of it), so the button is seen
  // at full strength rather than dimmed as if disabled. The hole is the pill's own outline: any
  // wider and the ranking digits below peek out around the button.
  Shape hole = roundRect({224, 358, 416, 430}, 28);
  Shape s = subtract(roundRect(b.inset(5), 30), hole);
  const Color fill = hex(0x202A5A);
  c.fill(s, vertical(b.y0, lighten(fill, 0.08f), b.y1, darken(fill, 0.08f)));
  c.stroke(grow(s, -1.5f), 3.0f, hex(0xFFD24A));
  MascotPose pose;
  pose.armRight = 1.6f;
  drawMascot(c, b.part(0.02f, 0.5f, 0.3f, 0.98f), pose);
}

void badge(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  drawGlossy(c, circle(b.cx(), b.cy(), b.w() * 0.44f), hex(0xF02840), b.w() * 0.05f, false);
}

void sendHeart(Canvas& c, const MakerContext& ctx) {
  bool canSend = ctx.argInt(0, 1) == 1;
  Box b = whole(c);
  drawRoundButton(c, b, canSend ? hex(0xFF6A9A) : hex(0x9A9AA8), false);
  drawHeartIcon(c, b.cx() - b.w() * 0.06f, b.cy(), b.h() * 0.48f, canSend);
  Box corner = b.part(0.55f, 0.5f, 0.95f, 0.9f);
  if (canSend) drawArrowShape(c, corner, 1, kWhite);
  else drawClock(c, corner, kWhite, kInk);
}

void rowBand(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  c.softFill(roundRect(b.inset(8), b.h() * 0.3f), 6, {1, 1, 1, 0.12f});
}

void tag(Canvas& c, const MakerContext& ctx) {
  std::string word = ctx.arg(0, "TAG");
  Box b = whole(c);
  Color col = word == "SALE" ? hex(0xF02840) : hex(0x3A8CFF);
  Shape s = roundRect(b.inset(2), b.h() * 0.3f);
  c.fill(s, vertical(b.y0, lighten(col, 0.2f), b.y1, darken(col, 0.15f)));
  c.stroke(s, 2, darken(col, 0.5f));
  drawCaption(c, b.inset(b.h() * 0.15f), word, kWhite, darken(col, 0.6f), false);
}

void ribbon(Canvas& c, const MakerContext& ctx) {
  std::string word = ctx.arg(0, "NEW!");
  Box b = whole(c);
  float notch = b.h() * 0.35f;
  Shape s = polygon({{b.x0, b.y0 + 4},
                     {b.x1, b.y0 + 4},
                     {b.x1 - notch, b.cy()},
                     {b.x1, b.y1 - 4},
                     {b.x0, b.y1 - 4},
                     {b.x0 + notch, b.cy()}});
  c.fill(s, vertical(b.y0, hex(0xFF5A5A), b.y1, hex(0xC01830)));
  c.stroke(s, 3, hex(0x6A0A18));
  drawCaption(c, b.part(0.12f, 0.15f, 0.88f, 0.85f), word, hex(0xFFF3A0), hex(0x6A0A18), false);
}

void medal(Canvas& c, const MakerContext& ctx) {
  int n = std::max(1, std::min(3, ctx.argInt(0, 1)));
  Box b = whole(c);
  Color col = n == 1 ? hex(0xFFC629) : n == 2 ? hex(0xC8D0DA) : hex(0xD08A4A);
  drawGlossy(c, circle(b.cx(), b.cy(), b.w() * 0.42f), col, b.w() * 0.05f);
  drawCaption(c, b.part(0.25f, 0.22f, 0.75f, 0.78f), std::to_string(n), kWhite, darken(col, 0.55f), false);
}

void levelBox(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  Shape s = roundRect(b.inset(1), b.h() * 0.4f);
  c.fill(s, {0.05f, 0.07f, 0.2f, 0.8f});
  c.stroke(s, 2, {0.6f, 0.7f, 1, 0.7f});
}

void lvMark(Canvas& c, const MakerContext&) { drawCaption(c, whole(c), "LV", hex(0xFFD24A), kInk, false); }

void character(Canvas& c, const MakerContext& ctx) {
  // The stand-in friends: each its own colour and shape, a smiling face.
  std::string who = ctx.arg(0);
  static const char* names[7] = {"alien", "sheep", "red", "yellow", "green", "purple", "blue"};
  static const uint32_t colours[7] = {0x7ADFA0, 0xF4F0E8, 0xF03A3A, 0xFFD23A, 0x5CCF2E, 0xA05AE0, 0x3A8CFF};
  int i = 0;
  for (int k = 0; k < 7; ++k)
    if (who == names[k]) i = k;
  Box b = whole(c);
  c.fill(roundRect(b.inset(2), 14), vertical(0, hex(0xBFE6FF), b.y1, hex(0x7AB8F0)));
  int kind = i % 5 + 1;
  Box body = b.part(0.12f, 0.14f, 0.88f, 0.9f);
  drawGlossy(c, kindShape(kind, body.cx(), body.cy(), body.w() * 0.46f), hex(colours[i]), b.w() * 0.03f);
  drawBlockFace(c, kind, Expression::Excited, 1, body);
  if (i == 0) {  // antennae
    for (float dx : {-0.18f, 0.18f}) {
      c.fill(capsule({b.cx() + b.w() * dx, b.h() * 0.2f}, {b.cx() + b.w() * dx * 1.4f, b.h() * 0.06f}, 2), kInk);
      c.fill(circle(b.cx() + b.w() * dx * 1.4f, b.h() * 0.06f, 4), hex(0xFF5AA0));
    }
  }
}

void timerBox(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  Shape s = roundRect(b.inset(2), b.h() * 0.45f);
  c.fill(s, {0.04f, 0.06f, 0.18f, 0.85f});
  c.stroke(s, 2.5f, {0.6f, 0.7f, 1, 0.8f});
}

void ticket(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  Shape s = subtract(
      roundRect(b.part(0.05f, 0.2f, 0.95f, 0.8f), 4),
      unite(circle(b.x0 + b.w() * 0.05f, b.cy(), b.h() * 0.1f), circle(b.x1 - b.w() * 0.05f, b.cy(), b.h() * 0.1f)));
  c.fill(s, vertical(b.y0, hex(0xFFE07A), b.y1, hex(0xE0A020)));
  c.stroke(s, 2, hex(0x8A5A00));
  drawStarIcon(c, b.cx(), b.cy(), b.h() * 0.2f, kWhite);
}

void infoBox(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  // The item description is a white label on it.
  drawPanel(c, b.inset(2), hex(0x2A2260, 0.95f), hex(0xFFB84A), 18);
}

void rays(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  for (int i = 0; i < 12; ++i) {
    float a = i * kPi / 6;
    Shape ray = rotated(
        polygon({{b.cx() - b.w() * 0.06f, b.cy()}, {b.cx(), b.cy() - b.h() * 0.5f}, {b.cx() + b.w() * 0.06f, b.cy()}}),
        b.cx(), b.cy(), a);
    c.fill(ray, radial({b.cx(), b.cy()}, b.w() * 0.5f, {{0, hex(0xFFF0A0, 0.9f)}, {1, hex(0xFFB020, 0.0f)}}));
  }
}

void lightColumn(Canvas& c, const MakerContext& ctx) {
  Box b = whole(c);
  c.fill(rect(b),
         linear({b.x0, 0}, {b.x1, 0}, {{0, {1, 1, 0.8f, 0}}, {0.5f, {1, 1, 0.8f, 0.55f}}, {1, {1, 1, 0.8f, 0}}}));
  Rng rng(hashString(ctx.job.file));
  for (int i = 0; i < 12; ++i)
    drawSparkle(c, rng.range(b.w() * 0.2f, b.w() * 0.8f), rng.range(0, b.h()), rng.range(4, 10), {1, 1, 1, 0.9f});
}

void giftScene(Canvas& c, const MakerContext& ctx) {
  Box b = whole(c);
  // A card well clear of the picture's top edge: the invite popup lays the picture's top over its
  // dotted separator, and its message ends just above that.
  Shape card = roundRect({b.x0 + 4, b.y0 + 44, b.x1 - 10, b.y1 - 8}, 24);
  c.fill(card, radial({b.w() * 0.25f, b.h() * 0.25f}, b.w() * 0.6f, {{0, hex(0xFFF6C0)}, {1, hex(0xFFB050)}}));
  drawChest(c, b.part(0.08f, 0.2f, 0.42f, 0.54f));
  Rng rng(hashString(ctx.job.file));
  for (int i = 0; i < 40; ++i) {
    float x = rng.range(0, b.w()), y = rng.range(0, b.h());
    c.fill(intersect(rotated(rect({x - 4, y - 2, x + 4, y + 2}), x, y, rng.range(0, kPi)), card),
           hsv(rng.range(0, 360), 0.7f, 1));
  }
  c.stroke(card, 3, hex(0xE08A3A));
}

void scrollBar(Canvas& c, const MakerContext&) { c.fillAll(solid({1, 1, 1, 0.85f})); }

void popupPiece(Canvas& c, const MakerContext& ctx) {
  std::string part = ctx.arg(0, "middle");
  Box b = whole(c);
  // Dark, like the hub's boards: the popups write their texts in white and light colours on it.
  Color fill = hex(0x1C2858), rim = hex(0xFFB84A);
  float r = 36;
  Box full = part == "top"      ? Box{b.x0, b.y0, b.x1, b.y1 + 2 * r}
             : part == "bottom" ? Box{b.x0, b.y0 - 2 * r, b.x1, b.y1}
                                : Box{b.x0, b.y0 - 2 * r, b.x1, b.y1 + 2 * r};
  Shape s = intersect(roundRect(full.inset(3), r), rect(b));
  c.fill(s, fill);
  Shape edge = intersect(shell(roundRect(full.inset(5), r - 2), 5), rect(b));
  c.fill(edge, rim);
}

void dotline(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  // The 253-point cut is laid centred under a message box 200 points wide, whose last line can
  // reach down onto it: the dots run only along the two ends, clear of the text.
  const float cut = 506, gap0 = (cut - 400) / 2, gap1 = cut - gap0;
  for (float x = 6; x < cut; x += 14) {
    if (x > gap0 - 4 && x < gap1 + 4) continue;
    c.fill(circle(x, b.cy(), b.h() * 0.3f), hex(0xC0A080));
  }
}

void refresh(Canvas& c, const MakerContext& ctx) {
  bool pressed = ctx.argInt(0, 0) == 1;
  Box b = whole(c);
  drawPillButton(c, b, hex(0x3A8CFF), pressed, "", false);
  float cx = b.cx(), cy = b.cy() - 3, r = b.h() * 0.24f;
  c.fill(arc(cx, cy, r, 0.3f, 2 * kPi - 0.6f, r * 0.35f), kWhite);
  c.fill(polygon({{cx + r + r * 0.45f, cy - r * 0.1f}, {cx + r - r * 0.45f, cy - r * 0.1f}, {cx + r, cy + r * 0.5f}}),
         kWhite);
}

void closeButton(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  drawRoundButton(c, b, hex(0xF03A3A), false);
  float k = b.w() * 0.2f;
  c.fill(capsule({b.cx() - k, b.cy() - k - 2}, {b.cx() + k, b.cy() + k - 2}, b.w() * 0.06f), kWhite);
  c.fill(capsule({b.cx() + k, b.cy() - k - 2}, {b.cx() - k, b.cy() + k - 2}, b.w() * 0.06f), kWhite);
}

// The language name is a white label laid on it, so the button is a deep blue.
void plainButton(Canvas& c, const MakerContext&) { drawPillButton(c, whole(c), hex(0x2F5BC8), false, "", false); }

void arrow(Canvas& c, const MakerContext& ctx) {
  Box b = whole(c);
  drawArrowShape(c, b.inset(4), ctx.arg(0) == "left" ? 3 : 1, hex(0xFFB21E));
}

// Help pages: a small board and what the page explains.
void help(Canvas& c, const MakerContext& ctx) {
  int page = ctx.argInt(0, 1);
  Box b = whole(c);
  drawPanel(c, b.inset(2), hex(0x14204E, 0.9f), hex(0x9DB4FF), 20);
  if (page == 2) {
    // The options popup writes the bombs' names down the left, one beside each bomb.
    for (int t = 0; t < 3; ++t) {
      float cy = b.y0 + b.h() * (0.24f + 0.26f * t);
      float r = b.h() * 0.11f;
      drawBomb(c, {b.x0 + b.w() * 0.7f - r, cy - r, b.x0 + b.w() * 0.7f + r, cy + r}, t);
    }
    return;
  }
  // The page's title and text take the top third; the board and its picture stay below them.
  float top = b.y0 + b.h() * 0.38f;
  float cell = (b.y1 - b.h() * 0.05f - top) / 5;
  float x0 = b.x0 + b.w() * 0.08f, y0 = top;
  static const int board[5][5] = {{1, 2, 3, 1, 5}, {4, 1, 2, 5, 3}, {2, 4, 1, 3, 4}, {5, 3, 4, 1, 2}, {3, 5, 2, 4, 1}};
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 5; ++k) {
      Box cb{x0 + k * cell, y0 + r * cell, x0 + (k + 1) * cell, y0 + (r + 1) * cell};
      if (page == 3 && (r + k) % 3 != 0) c.fill(roundRect(cb.inset(2), 6), hex(0xFFC94A, 0.8f));
      drawBlockBody(c, board[r][k], cb.inset(3));
    }
  Box side{x0 + 5 * cell + b.w() * 0.04f, top, b.x1 - b.w() * 0.04f, b.y1 - b.h() * 0.05f};
  if (page == 1) {
    // The diagonal run of kind 1, with the finger at its end.
    c.fill(capsule({x0 + cell * 0.5f, y0 + cell * 0.5f}, {x0 + cell * 4.5f, y0 + cell * 4.5f}, cell * 0.12f),
           {1, 1, 1, 0.8f});
    drawArrowShape(c, side.part(0.05f, 0.3f, 0.95f, 0.7f), 1, hex(0xFFD24A));
  } else {
    drawClock(c, side.part(0.05f, 0.05f, 0.95f, 0.5f), kWhite, kInk);
    drawCaption(c, side.part(0, 0.55f, 1, 0.9f), "+5", hex(0x7AF0FF), kInk, false);
  }
}

void coinCard(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  // The shop lays the pack's own coins and their count (white) on it.
  drawPanel(c, b.inset(2), hex(0x2A3A80), hex(0xFFB84A), 16);
}

void saveBadges(Canvas& c, const MakerContext&) {
  static const char* words[6] = {"", "+5%", "+10%", "+15%", "+20%", "+25%"};
  for (int i = 0; i < 6; ++i) {
    Box cell = pointsBox(38.0f * i, 0, 38, 46);
    c.setClip(cell);
    // A flat burst in the lower half of the cell: the cell's top half reaches up into the coin
    // shop's advertisement line (first row) and its buy buttons (second row).
    const float cx = cell.cx(), cy = cell.y1 - 24, rx = cell.w() * 0.48f, ry = 22;
    std::vector<Vec> points;
    for (int k = 0; k < 24; ++k) {
      const float a = kPi * k / 12, f = k % 2 == 0 ? 1.0f : 0.8f;
      points.push_back({cx + rx * f * std::cos(a), cy + ry * f * std::sin(a)});
    }
    Box inner{cx - rx * 0.72f, cy - ry * 0.62f, cx + rx * 0.72f, cy + ry * 0.62f};
    c.fill(polygon(points), vertical(cy - ry, hex(0xFF6A3A), cy + ry, hex(0xD02A10)));
    if (*words[i]) drawCaption(c, inner, words[i], kWhite, hex(0x6A0A00), false);
  }
  c.resetClip();
}

void rewardCard(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  drawPanel(c, b.inset(2), hex(0xFFF1C8), hex(0xE0A020), 16);
}

void titlePicture(Canvas& c, const MakerContext&) {
  Box b = whole(c);
  c.fillAll(linear({0, 0}, {0, b.h()},
                   {{0, hex(0x1A1E5E)}, {0.5f, hex(0xB8457E)}, {0.8f, hex(0xFF9A4A)}, {1, hex(0xFFD36B)}}));
  c.fill(ellipse(b.w() * 0.2f, b.h() * 1.02f, b.w() * 0.7f, b.h() * 0.2f), hex(0x3A8A3A));
  c.fill(ellipse(b.w() * 0.85f, b.h() * 1.05f, b.w() * 0.6f, b.h() * 0.22f), hex(0x2E7A30));
  // The logo: the name in big rounded letters on a glossy plate.
  Box plate = b.part(0.08f, 0.12f, 0.92f, 0.3f);
  drawGlossy(c, roundRect(plate, plate.h() * 0.35f), hex(0xFFB21E), 8);
  TextStyle t;
  t.sizePx = plate.h() * 0.7f;
  t.fill = kWhite;
  t.fillBottom = hex(0xFFF0B0);
  t.outline = hex(0x6A2A00);
  t.outlinePx = 8;
  drawText(c, "Brimzo", plate.inset(plate.h() * 0.1f), t);
  for (int k = 1; k <= 5; ++k) {
    float x = b.w() * (0.1f + 0.16f * (k - 1));
    Box cb{x, b.h() * 0.72f, x + b.w() * 0.15f, b.h() * 0.72f + b.w() * 0.15f};
    drawBlockBody(c, k, cb);
    drawBlockFace(c, k, Expression::Excited, 1, cb);
  }
}

void caption(Canvas& c, const MakerContext& ctx) {
  // The picture is as tall as the row's toggles, so the words sit level with them; they keep the
  // size of a 40-pixel line.
  Box b = whole(c);
  float band = std::min(b.h(), 40.0f);
  Box line{b.x0, b.cy() - band / 2, b.x1, b.cy() + band / 2};
  drawCaption(c, line.inset(2), ctx.data.word(ctx.arg(0), ctx.language()), kWhite, kInk, cjk(ctx), 0);
}

void removeAds(Canvas& c, const MakerContext& ctx) {
  Box b = whole(c);
  drawPillButton(c, b, hex(0xF08A1E), false, "", false);
  Box words = b.part(0.1f, 0.18f, 0.9f, 0.75f);
  drawCaption(c, words, captionLines(ctx.data.word("REMOVE_ADS", ctx.language()), words), kWhite, hex(0x6A2A00),
              cjk(ctx));
}

void adsRibbon(Canvas& c, const MakerContext& ctx) {
  Box b = whole(c);
  Shape s = polygon({{b.x0, b.y0 + 6},
                     {b.x1, b.y0 + 6},
                     {b.x1 - 12, b.cy()},
                     {b.x1, b.y1 - 6},
                     {b.x0, b.y1 - 6},
                     {b.x0 + 12, b.cy()}});
  c.fill(s, vertical(b.y0, hex(0xF04040), b.y1, hex(0xB01020)));
  Box words = b.part(0.12f, 0.2f, 0.88f, 0.8f);
  drawCaption(c, words, captionLines(ctx.data.word("ADS_REMOVED", ctx.language()), words), kWhite, hex(0x5A0010),
              cjk(ctx));
}

}  // namespace

void registerHubMakers(MakerRegistry& r) {
  r.pictures["big_button"] = bigButton;
  r.pictures["status_strip"] = statusStrip;
  r.pictures["panel"] = panel;
  r.pictures["header_tab"] = headerTab;
  r.pictures["round_icon"] = roundIcon;
  r.pictures["pill_button"] = pillButton;
  r.pictures["hint_bubble"] = hintBubble;
  r.pictures["guest_panel"] = guestPanel;
  r.pictures["badge"] = badge;
  r.pictures["send_heart"] = sendHeart;
  r.pictures["row_band"] = rowBand;
  r.pictures["tag"] = tag;
  r.pictures["ribbon"] = ribbon;
  r.pictures["medal"] = medal;
  r.pictures["level_box"] = levelBox;
  r.pictures["lv_mark"] = lvMark;
  r.pictures["character"] = character;
  r.pictures["timer_box"] = timerBox;
  r.pictures["ticket"] = ticket;
  r.pictures["info_box"] = infoBox;
  r.pictures["rays"] = rays;
  r.pictures["light_column"] = lightColumn;
  r.pictures["gift_scene"] = giftScene;
  r.pictures["scroll_bar"] = scrollBar;
  r.pictures["popup_piece"] = popupPiece;
  r.pictures["dotline"] = dotline;
  r.pictures["refresh"] = refresh;
  r.pictures["close_button"] = closeButton;
  r.pictures["plain_button"] = plainButton;
  r.pictures["arrow"] = arrow;
  r.pictures["help"] = help;
  r.pictures["coin_card"] = coinCard;
  r.pictures["save_badges"] = saveBadges;
  r.pictures["reward_card"] = rewardCard;
  r.pictures["title_picture"] = titlePicture;
  r.pictures["caption"] = caption;
  r.pictures["remove_ads"] = removeAds;
  r.pictures["ads_ribbon"] = adsRibbon;
}

}  // namespace art
