/*
 * Measures text and draws it into an image with FreeType, using a main face and a fallback for
 * characters the main one lacks. Both paths run alike: find the font files, open the faces through
 * a shared cache, decode the UTF-8, then let layoutText break lines and place glyphs. measure()
 * stops at the layout's size, while rasterize() lays out at pixel scale and copies glyph coverage
 * into a bitmap. Cached faces carry their current size as shared state, so layoutText sets it on
 * each run and rasterize() relies on it still being in force when it draws.
 */
#include "engine/render/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"

namespace bz {
namespace {

// Where a system face is looked for, and which package to name when it is not found.
struct FontSource {
  const char* debianPath;
  const char* fontconfigPattern;
  const char* family;  // what fontconfig must answer with, so no look-alike is taken silently
  const char* package;
};

constexpr FontSource kMainFont = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVu Sans:bold",
                                  "DejaVu Sans", "fonts-dejavu-core"};
constexpr FontSource kCjkFont = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "WenQuanYi Micro Hei",
                                 "WenQuanYi Micro Hei", "fonts-wqy-microhei"};

// Gives the path of the matching file, or an empty string. FcFontMatch answers with the closest
// font it has, not necessarily the one requested, so the family name is compared before the path
// is accepted.
std::string askFontconfig(const FontSource& source) {
  std::string found;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(source.fontconfigPattern));
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)) == source.family) {
      // Copied now, because file points into match, which is destroyed below.
      found = reinterpret_cast<char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}

// Resolved once per source; a missing font is reported once.
std::string resolve(const FontSource& source, std::string* error) {
  // Keyed by address, which works because the sources are constants that live as long as the
  // program.
  static std::map<const FontSource*, std::string> resolved;
  auto it = resolved.find(&source);
  if (it == resolved.end()) {
    // The fixed path is tried first, which spares loading the fontconfig configuration when the
    // file is there.
    std::string path = FileUtils::isFileExist(source.debianPath) ? source.debianPath : askFontconfig(source);
    if (path.empty()) {
      log("Font: %s not found at %s nor through fontconfig; install the Debian package %s", source.family,
          source.debianPath, source.package);
    }
    // An empty path is stored as well, so a failed search is not repeated.
    it = resolved.emplace(&source, path).first;
  }
  // Unlike the log line, the error text is given on each call that asks for it.
  if (it->second.empty() && error) {
    *error = std::string(source.family) + " is missing: install the Debian package " + source.package;
  }
  return it->second;
}

// Tells a font file name from a plain font name by its extension, ignoring case: "Title.TTF"
// counts as a file.
bool isFontFileName(const std::string& name) {
  auto endsWith = [&](const char* ext) {
    size_t n = std::char_traits<char>::length(ext);
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != ext[i]) return false;
    }
    return true;
  };
  return endsWith(".ttf") || endsWith(".ttc") || endsWith(".otf");
}

// Keeps one FreeType library and the faces opened from it, by path. Callers borrow the handles and
// must not free them; close() makes handles given out earlier invalid.
class Faces {
 public:
  static Faces& shared() {
    static Faces faces;
    return faces;
  }
  ~Faces() { close(); }

  FT_Face open(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = faces_.find(path);
    if (it != faces_.end()) return it->second;
    // The library starts with the first face needed, which also lets open() work again after
    // close().
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return nullptr;
    }
    FT_Face face = nullptr;
    // Index 0 takes the first face of the file, which matters for .ttc collections.
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
      log("Font: cannot open %s", path.c_str());
      face = nullptr;
    }
    faces_[path] = face;  // a broken file is not retried every label
    return face;
  }

  void close() {
    // Faces go before the library that owns them.
    for (auto& [path, face] : faces_) {
      if (face) FT_Done_Face(face);
    }
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
    library_ = nullptr;
  }

 private:
  FT_Library library_ = nullptr;
  std::map<std::string, FT_Face> faces_;
};

// Turns UTF-8 into code points. A malformed sequence yields U+FFFD and the scan moves on by one
// byte, so a bad byte cannot swallow the valid text after it.
std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    // The lead byte gives the sequence length. C0 and C1 could only start overlong forms and F5
    // upwards would pass U+10FFFF, so they get 0, as do stray continuation bytes.
    size_t len = c < 0x80                   ? 1
                 : (c >= 0xC2 && c <= 0xDF) ? 2
                 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4
                                            : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      ok = (s[i + k] & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Well-formed bytes can still be invalid: overlong forms (E0 80 80 decodes to 0), values past
    // U+10FFFF, and surrogates.
    if (ok &&
        ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))) {
      ok = false;
    }
    out.push_back(ok ? cp : U'\xFFFD');
    i += ok ? len : 1;
  }
  return out;
}

// Scripts written without spaces: a line may break before or after any of their characters.
bool breaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

struct Glyph {
  char32_t cp;
  FT_Face face;
  FT_UInt index;
  float advance;
  float x = 0;  // pen position in its line
};

struct Line {
  std::vector<Glyph> glyphs;
  float width = 0;
};

struct Layout {
  std::vector<Line> lines;
  float lineHeight = 0;
  float ascender = 0;
  float width = 0;
  float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

void setSize(FT_Face face, float pixels) {
  // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: 12.5 pixels is passed as
  // 800.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64)), 72, 72);
}

// Picks the face for one character. Glyph index 0 means the face lacks it; if the fallback lacks
// it too, the main face's missing-glyph shape is kept. The faces must already have their size,
// since the advance depends on it.
Glyph shape(char32_t cp, FT_Face main, FT_Face fallback) {
  FT_UInt index = FT_Get_Char_Index(main, cp);
  FT_Face face = main;
  if (index == 0 && fallback) {
    FT_UInt alt = FT_Get_Char_Index(fallback, cp);
    if (alt != 0) face = fallback, index = alt;
  }
  float advance = 0;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) advance = static_cast<float>(face->glyph->advance.x) / 64.f;
  return Glyph{cp, face, index, advance};
}

// Trims trailing spaces, sets the pen positions and adds the line to the layout. Without the trim,
// invisible spaces would widen the line and shift centred or right-aligned text.
void finishLine(Layout& layout, Line line) {
  while (!line.glyphs.empty() && line.glyphs.back().cp == U' ') line.glyphs.pop_back();
  float pen = 0;
  for (Glyph& g : line.glyphs) {
    g.x = pen;
    pen += g.advance;
  }
  line.width = pen;
  layout.width = std::max(layout.width, pen);
  layout.lines.push_back(std::move(line));
}

// Lays out at `pixels` per em; `wrapWidth` <= 0 means no wrapping.
Layout layoutText(const std::u32string& text, FT_Face main, FT_Face fallback, float pixels, float wrapWidth) {
  setSize(main, pixels);
  if (fallback) setSize(fallback, pixels);
  Layout layout;
  bool usedFallback = false;

  size_t start = 0;
  // The bound is inclusive so that a final newline yields an empty last line: for "a\n" the second
  // pass starts at 2, the text's size. Empty text likewise gives one empty line.
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    std::vector<Glyph> para;
    for (size_t i = start; i < end; ++i) {
      if (text[i] == U'\r') continue;
      para.push_back(shape(text[i], main, fallback));
      usedFallback = usedFallback || para.back().face != main;
    }
    if (wrapWidth <= 0) {
      finishLine(layout, Line{std::move(para)});
    } else {
      // Greedy fill by tokens: a space, a run of letters, or one character of a spaceless script.
      Line line;
      float pen = 0;
      size_t i = 0;
      while (i < para.size()) {
        // j ends up one past the token; a space or a spaceless-script character stays a token of
        // its own.
        size_t j = i + 1;
        if (para[i].cp != U' ' && !breaksAnywhere(para[i].cp)) {
          while (j < para.size() && para[j].cp != U' ' && !breaksAnywhere(para[j].cp)) ++j;
        }
        float tokenWidth = 0;
        for (size_t k = i; k < j; ++k) tokenWidth += para[k].advance;
        bool isSpace = para[i].cp == U' ';
        // A space on an empty line is taken even if it does not fit, as breaking there would only
        // emit a blank line.
        if (pen + tokenWidth <= wrapWidth || (line.glyphs.empty() && isSpace)) {
          line.glyphs.insert(line.glyphs.end(), para.begin() + i, para.begin() + j);
          pen += tokenWidth;
          i = j;
        } else if (isSpace) {
          finishLine(layout, std::move(line));  // the space itself is dropped at the break
          line = Line{};
          pen = 0;
          i = j;
        } else if (!line.glyphs.empty()) {
          // i stays where it is, so the same token is tried again on the fresh line.
          finishLine(layout, std::move(line));
          line = Line{};
          pen = 0;
        } else {
          // A word wider than the box on its own: cut it where it stops fitting (at least one
          // character per line, so the loop always advances).
          size_t k = i;
          // The remainder becomes a token again: with a width of 100 and letters 30 wide, a
          // five-letter word gives a line of three, then two letters that can share their line
          // with what follows.
          do {
            line.glyphs.push_back(para[k]);
            pen += para[k].advance;
            ++k;
          } while (k < j && pen + para[k].advance <= wrapWidth);
          finishLine(layout, std::move(line));
          line = Line{};
          pen = 0;
          i = k;
        }
      }
      finishLine(layout, std::move(line));
    }
    start = end + 1;
  }

  // FreeType's metrics are in 1/64 pixel, with the descender negative below the baseline, hence
  // the division and the minus sign.
  auto metrics = [](FT_Face f) { return f->size->metrics; };
  layout.ascender = static_cast<float>(metrics(main).ascender) / 64.f;
  float descender = static_cast<float>(-metrics(main).descender) / 64.f;
  layout.lineHeight = static_cast<float>(metrics(main).height) / 64.f;
  // The fallback's metrics count only if one of its glyphs was used, so text the main face covers
  // keeps that face's line spacing.
  if (usedFallback) {
    layout.ascender = std::max(layout.ascender, static_cast<float>(metrics(fallback).ascender) / 64.f);
    descender = std::max(descender, static_cast<float>(-metrics(fallback).descender) / 64.f);
    layout.lineHeight = std::max(layout.lineHeight, static_cast<float>(metrics(fallback).height) / 64.f);
  }
  // Keeps neighbouring lines from overlapping by these metrics: an ascender of 15 and a descender
  // of 4 raise a line height of 18 to 19.
  layout.lineHeight = std::max(layout.lineHeight, layout.ascender + descender);
  return layout;
}

// Rough size for when no face can be opened: 0.6 of the font size per character of the longest
// line and 1.2 per line. "ab\nc" at size 10 gives 12 x 24.
Size estimate(const std::string& text, float fontSize) {
  std::u32string cps = decodeUtf8(text);
  size_t lines = 1, longest = 0, current = 0;
  for (char32_t cp : cps) {
    if (cp == U'\n') {
      ++lines;
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  return Size(0.6f * fontSize * static_cast<float>(longest), 1.2f * fontSize * static_cast<float>(lines));
}

FT_Face mainFace(const std::string& fontName) { return Faces::shared().open(Font::fileForFontName(fontName)); }
FT_Face fallbackFace() { return Faces::shared().open(Font::fallbackFile()); }

}  // namespace

std::string Font::fileForFontName(const std::string& fontName, std::string* error) {
  if (isFontFileName(fontName)) {
    std::string path = FileUtils::shared().fullPathForFilename(fontName);
    // The error can be set although a path is returned in the end, because the main font takes
    // over below.
    if (path.empty() && error) *error = "font file " + fontName + " not found";
    if (!path.empty()) return path;
    // A game font file missing from the assets still draws, with the shipped face.
  }
  return resolve(kMainFont, error);
}

std::string Font::fallbackFile(std::string* error) { return resolve(kCjkFont, error); }

Size Font::measure(const std::string& text, const TextStyle& style) {
  // Written as a negation so that a NaN size is refused too.
  if (text.empty() || !(style.fontSize > 0)) return Size();
  FT_Face main = mainFace(style.fontName);
  if (!main) return estimate(text, style.fontSize);
  // Only the width of the style's dimensions matters here, as the wrap limit; the height is not
  // applied.
  Layout layout = layoutText(decodeUtf8(text), main, fallbackFace(), style.fontSize, style.dimensions.width);
  return Size(layout.width, layout.height());
}

bool Font::rasterize(const std::string& text, const TextStyle& style, Size boxPoints, float contentScale, Image& out) {
  if (!(style.fontSize > 0) || !(contentScale > 0)) return false;
  FT_Face main = mainFace(style.fontName);
  if (!main) return false;
  FT_Face fallback = fallbackFace();
  const float pixels = style.fontSize * contentScale;
  Layout layout = layoutText(decodeUtf8(text), main, fallback, pixels, style.dimensions.width * contentScale);

  // Each axis falls back to the laid-out text separately, so a box may fix its width and leave the
  // height open.
  float boxW = boxPoints.width > 0 ? boxPoints.width * contentScale : layout.width;
  float boxH = boxPoints.height > 0 ? boxPoints.height * contentScale : layout.height();
  // Compared as floats before the conversion, since a huge value would not fit an int.
  if (!(boxW < Image::kMaxDimension + 1.f) || !(boxH < Image::kMaxDimension + 1.f)) return false;
  const int width = static_cast<int>(std::ceil(boxW));
  const int height = static_cast<int>(std::ceil(boxH));
  // Reached, for example, by empty text with no box width: there is nothing to draw.
  if (width <= 0 || height <= 0) return false;

  std::vector<uint8_t> alpha(static_cast<size_t>(width) * height, 0);
  float top = 0;
  // For text taller than the box this goes negative, so centring cuts off both ends and bottom
  // alignment cuts the top.
  if (style.vAlign == TextVAlignment::Center) top = (static_cast<float>(height) - layout.height()) / 2;
  if (style.vAlign == TextVAlignment::Bottom) top = static_cast<float>(height) - layout.height();
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    const Line& line = layout.lines[li];
    float left = 0;
    if (style.hAlign == TextHAlignment::Center) left = (static_cast<float>(width) - line.width) / 2;
    if (style.hAlign == TextHAlignment::Right) left = static_cast<float>(width) - line.width;
    // Rounded once per line, so its glyphs share one whole-pixel baseline.
    const long baseline = std::lround(top + layout.lineHeight * static_cast<float>(li) + layout.ascender);
    for (const Glyph& g : line.glyphs) {
      // Rendering reuses the face's single glyph slot, so the bitmap has to be copied before the
      // next load on that face.
      if (FT_Load_Glyph(g.face, g.index, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot slot = g.face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      // The copy below reads one coverage byte per pixel, which other pixel modes do not provide.
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
      const long x0 = std::lround(left + g.x) + slot->bitmap_left;
      // bitmap_top counts upwards from the baseline while image rows count downwards, hence the
      // subtraction.
      const long y0 = baseline - slot->bitmap_top;
      for (unsigned row = 0; row < bm.rows; ++row) {
        long y = y0 + static_cast<long>(row);
        if (y < 0 || y >= height) continue;
        // Rows are pitch bytes apart, which can differ from the bitmap's width.
        const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
          long x = x0 + static_cast<long>(col);
          if (x < 0 || x >= width) continue;
          uint8_t& dst = alpha[static_cast<size_t>(y) * width + x];
          // Where neighbouring glyphs overlap the stronger coverage stays; plain assignment would
          // let one glyph's empty corner erase another's edge.
          dst = std::max(dst, static_cast<uint8_t>(src[col]));
        }
      }
    }
  }

  std::vector<uint8_t> rgba(alpha.size() * 4);
  for (size_t i = 0; i < alpha.size(); ++i) {
    // White with the coverage in alpha alone, so the colour is not premultiplied.
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = alpha[i];
  }
  return out.initWithRawData(rgba.data(), width, height);
}

// Later calls reopen faces on demand.
void Font::closeFaces() { Faces::shared().close(); }

}  // namespace bz
