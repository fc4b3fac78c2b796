// Text measuring and rasterising for labels, supplied by the font code.
//
// The scene keeps labels as data (text, font, size, box, alignment); turning text into pixels is the
// font rasteriser's job, installed through these hooks. Without a measuring hook, sizes are
// estimated (0.6 x font size per character, 1.2 x size per line) so headless tests need no fonts;
// without a rasterising hook, labels draw nothing.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace bz {

class Image;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextStyle {
  std::string fontName;
  float fontSize = 12;
  // The box text is laid out in, in points; a zero width means no wrapping, a zero height means
  // as tall as the text.
  Size dimensions;
  TextHAlignment hAlign = TextHAlignment::Left;
  TextVAlignment vAlign = TextVAlignment::Top;
};

// The size in points `text` takes in `style` (before the dimensions box is applied).
using TextMeasureHook = std::function<Size(const std::string& text, const TextStyle& style)>;
// Renders `text` into `out` as white glyphs with alpha (straight, RGBA8) at `contentScale` pixels
// per point, laid out inside `boxPoints` by the style's alignment. False when nothing can be drawn.
using TextRasterHook = std::function<bool(const std::string& text, const TextStyle& style, Size boxPoints,
                                          float contentScale, Image& out)>;

void setTextMeasureHook(TextMeasureHook hook);
void setTextRasterHook(TextRasterHook hook);
bool hasTextRasterHook();

// Through the hook, or the estimate above. UTF-8 aware: one character per code point; '\n' breaks
// lines.
Size measureText(const std::string& text, const TextStyle& style);
// False without a hook or when the hook fails.
bool rasterizeText(const std::string& text, const TextStyle& style, Size boxPoints, float contentScale, Image& out);

}  // namespace bz
