// Drawings shared by many pictures: the five block kinds, their faces, buttons, coins, hearts,
// icons and the mascot. All take a box in pixels and scale to it.
#pragma once

#include <string>

#include "tools/artwork/Raster.h"
#include "tools/artwork/TextDraw.h"

namespace art {

// Block kinds 1..5. Each has its own colour and its own outline (circle, star, triangle, diamond,
// square), so the board reads without colour too. `blockSet` 0 is the face set, 1 gems, 2 snacks
// (kind 4 is cream and kind 1 brown where the particle colours of those sets say so).
Color kindColor(int kind, int blockSet = 0);
Shape kindShape(int kind, float cx, float cy, float r);
// Where a kind's face sits inside its shape: centre and the size of the features.
void kindFaceFrame(int kind, float cx, float cy, float r, float& fx, float& fy, float& fs);

enum class Expression {
  Normal,
  BlinkHalf,
  BlinkClosed,
  Worried,  // phase 0..4: eyes dart, a sweat drop runs down
  Excited,  // phase 0..2: happy eyes, mouth opening wider
  Dazed,    // time over: dizzy eyes
  Glance,   // phase 1..2: eyes turn to one side
};

// A glossy filled shape: soft shadow, top-lit gradient, dark rim and a highlight.
void drawGlossy(Canvas& c, const Shape& s, Color base, float rimPx, bool shadow = true);
// The body of a face-set block (no face), filling `box`.
void drawBlockBody(Canvas& c, int kind, Box box);
// The face features only (transparent elsewhere), laid over a body drawn in the same box.
void drawBlockFace(Canvas& c, int kind, Expression e, int phase, Box box);

void drawCoin(Canvas& c, float cx, float cy, float r);
void drawHeartIcon(Canvas& c, float cx, float cy, float size, bool full);
void drawStarIcon(Canvas& c, float cx, float cy, float r, Color color);
void drawSparkle(Canvas& c, float cx, float cy, float r, Color color);

// A rounded button with a word on it; `pressed` darkens it and drops the shadow.
void drawPillButton(Canvas& c, Box box, Color color, bool pressed, const std::string& word, bool cjk);
// A round icon button (the icon is drawn by the caller on top).
void drawRoundButton(Canvas& c, Box box, Color color, bool pressed);
// Bold caption text with a dark outline, fitted to the box.
// `words` as one line, or as two broken at the blank nearest the middle when one line would have
// to shrink well below the box's height.
std::string captionLines(const std::string& words, Box box);
void drawCaption(Canvas& c, Box box, const std::string& text, Color fill, Color outline, bool cjk, int align = 1);
// A translucent rounded panel of lists and popups.
void drawPanel(Canvas& c, Box box, Color fill, Color rim, float radius);

// Small pictograms, each filling its box.
void drawGear(Canvas& c, Box b, Color color);
void drawEnvelope(Canvas& c, Box b);
void drawTrophy(Canvas& c, Box b);
void drawPodium(Canvas& c, Box b);
void drawPerson(Canvas& c, Box b, Color color, bool plus);
void drawClock(Canvas& c, Box b, Color face, Color hands);
void drawBomb(Canvas& c, Box b, int type);  // 0 square, 1 cross, 2 colour, 3 plain with a lit fuse
void drawLock(Canvas& c, Box b);
void drawCheck(Canvas& c, Box b, Color color);
void drawArrowShape(Canvas& c, Box b, int direction, Color color);  // 0 up, 1 right, 2 down, 3 left
void drawChest(Canvas& c, Box b);
void drawCoinPile(Canvas& c, Box b, int coins);
void drawHeartPile(Canvas& c, Box b, int hearts);

struct MascotPose {
  float armLeft = 0.3f, armRight = 0.3f;  // radians up from hanging down
  int mouth = 0;                          // 0 smile, 1 open, 2 grin
  int eyes = 0;                           // 0 open, 1 happy arcs, 2 wink
  bool facingRight = false;
  int holding = 0;  // 0 nothing, 1 trophy, 2 envelope
  bool jumping = false;
  bool headOnly = false;
};
// The game's mascot: a plump cream creature with a sprout on its head.
void drawMascot(Canvas& c, Box b, const MascotPose& pose);

bool isCjkLanguage(int language);

}  // namespace art
