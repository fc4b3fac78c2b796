// Words on the placeholder pictures, rasterised with FreeType.
//
// Latin text uses DejaVu Sans Bold; Korean, Japanese and Chinese use WenQuanYi Micro Hei (made
// bolder). A character the Latin face lacks falls back to the CJK face. FreeType faces are not
// shared between threads: each thread gets its own through fontsForThisThread(). A missing font
// leaves text out (and says so once) rather than failing the picture.
#pragma once

#include <functional>
#include <string>

#include "tools/artwork/Raster.h"

namespace art {

struct FontPaths {
  std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::string cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
};

struct TextStyle {
  float sizePx = 24;  // largest size; text shrinks until it fits the box
  Color fill = {1, 1, 1, 1};
  Color fillBottom = {0, 0, 0, 0};  // when opaque, the fill is a top-to-bottom gradient
  Color outline = {0, 0, 0, 0};
  float outlinePx = 0;
  Color shadow = {0, 0, 0, 0};
  float shadowDy = 0;
  bool cjk = false;  // prefer the CJK face for every character
  int align = 1;     // 0 left, 1 centre, 2 right
  float lineGap = 1.12f;
};

class Fonts;

// Sets the font files used by threads that have not drawn text yet.
void setFontPaths(const FontPaths& paths);
Fonts& fontsForThisThread();
// False when neither face could be opened (text is then skipped).
bool fontsAvailable(Fonts& fonts);

// Draws `utf8` (lines split at '\n') into `box`, centred vertically, at the largest size up to
// style.sizePx at which every line fits the box's width and all lines its height.
void drawText(Canvas& canvas, const std::string& utf8, Box box, const TextStyle& style);

// Called by drawText on this thread with what it drew: the text, its box, the size the box's
// height allows and the size the text got after narrowing to the box's width. Tests use it to
// find words squeezed past reading; nullptr (the default) turns it off.
using TextFitObserver = std::function<void(const std::string& utf8, Box box, float heightSizePx, float drawnSizePx)>;
void setTextFitObserver(TextFitObserver observer);

// The width in pixels `utf8` takes at `sizePx` (its widest line).
float textWidth(const std::string& utf8, float sizePx, bool cjk);

}  // namespace art
