// FreeType text for the placeholder pictures: fit to a box, centre on the ink, outline by dilation.
#include "tools/artwork/TextDraw.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace art {

namespace {

// Turns UTF-8 text into pixels: code points per line, then a size search that sums glyph advances,
// then positioned glyph bitmaps, then a coverage mask the size of the box, which is blended as
// shadow, outline and fill in that order. Each thread builds its own FreeType library and faces
// from the shared paths on first use, so setFontPaths affects a thread only if it runs before that
// thread's first text call. The mutex covers just the copying of those paths; glyph loading takes
// no lock. Measuring and drawing both go through loadGlyph, which keeps the fitted width and the
// layout in step.
std::mutex gPathsMutex;
FontPaths gPaths;

// The result starts with one empty line and so is never empty, which lets drawText divide by the
// line count. A trailing '\n' yields a further empty line. Bytes E2 82 AC decode as 0x2, then
// 0x82, then 0x20AC.
std::vector<std::vector<uint32_t>> decodeLines(const std::string& s) {
  std::vector<std::vector<uint32_t>> lines(1);
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      ++i;
      continue;
    }  // stray continuation byte: skip it
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // The length test comes first, so a sequence cut off by the end of the string is not read
      // past it.
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // Only the lead byte is dropped, so a valid character right after it survives: C3 41 still
    // yields 'A'.
    if (!ok) {
      ++i;
      continue;
    }
    i += 1 + extra;
    if (cp == '\n') lines.emplace_back();
    else lines.back().push_back(cp);
  }
  return lines;
}

}  // namespace

// Owns the library and both faces. A null face means that font did not open, and the other one
// then serves alone.
class Fonts {
 public:
  explicit Fonts(const FontPaths& paths) {
    if (FT_Init_FreeType(&lib_) != 0) {
      lib_ = nullptr;
      return;
    }
    if (FT_New_Face(lib_, paths.latin.c_str(), 0, &latin_) != 0) {
      latin_ = nullptr;
      warnOnce("latin", paths.latin);
    }
    if (FT_New_Face(lib_, paths.cjk.c_str(), 0, &cjk_) != 0) {
      cjk_ = nullptr;
      warnOnce("cjk", paths.cjk);
    }
  }
  ~Fonts() {
    // Faces belong to the library, so they are released before it.
    if (latin_) FT_Done_Face(latin_);
    if (cjk_) FT_Done_Face(cjk_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  // A copy would release the same FreeType handles a second time.
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  bool available() const { return latin_ || cjk_; }

  // The face for one character and whether it is drawn emboldened (the CJK face is not bold).
  FT_Face pick(uint32_t cp, bool preferCjk, bool* embolden) const {
    *embolden = false;
    // Index 0 is FreeType's answer for a character the face lacks.
    if (preferCjk && cjk_ && FT_Get_Char_Index(cjk_, cp) != 0) {
      *embolden = true;
      return cjk_;
    }
    if (latin_ && FT_Get_Char_Index(latin_, cp) != 0) return latin_;
    if (cjk_ && FT_Get_Char_Index(cjk_, cp) != 0) {
      *embolden = true;
      return cjk_;
    }
    // Neither face has the character: a face is still returned, so its missing-glyph shape is
    // used. The result is null only when no face opened.
    return latin_ ? latin_ : cjk_;
  }

 private:
  static void warnOnce(const char* which, const std::string& path) {
    // Static flags are shared by all threads, so each font is reported once per process, however
    // many threads fail to open it.
    static std::once_flag latinFlag, cjkFlag;
    std::call_once(which[0] == 'l' ? latinFlag : cjkFlag, [&] {
      std::fprintf(stderr, "brimzo_artgen: cannot open the %s font %s; its text is left out\n", which, path.c_str());
    });
  }

  FT_Library lib_ = nullptr;
  FT_Face latin_ = nullptr;
  FT_Face cjk_ = nullptr;
};

void setFontPaths(const FontPaths& paths) {
  std::lock_guard<std::mutex> lock(gPathsMutex);
  gPaths = paths;
}

Fonts& fontsForThisThread() {
  thread_local std::unique_ptr<Fonts> fonts;
  if (!fonts) {
    // The paths are copied under the lock and the font files opened after it is released, so
    // threads do not wait for each other's file loading.
    FontPaths paths;
    {
      std::lock_guard<std::mutex> lock(gPathsMutex);
      paths = gPaths;
    }
    fonts = std::make_unique<Fonts>(paths);
  }
  return *fonts;
}

bool fontsAvailable(Fonts& fonts) { return fonts.available(); }

namespace {

struct Glyph {
  // Coverage bytes, w to a row with no padding between rows.
  std::vector<uint8_t> bits;
  int w = 0, h = 0;
  int left = 0, top = 0;  // bitmap origin relative to the pen, top = rows above the baseline
  float penX = 0;
  int line = 0;
};

// Loads one glyph at `size`; returns its advance in pixels and fills `g` when `render`.
float loadGlyph(Fonts& fonts, uint32_t cp, float size, bool preferCjk, bool render, Glyph* g) {
  bool embolden = false;
  FT_Face face = fonts.pick(cp, preferCjk, &embolden);
  if (!face) return 0;
  // FreeType gets a whole pixel size of at least 1, so 22.6 and 23.4 both load at 23 and widths
  // change in steps as the size shrinks.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1.0f, std::round(size))));
  // A glyph that fails to load still takes half the size as its advance, leaving a gap instead of
  // pulling its neighbours together.
  if (FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return size * 0.5f;
  FT_GlyphSlot slot = face->glyph;
  // Outline units are 1/64 pixel: at size 25 the strength is 64, one pixel. Emboldening the
  // outline leaves the slot's advance alone, so the same amount is added to it below.
  FT_Pos strength = embolden ? static_cast<FT_Pos>(size * 64 * 0.04f) : 0;
  if (strength > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, strength);
  float advance = slot->advance.x / 64.0f + strength / 64.0f;
  if (render && g) {
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      g->w = static_cast<int>(bm.width);
      g->h = static_cast<int>(bm.rows);
      g->left = slot->bitmap_left;
      g->top = slot->bitmap_top;
      g->bits.resize(static_cast<size_t>(g->w) * g->h);
      for (int y = 0; y < g->h; ++y) {
        // The bitmap's row stride can differ from its width, so rows are copied one at a time into
        // the packed buffer.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + g->w, g->bits.begin() + static_cast<ptrdiff_t>(y) * g->w);
      }
    }
  }
  return advance;
}

float lineWidth(Fonts& fonts, const std::vector<uint32_t>& line, float size, bool cjk) {
  float w = 0;
  for (uint32_t cp : line) w += loadGlyph(fonts, cp, size, cjk, false, nullptr);
  return w;
}

}  // namespace

// Measures pen advances, not ink, and gives 0 when no font opened.
float textWidth(const std::string& utf8, float sizePx, bool cjk) {
  Fonts& fonts = fontsForThisThread();
  if (!fonts.available()) return 0;
  float w = 0;
  for (const auto& line : decodeLines(utf8)) w = std::max(w, lineWidth(fonts, line, sizePx, cjk));
  return w;
}

namespace {
TextFitObserver& fitObserver() {
  thread_local TextFitObserver observer;
  return observer;
}
}  // namespace

void setTextFitObserver(TextFitObserver observer) { fitObserver() = std::move(observer); }

void drawText(Canvas& canvas, const std::string& utf8, Box box, const TextStyle& style) {
  Fonts& fonts = fontsForThisThread();
  if (!fonts.available() || utf8.empty() || box.w() <= 2 || box.h() <= 2) return;
  auto lines = decodeLines(utf8);
  int n = static_cast<int>(lines.size());
  float pad = style.outlinePx + 1.0f;
  // The padding leaves room on each side for the outline and its soft rim; a downward shadow also
  // takes its offset from the height.
  float availW = box.w() - 2 * pad;
  float availH = box.h() - 2 * pad - std::max(0.0f, style.shadowDy);
  if (availW <= 1 || availH <= 1) return;

  // Fit: the tallest size the box allows, then narrower until the widest line fits.
  float size = std::min(style.sizePx, availH / (n * style.lineGap) * 1.25f);
  auto widest = [&](float s) {
    float w = 0;
    for (const auto& line : lines) w = std::max(w, lineWidth(fonts, line, s, style.cjk));
    return w;
  };
  float w = widest(size);
  // Width is nearly proportional to size, so one scaling does most of the work: 125 pixels into
  // 100 takes size 40 to 32. Whole-pixel glyph sizes can leave it slightly too wide, and the loop
  // below trims that in 6% steps. It stops at size 4, where a line may still be too wide and is
  // cut at the mask's edge.
  if (w > availW && w > 0) {
    size *= availW / w;
    w = widest(size);
  }
  while (w > availW && size > 4) {
    size *= 0.94f;
    w = widest(size);
  }
  // The height-limited size is worked out again because `size` has been narrowed by now. One line
  // with availH 56 and a gap of 1.12 allows 62.5, or sizePx if that is smaller.
  if (fitObserver()) fitObserver()(utf8, box, std::min(style.sizePx, availH / (n * style.lineGap) * 1.25f), size);

  // Lay the glyphs out with baselines one line height apart, then centre the ink in the box.
  float lineH = size * style.lineGap;
  std::vector<Glyph> glyphs;
  // The ranges start inverted, so a line without ink can be recognised later and skipped.
  std::vector<float> lineInkX0(n, 1e9f), lineInkX1(n, -1e9f);
  float inkY0 = 1e9f, inkY1 = -1e9f;
  for (int li = 0; li < n; ++li) {
    float pen = 0;
    for (uint32_t cp : lines[li]) {
      Glyph g;
      float adv = loadGlyph(fonts, cp, size, style.cjk, true, &g);
      g.penX = pen;
      g.line = li;
      // Blank glyphs such as spaces move the pen but do not count as ink.
      if (g.w > 0 && g.h > 0) {
        lineInkX0[li] = std::min(lineInkX0[li], pen + g.left);
        lineInkX1[li] = std::max(lineInkX1[li], pen + g.left + g.w);
        float top = li * lineH - g.top;
        inkY0 = std::min(inkY0, top);
        inkY1 = std::max(inkY1, top + g.h);
        glyphs.push_back(std::move(g));
      }
      pen += adv;
    }
  }
  if (glyphs.empty()) return;
  float innerH = box.h() - std::max(0.0f, style.shadowDy);
  // With box.y0 10, innerH 40 and ink from -20 to 4, the slack is 16, so offY is 10 + 8 + 20 = 38
  // and the ink covers 18 to 42, centred on 30.
  float offY = box.y0 + (innerH - (inkY1 - inkY0)) * 0.5f - inkY0;
  std::vector<float> offX(n, 0);
  for (int li = 0; li < n; ++li) {
    if (lineInkX1[li] < lineInkX0[li]) continue;
    float inkW = lineInkX1[li] - lineInkX0[li];
    // Subtracting the ink's left end aligns the visible edge rather than the pen's start.
    if (style.align == 0) offX[li] = box.x0 + pad - lineInkX0[li];
    else if (style.align == 2) offX[li] = box.x1 - pad - inkW - lineInkX0[li];
    else offX[li] = box.x0 + (box.w() - inkW) * 0.5f - lineInkX0[li];
  }

  // Coverage mask over the box.
  int mx0 = static_cast<int>(std::floor(box.x0)), my0 = static_cast<int>(std::floor(box.y0));
  // Rounding outward includes partly covered edge pixels: 10.5 to 20.2 gives columns 10 to 20, a
  // width of 11.
  int mw = static_cast<int>(std::ceil(box.x1)) - mx0, mh = static_cast<int>(std::ceil(box.y1)) - my0;
  if (mw <= 0 || mh <= 0) return;
  std::vector<float> mask(static_cast<size_t>(mw) * mh, 0.0f);
  for (const Glyph& g : glyphs) {
    int gx = static_cast<int>(std::lround(offX[g.line] + g.penX + g.left)) - mx0;
    int gy = static_cast<int>(std::lround(offY + g.line * lineH - g.top)) - my0;
    for (int y = 0; y < g.h; ++y) {
      int ty = gy + y;
      if (ty < 0 || ty >= mh) continue;
      for (int x = 0; x < g.w; ++x) {
        int tx = gx + x;
        if (tx < 0 || tx >= mw) continue;
        float v = g.bits[static_cast<size_t>(y) * g.w + x] / 255.0f;
        float& m = mask[static_cast<size_t>(ty) * mw + tx];
        // Overlapping glyphs add up, capped at full coverage.
        m = std::min(1.0f, m + v);
      }
    }
  }

  // Outline: the mask dilated by a disc with a soft rim.
  std::vector<float> outline;
  float R = style.outlinePx;
  if (R > 0 && style.outline.a > 0) {
    outline.assign(mask.size(), 0.0f);
    int ir = static_cast<int>(std::ceil(R + 0.5f));
    std::vector<int> kdx, kdy;
    std::vector<float> kw;
    for (int dy = -ir; dy <= ir; ++dy) {
      for (int dx = -ir; dx <= ir; ++dx) {
        // For R = 2, offsets up to 1.5 pixels weigh 1, an offset of 2 weighs 0.5 and one of 3
        // drops out.
        float wgt = clamp01(R + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
        if (wgt > 0) {
          kdx.push_back(dx);
          kdy.push_back(dy);
          kw.push_back(wgt);
        }
      }
    }
    for (int y = 0; y < mh; ++y) {
      for (int x = 0; x < mw; ++x) {
        float m = mask[static_cast<size_t>(y) * mw + x];
        if (m <= 0) continue;
        for (size_t k = 0; k < kw.size(); ++k) {
          int tx = x + kdx[k], ty = y + kdy[k];
          if (tx < 0 || ty < 0 || tx >= mw || ty >= mh) continue;
          float& o = outline[static_cast<size_t>(ty) * mw + tx];
          // Taking the maximum keeps the outline even; a sum would thicken the rim wherever many
          // mask pixels reach.
          o = std::max(o, m * kw[k]);
        }
      }
    }
  }

  // With an outline present the shadow is cast by the outlined shape, otherwise by the bare
  // letters.
  const std::vector<float>& base = outline.empty() ? mask : outline;
  if (style.shadow.a > 0) {
    int sdy = static_cast<int>(std::lround(style.shadowDy));
    for (int y = 0; y < mh; ++y) {
      int sy = y - sdy;
      if (sy < 0 || sy >= mh) continue;
      for (int x = 0; x < mw; ++x) {
        float v = base[static_cast<size_t>(sy) * mw + x];
        if (v > 0) canvas.blend(mx0 + x, my0 + y, style.shadow, v);
      }
    }
  }
  if (!outline.empty()) {
    for (int y = 0; y < mh; ++y)
      for (int x = 0; x < mw; ++x) {
        float v = outline[static_cast<size_t>(y) * mw + x];
        if (v > 0) canvas.blend(mx0 + x, my0 + y, style.outline, v);
      }
  }
  bool gradient = style.fillBottom.a > 0;
  // The gradient runs over the ink's height rather than the box's, so the letters show its full
  // range.
  float gy0 = offY + inkY0, gy1 = offY + inkY1;
  for (int y = 0; y < mh; ++y) {
    Color c = style.fill;
    if (gradient) c = mix(style.fill, style.fillBottom, clamp01((my0 + y - gy0) / std::max(1.0f, gy1 - gy0)));
    for (int x = 0; x < mw; ++x) {
      float v = mask[static_cast<size_t>(y) * mw + x];
      if (v > 0) canvas.blend(mx0 + x, my0 + y, c, v);
    }
  }
}

}  // namespace art
