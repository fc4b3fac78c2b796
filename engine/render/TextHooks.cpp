/*
 * Routes text measuring and drawing to installed hooks, with an arithmetic estimate when no
 * measuring hook is set. Setting an empty hook uninstalls it.
 */
#include "engine/render/TextHooks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bz {
namespace {

// A function-local static is built on first use, so hooks can be installed during static
// initialisation.
TextMeasureHook& measureHook() {
  static TextMeasureHook h;
  return h;
}
TextRasterHook& rasterHook() {
  static TextRasterHook h;
  return h;
}

// Code points per line (a UTF-8 continuation byte does not start a character).
std::vector<size_t> lineLengths(const std::string& text) {
  // Starts with one line, so empty text still counts as one line high.
  std::vector<size_t> lines(1, 0);
  for (unsigned char ch : text) {
    if (ch == '\n') {
      lines.push_back(0);
    } else if ((ch & 0xC0) != 0x80) {
      ++lines.back();
    }
  }
  return lines;
}

}  // namespace

void setTextMeasureHook(TextMeasureHook hook) { measureHook() = std::move(hook); }
void setTextRasterHook(TextRasterHook hook) { rasterHook() = std::move(hook); }
bool hasTextRasterHook() { return static_cast<bool>(rasterHook()); }

Size measureText(const std::string& text, const TextStyle& style) {
  if (measureHook()) return measureHook()(text, style);
  float size = style.fontSize > 0 ? style.fontSize : 0;
  float charWidth = 0.6f * size;
  float lineHeight = 1.2f * size;
  size_t perLine = 0;  // 0: no wrapping
  if (style.dimensions.width > 0 && charWidth > 0) {
    // At least 1, because 0 would mean no wrapping. Size 20 in width 100: characters are 12 wide,
    // so 8 fit; 20 characters take 3 lines, giving 96 x 72.
    perLine = std::max<size_t>(1, static_cast<size_t>(std::floor(style.dimensions.width / charWidth)));
  }
  size_t widest = 0, lines = 0;
  for (size_t len : lineLengths(text)) {
    if (perLine && len > perLine) {
      lines += (len + perLine - 1) / perLine;
      widest = std::max(widest, perLine);
    } else {
      lines += 1;
      widest = std::max(widest, len);
    }
  }
  return {charWidth * static_cast<float>(widest), lineHeight * static_cast<float>(lines)};
}

bool rasterizeText(const std::string& text, const TextStyle& style, Size boxPoints, float contentScale, Image& out) {
  if (!rasterHook()) return false;
  return rasterHook()(text, style, boxPoints, contentScale, out);
}

}  // namespace bz
