// The UI sheets: every region data/ui/ui_rects.csv cuts from a sheet is drawn into its own
// rectangle, chosen by the region's name. Buttons and titles on the per-language sheets carry
// their words in the sheet's language (data/artwork/words.tsv and the text table).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/artwork/Makers.h"
#include "tools/artwork/MakersCommon.h"

namespace art {

namespace {

const Color kInk = hex(0x2A1E3C);
const Color kWhite = {1, 1, 1, 1};

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool endsWith(const std::string& s, const char* p) {
  size_t n = std::strlen(p);
  return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
}
std::string cut(std::string s, const char* suffix) {
  if (endsWith(s, suffix)) s.erase(s.size() - std::strlen(suffix));
  return s;
}
std::string replaceFirst(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The words key of a button or title region ("UI_PLAY_AGAIN_BUTTON_PRESSED" -> "PLAY_AGAIN").
std::string wordKey(const std::string& name) {
  static const std::pair<const char*, const char*> renamed[] = {
      {"ADDFRIENDS", "ADD_FRIENDS"}, {"RANKING_TAB", "WEEKLY_RANKING"}, {"ITEM_SHOP", "ITEMS"}, {"RANKUP", "RANK_UP"},
      {"CHECKIN", "CHECKIN"},        {"TOUR_DAY_MARK", "DAYS"}};
  std::string k = name.substr(3);
  for (const char* s : {"_PRESSED", "_LIT", "_DONE", "_BUTTON", "_TITLE", "_CAPTION"}) k = cut(k, s);
  for (auto& r : renamed)
    if (k == r.first) return r.second;
  return k;
}

struct SheetPainter {
  Canvas& c;
  const MakerContext& ctx;
  bool cjk;

  std::string word(const std::string& key) const { return ctx.data.word(key, ctx.language()); }

  void digit(Box b, const std::string& glyph) {
    int style = ctx.job.file == "num_score.png" ? 0 : ctx.job.file == "num_combo.png" ? 2 : 1;
    drawGlyphCell(c, b, glyph, style);
  }

  void button(Box b, const std::string& name) {
    bool pressed = endsWith(name, "_PRESSED");
    bool lit = endsWith(name, "_LIT");
    std::string key = wordKey(name);
    Color col = key == "CANCEL" || key == "EXIT" || key == "OFF"     ? hex(0xF05A3A)
                : key == "BACK" || key == "HELP" || key == "CREDITS" ? hex(0x3A8CFF)
                : key == "BRAG"                                      ? hex(0x3B6FE0)
                : startsWith(key, "TUNE")                            ? hex(0x8A5AE0)
                                                                     : hex(0x3CB44A);
    if (!lit && (startsWith(key, "TUNE") || key == "ON" || key == "OFF") && !endsWith(name, "_LIT"))
      col = hex(0x9A9AA8);
    if (lit) col = lighten(col, 0.1f);
    std::string text = startsWith(key, "TUNE") ? std::string("\xE2\x99\xAA ") + key.substr(4) : word(key);
    drawPillButton(c, b, col, pressed, text, cjk);
  }

  void title(Box b, const std::string& name) {
    std::string key = wordKey(name);
    std::string text = word(key);
    if (startsWith(key, "DAY") && key.size() == 4 && std::isdigit(static_cast<unsigned char>(key[3]))) {
      text = replaceFirst(word("DAY"), "%d", key.substr(3));
      bool done = endsWith(name, "_DONE");
      Shape s = roundRect(b.inset(1), b.h() * 0.4f);
      c.fill(s, done ? hex(0x8A8A9A) : hex(0xFF8A1E));
      drawCaption(c, b.inset(b.h() * 0.12f), text, kWhite, done ? hex(0x3A3A4A) : hex(0x6A2A00), cjk);
      return;
    }
    if (endsWith(name, "_CAPTION")) {
      // A caption's rectangle may be taller than its words (so that they sit level with the
      // buttons of their row); the words keep the size of a 40-pixel line, centred in it.
      float band = std::min(b.h(), 40.0f);
      Box line{b.x0, b.cy() - band / 2, b.x1, b.cy() + band / 2};
      drawCaption(c, line.inset(2), text, kWhite, kInk, cjk, 0);
      return;
    }
    if (name == "UI_CHECKIN_TITLE") {
      // The check-in board's caption is centred just below: the title keeps to the top of its rectangle.
      drawCaption(c, b.part(0, 0, 1, 0.66f).inset(2), text, hex(0xFFE45C), hex(0x6A2A00), cjk);
      return;
    }
    drawCaption(c, b.inset(std::max(2.0f, b.h() * 0.08f)), text, hex(0xFFE45C), hex(0x6A2A00), cjk);
  }

  void paint(const UiRegion& r, Box b) {
    const std::string& n = r.name;
    if (startsWith(n, "UI_SPARE") || startsWith(n, "UI_RETIRED") || startsWith(n, "UI_UNUSED")) return;
    size_t digitAt = n.find("_DIGIT_");
    if (digitAt != std::string::npos && n.size() == digitAt + 8) return digit(b, n.substr(digitAt + 7));
    if (endsWith(n, "_COMMA")) return digit(b, ",");
    if (endsWith(n, "_COLON")) return digit(b, ":");
    if (endsWith(n, "_PLUS")) return digit(b, "+");
    if (endsWith(n, "_PERCENT")) return digit(b, "%");
    if (n == "UI_COMBO_TIMES") return digit(b, "x");
    if (startsWith(n, "UI_STAR_")) {
      float pulse = 0.5f + 0.5f * std::sin(kPi * (n.back() - '1') / 6.0f);
      drawSparkle(c, b.cx(), b.cy(), b.w() * 0.48f * (0.5f + 0.5f * pulse), {1, 1, 0.85f, 1});
      return;
    }
    if (n == "UI_MAILBOX_BUTTON" || n == "UI_SETTINGS_BUTTON") {
      drawRoundButton(c, b, hex(0x3A8CFF), false);
      Box in = b.part(0.22f, 0.2f, 0.78f, 0.76f);
      if (n == "UI_MAILBOX_BUTTON") drawEnvelope(c, in);
      else drawGear(c, in, kWhite);
      return;
    }
    if (n == "UI_CLOSE_BUTTON") {
      drawRoundButton(c, b, hex(0xF03A3A), false);
      float k = b.w() * 0.2f;
      c.fill(capsule({b.cx() - k, b.cy() - k}, {b.cx() + k, b.cy() + k}, b.w() * 0.06f), kWhite);
      c.fill(capsule({b.cx() + k, b.cy() - k}, {b.cx() - k, b.cy() + k}, b.w() * 0.06f), kWhite);
      return;
    }
    if (startsWith(n, "UI_ITEM_BUTTON")) {
      // The item shop lays these faces over the item icons: they must let the icon show through.
      Shape face = roundRect(b.inset(b.w() * 0.1f), b.w() * 0.2f);
      if (n == "UI_ITEM_BUTTON_DISABLED") c.fill(face, {0.35f, 0.35f, 0.42f, 0.55f});
      else
        c.fill(face, radial({b.cx(), b.y0 + b.h() * 0.3f}, b.w() * 0.5f, {{0, {1, 1, 1, 0.28f}}, {1, {1, 1, 0.0f}}}));
      return;
    }
    if (n.find("_BUTTON") != std::string::npos) return button(b, n);
    if (endsWith(n, "_TITLE") || endsWith(n, "_CAPTION") || endsWith(n, "_CAPTION_DONE") || n == "UI_TOUR_DAY_MARK")
      return title(b, n);

    if (n == "UI_BONUS_BANNER") {
      drawPanel(c, b.part(0.25f, 0.2f, 1, 0.85f), hex(0x3A8CFF), kWhite, b.h() * 0.25f);
      MascotPose p;
      p.armLeft = p.armRight = 2.4f;
      p.mouth = 1;
      drawMascot(c, b.part(0, 0, 0.34f, 1), p);
      drawCaption(c, b.part(0.36f, 0.3f, 0.97f, 0.75f), word("BONUS") + " TIME", hex(0xFFE45C), hex(0x1A2A60), cjk);
      return;
    }
    if (n == "UI_MESSAGE_PANEL") {
      // The tutorial centres its texts 115 points in, right of the picture's middle: the bubble's
      // body starts a little way in and its tail points left, at the character beside it.
      Shape s = unite(roundRect(b.part(0.12f, 0.03f, 0.99f, 0.97f), 24),
                      polygon({{b.x0 + b.w() * 0.14f, b.y0 + b.h() * 0.5f},
                               {b.x0 + 2, b.y0 + b.h() * 0.78f},
                               {b.x0 + b.w() * 0.14f, b.y0 + b.h() * 0.72f}}));
      c.fill(s, hex(0xFFFDF5));
      c.stroke(s, 4, hex(0xE0A050));
      return;
    }
    if (n.find("CHARACTER") != std::string::npos) {
      MascotPose p;
      if (n == "UI_CHARACTER_SPARE_3") p.eyes = 2;
      if (n == "UI_GUIDE_CHARACTER") p.facingRight = true, p.armRight = 1.2f;
      if (n == "UI_SHOP_CHARACTER") p.headOnly = true;
      if (n == "UI_RESULT_CHARACTER_RECORD" || n == "UI_LEVELUP_CHARACTER")
        p.jumping = true, p.armLeft = p.armRight = 2.6f, p.eyes = 1, p.mouth = 2;
      if (n == "UI_RESULT_CHARACTER") p.armRight = 2.0f;
      if (n == "UI_INVITE_CHARACTER") p.holding = 2;
      if (n == "UI_LEVELUP_CHARACTER") p.holding = 1;
      if (startsWith(n, "UI_CHARACTER_SPARE")) p.headOnly = true;
      drawMascot(c, b, p);
      return;
    }
    if (startsWith(n, "UI_ITEM_ICON_")) {
      int i = n.back() - '0';
      drawRoundButton(c, b, hex(0xFFF1C8), false);
      Box in = b.part(0.2f, 0.18f, 0.8f, 0.78f);
      switch (i) {
        // In the order of the item descriptions (texts 11..16).
        case 1:
          drawBlockBody(c, 2, in);
          break;  // pattern start
        case 2:
          drawClock(c, in, kWhite, kInk);
          break;  // 5-second pause
        case 3:
          drawCaption(c, in, "+3", hex(0x3A8CFF), kWhite, false);
          break;  // three more dashes
        case 4:
          drawCaption(c, in, "x2", hex(0xF05A1E), kWhite, false);
          break;  // x2 start
        case 5:
          drawBomb(c, in, 1);
          break;  // cross bombs
        default:
          drawBomb(c, in, 3);
          break;  // bomb at a run's end
      }
      return;
    }
    if (n == "UI_ITEM_SLOT" || n == "UI_ITEM_FRAME") {
      Shape s = roundRect(b.inset(2), b.w() * 0.2f);
      c.fill(s, {0, 0, 0, 0.3f});
      c.stroke(s, 3, hex(0xFFD24A));
      return;
    }
    if (n == "UI_ITEM_LOCK") return drawLock(c, b.inset(2));
    if (startsWith(n, "UI_BOMB_"))
      return drawBomb(c, b.inset(2), n == "UI_BOMB_SQUARE" ? 0 : n == "UI_BOMB_CROSS" ? 1 : 2);
    // The border ring is the visible frame. The backing square stays clear: the mailbox rows put it
    // centred where the border goes at a corner 7 points away, so any ink of its own would
    // show as a second frame beside the border; every picture laid in it is opaque anyway.
    if (n == "UI_PICTURE_FRAME") return;
    if (n == "UI_PICTURE_BORDER") {
      c.fill(shell(roundRect(b.inset(6), 14), 8), kWhite);
      return;
    }
    if (startsWith(n, "UI_COIN_BOX_")) {
      Box full = b;
      if (n == "UI_COIN_BOX_LEFT") full.x1 += b.h();
      else if (n == "UI_COIN_BOX_END") full.x0 -= b.h();
      else full = {b.x0 - b.h(), b.y0, b.x1 + b.h(), b.y1};
      // Light, so the counter's dark blue digits read on it.
      Shape s = intersect(roundRect(full.inset(3), b.h() * 0.45f), rect(b));
      c.fill(s, hex(0xB07A18));
      c.fill(intersect(roundRect(full.inset(7), b.h() * 0.38f), rect(b)),
             vertical(b.y0, hex(0xFFF6DA), b.y1, hex(0xF4DC9A)));
      if (n == "UI_COIN_BOX_LEFT") drawCoin(c, b.x0 + b.h() * 0.45f, b.cy(), b.h() * 0.3f);
      return;
    }
    if (n == "UI_EXP_BAR") {
      Shape s = roundRect(b.inset(1), b.h() / 2 - 1);
      c.fill(s, vertical(b.y0, hex(0x9AF07A), b.y1, hex(0x3CB44A)));
      return;
    }
    if (n == "UI_LEVEL_BOX") {
      // Light, so the dark brown level digits read on it, with a clear trough where the
      // experience bar (drawn below the box) shows through: 27..107 x 6..14 points of the box.
      Shape trough = roundRect({b.x0 + 48, b.y0 + 7, b.x0 + 216, b.y0 + 33}, 11);
      Shape s = subtract(roundRect(b.inset(3), b.h() * 0.4f), trough);
      c.fill(s, vertical(b.y0, hex(0xFFF6DA), b.y1, hex(0xF2D68C)));
      c.stroke(grow(s, -1.5f), 3.0f, hex(0xB07A18));
      return;
    }
    if (n == "UI_BONUS_BOX" || n == "UI_RANKUP_ROW") {
      drawPanel(c, b.inset(2), hex(0x14204E, 0.85f), hex(0x9DB4FF), std::min(b.h() * 0.4f, 24.0f));
      if (n == "UI_BONUS_BOX")
        drawCaption(c, b.part(0.05f, 0.2f, 0.5f, 0.8f), word("BONUS"), hex(0xFFE45C), kInk, cjk, 0);
      return;
    }
    if (n == "UI_EXP_STAR" || n == "UI_LEVELUP_STAR")
      return drawStarIcon(c, b.cx(), b.cy(), std::min(b.w(), b.h()) * 0.46f, hex(0xFFD23C));
    if (n == "UI_POPUP_TOP_BAR" || n == "UI_POPUP_BOTTOM_BAR") {
      bool top = n == "UI_POPUP_TOP_BAR";
      Box full = top ? Box{b.x0, b.y0, b.x1, b.y1 + 40} : Box{b.x0, b.y0 - 40, b.x1, b.y1};
      Shape s = intersect(roundRect(full.inset(2), 30), rect(b));
      c.fill(s, vertical(b.y0, hex(0x3A6AE0), b.y1, hex(0x2A4AB0)));
      return;
    }
    if (n == "UI_DIVIDER_LINE") {
      c.fill(roundRect(b, b.h() / 2), {1, 1, 1, 0.5f});
      return;
    }
    if (startsWith(n, "UI_RANKUP_ARROW"))
      return drawArrowShape(c, b.inset(4), n == "UI_RANKUP_ARROW_UP" ? 0 : 2,
                            n == "UI_RANKUP_ARROW_UP" ? hex(0x3CD44A) : hex(0xF05A3A));
    if (startsWith(n, "UI_LEVELUP_LETTER_")) {
      TextStyle t;
      t.sizePx = b.h();
      t.fill = hex(0xFFF36A);
      t.fillBottom = hex(0xFF8A00);
      t.outline = hex(0x5A1E00);
      t.outlinePx = 4;
      drawText(c, n.substr(n.size() - 1), b.inset(1), t);
      return;
    }
    if (n == "UI_LEVEL_MARK") return drawCaption(c, b.inset(4), "LV", hex(0xFFE45C), kInk, false);
    if (n == "UI_LEVELUP_WOBBLET_COUNT") {
      drawHeartIcon(c, b.x0 + b.h() * 0.5f, b.cy(), b.h() * 0.8f, true);
      drawCaption(c, b.part(0.45f, 0.15f, 1, 0.85f), "+1", kWhite, kInk, false);
      return;
    }
    if (n == "UI_CHECK_MARK") {
      drawCheck(c, b.inset(6), hex(0x3CD44A));
      return;
    }
    if (n == "UI_CHECKIN_STAMP") {
      // Low in its rectangle: the stamp's top half reaches up into the check-in board's caption.
      const float r = std::min(b.w(), b.h()) * 0.32f;
      Box stamp{b.cx() - r, b.y1 - 4 - 2 * r, b.cx() + r, b.y1 - 4};
      c.stroke(circle(stamp.cx(), stamp.cy(), r), 5, hex(0xF03A3A));
      drawCheck(c, stamp.inset(r * 0.2f), hex(0xF03A3A));
      return;
    }
    if (startsWith(n, "UI_WOBBLET_OFFER_")) {
      int i = n.back() - '0';
      drawPanel(c, b.inset(2), hex(0xFFF1F4), hex(0xF06A9A), 20);
      drawHeartPile(c, b.part(0.05f, 0.1f, 0.45f, 0.9f), i * 2 - 1);
      // What each offer gives, as the development server sells them (5, 15 wobblets, a day's
      // unlimited play): the popup itself shows only the price.
      static const char* const kGives[] = {"\u00D75", "\u00D715", "24h"};
      TextStyle t;
      t.sizePx = b.h() * 0.42f;
      t.fill = hex(0xF04A7A);
      t.outline = kWhite;
      t.outlinePx = 3;
      drawText(c, kGives[(i - 1) % 3], b.part(0.5f, 0.15f, 0.95f, 0.85f), t);
      return;
    }
    if (startsWith(n, "UI_WOBBLET"))
      return drawHeartIcon(c, b.cx(), b.cy(), std::min(b.w(), b.h()) * 0.9f, n == "UI_WOBBLET");
    if (startsWith(n, "UI_CHECKIN_CELL")) {
      bool seven = n == "UI_CHECKIN_CELL_DAY7";
      // The card starts a little below the cell's top, clear of the caption above the first row.
      drawPanel(c, {b.x0 + 2, b.y0 + 8, b.x1 - 2, b.y1 - 2}, seven ? hex(0xFFE8A0) : hex(0xFFF8E6), hex(0xE0A050), 14);
      drawCoin(c, b.cx(), b.y0 + b.h() * 0.55f, b.w() * 0.22f);
      return;
    }
    if (n == "UI_CHECKIN_DAY7_ICON") return drawChest(c, b.inset(2));
    if (startsWith(n, "UI_COIN_PACK_")) {
      int i = n.back() - '0';
      drawPanel(c, b.inset(2), hex(0xFFF8E6), hex(0xE0A050), 16);
      drawCoinPile(c, b.part(0.12f, 0.12f, 0.88f, 0.75f), i + 1);
      return;
    }
    // Anything new in the table still gets a visible, labelled placeholder.
    drawPanel(c, b.inset(1), {0.5f, 0.5f, 0.6f, 0.8f}, kWhite, std::min(b.w(), b.h()) * 0.2f);
  }
};

void paintUiSheet(Canvas& c, const MakerContext& ctx) {
  const UiSheet* sheet = ctx.data.sheet(ctx.job.sheetKey);
  // Stored units to pixels: 2 for rectangles in points, 1 for those in pixels.
  float k = sheet ? static_cast<float>(sheet->pixelsPerUnit) : 2.0f;
  SheetPainter p{c, ctx, isCjkLanguage(ctx.language())};
  for (const UiRegion& r : ctx.data.uiRegions) {
    if (r.sheet != ctx.job.sheetKey || r.w <= 0 || r.h <= 0) continue;
    Box b{r.x * k, r.y * k, (r.x + r.w) * k, (r.y + r.h) * k};
    c.setClip(b);
    p.paint(r, b);
  }
  c.resetClip();
}

}  // namespace

void registerUiSheetMakers(MakerRegistry& r) { r.pictures["uisheet"] = paintUiSheet; }

}  // namespace art
