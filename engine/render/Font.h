// Glyph rasterising for labels with FreeType, on the fonts Debian ships.
//
// The game names one font, "Arial Rounded MT Bold"; it is drawn with DejaVu Sans Bold
// (fonts-dejavu-core). Characters that face lacks — Korean, Japanese, Chinese — come from
// WenQuanYi Micro Hei (fonts-wqy-microhei). Both are looked up at their Debian paths first, then
// through fontconfig; a missing font is logged once with the package to install. A name ending
// in .ttf/.ttc/.otf is a font file found through FileUtils. Main thread only.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/TextHooks.h"

namespace bz {

class Image;

class Font {
 public:
  // The font file a label font name is drawn with; "" (and `error` set) when it is missing.
  static std::string fileForFontName(const std::string& fontName, std::string* error = nullptr);
  // The face used for characters the main face lacks; "" (and `error` set) when missing.
  static std::string fallbackFile(std::string* error = nullptr);

  // The size in points the text takes, lines broken at '\n' and, with a box width, wrapped to it
  // (at spaces, between CJK characters, inside a word only when it alone is too wide).
  // Without a usable font: the engine's estimate (0.6 x size per character, 1.2 x size per line).
  static Size measure(const std::string& text, const TextStyle& style);

  // White glyphs with straight alpha into `out`, `boxPoints` x `contentScale` pixels (the text's
  // own size when the box is zero), placed by the style's alignment; glyphs outside are cut.
  // False for an empty result, a box over Image::kMaxDimension pixels, or no usable font.
  static bool rasterize(const std::string& text, const TextStyle& style, Size boxPoints, float contentScale,
                        Image& out);

  // Tests: closes the cached faces (they reopen on next use).
  static void closeFaces();
};

// Makes every Label measure and draw through Font. Call once at start-up.
inline void installFontHooks() {
  setTextMeasureHook(&Font::measure);
  setTextRasterHook(&Font::rasterize);
}

}  // namespace bz
