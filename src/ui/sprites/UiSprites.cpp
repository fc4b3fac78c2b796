/*
 * Turns UI ids into sprites and puts numbers together from them. A number's type is first mapped
 * to a digit style, its value is split into glyph ids from the units upward, and the builders walk
 * that list backwards so that the glyphs land left to right as children of an empty container
 * sprite. Each glyph comes from uiSpriteGet, which takes its file and rectangle from the UI
 * tables. The menu lock at the end works on node trees and shares nothing with the number code but
 * the tag scheme of the header.
 */
#include "src/ui/sprites/UiSprites.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "src/ui/base/Text.h"

namespace {

struct DigitStyle {
  int firstDigit;
  float scale;
  bool tinted;
  bz::Color3B tint;
};

constexpr DigitStyle kPlainStyle{UI_NUM_DIGIT_0, 1.0f, false, {}};

// The three-argument builder's and the single digit's styles.
DigitStyle shortStyle(int type) {
  switch (type) {
    case UI_NUM_SCORE:
      return {UI_SCORE_DIGIT_0, 1.0f, false, {}};
    case UI_NUM_SCORE_75:
      return {UI_SCORE_DIGIT_0, 0.75f, false, {}};
    case UI_NUM_PLAIN_75:
      return {UI_NUM_DIGIT_0, 0.75f, false, {}};
    case UI_NUM_COMBO:
      return {UI_COMBO_DIGIT_0, 1.0f, false, {}};
    case UI_NUM_PLAIN_BROWN:
      return {UI_NUM_DIGIT_0, 0.5f, true, {37, 20, 0}};
    case UI_NUM_PLAIN_NAVY:
      return {UI_NUM_DIGIT_0, 0.5f, true, {0, 39, 76}};
    case UI_NUM_PLAIN_HALF:
      return {UI_NUM_DIGIT_0, 0.5f, false, {}};
    default:
      return kPlainStyle;  // 2, 3, 4 and anything unknown
  }
}

// The nine-argument builder's styles; 7..9 have none of their own there and draw as above.
DigitStyle fullStyle(int type) {
  switch (type) {
    case UI_NUM_SCORE:
      return {UI_SCORE_DIGIT_0, 1.0f, false, {}};
    case UI_NUM_SCORE_75:
      return {UI_SCORE_DIGIT_0, 0.75f, false, {}};
    case UI_NUM_SCORE_65:
      return {UI_SCORE_DIGIT_0, 0.65f, false, {}};
    case UI_NUM_SCORE_50:
      return {UI_SCORE_DIGIT_0, 0.5f, false, {}};
    case UI_NUM_PLAIN:
      return {UI_NUM_DIGIT_0, 1.0f, false, {}};
    case UI_NUM_PLAIN_75:
      return {UI_NUM_DIGIT_0, 0.75f, false, {}};
    case UI_NUM_COMBO:
      return {UI_COMBO_DIGIT_0, 1.0f, false, {}};
    default:
      return shortStyle(type);
  }
}

// Glyph ids of `value`, least significant first, with a comma after every third digit that has
// more digits before it.
std::vector<int> glyphList(int value, int firstDigit, bool grouping, int* commas) {
  std::vector<int> glyphs;
  // Only the score strip has a comma of its own here; combo digits use the plain one.
  const int comma = firstDigit == UI_SCORE_DIGIT_0 ? UI_SCORE_COMMA : UI_NUM_COMMA;
  // Widened before the sign is dropped, because the magnitude of the smallest int does not fit an
  // int.
  int64_t rest = value;
  if (rest < 0) rest = -rest;
  *commas = 0;
  // Zero never enters the loop below, so its one digit is added here.
  if (rest == 0) glyphs.push_back(firstDigit);
  int digits = 0;
  while (rest != 0) {
    glyphs.push_back(firstDigit + static_cast<int>(rest % 10));
    rest /= 10;
    ++digits;
    // 1234567 gives 7 6 5 , 4 3 2 , 1 and two commas; 123 gets none, as nothing is left after its
    // third digit.
    if (grouping && digits % 3 == 0 && rest != 0) {
      glyphs.push_back(comma);
      ++*commas;
    }
  }
  return glyphs;
}

bz::Sprite* styledGlyph(int uiId, const DigitStyle& style) {
  bz::Sprite* glyph = uiSpriteGet(uiId);
  glyph->setScale(style.scale);
  if (style.tinted) glyph->setColor(style.tint);
  return glyph;
}

}  // namespace

bz::Sprite* uiSpriteGet(int uiId) {
  const bool languageSheet = uiId >= UI_FIRST_LANGUAGE_ID && uiId <= UI_LAST_LANGUAGE_ID;
  // The 0 does no harm to plain files and patterns: the table reads this argument only for
  // language sheets, and patterns take the current language by themselves.
  const char* file = uiFileNameGet(uiId, languageSheet ? getLanguage() : 0);
  if (file == nullptr || *file == '\0') {
    bz::log("uiSpriteGet: UI id %d has no picture", uiId);
    return bz::Sprite::create();
  }
  // Has to come before the cut, since the rectangle table holds empty entries for these ids.
  if (uiId >= UI_FIRST_WHOLE_PICTURE) return bz::Sprite::create(file);
  return bz::Sprite::create(file, uiRectGet(uiId));
}

bz::Sprite* uiNumSpriteGet(int value, int gap, int x, int y, uiNumType type, uiNumDrawType drawType, bool grouping,
                           int prefix, bool shadow) {
  const DigitStyle style = fullStyle(type);
  bz::Sprite* box = bz::Sprite::create();
  box->setTag(value);

  int commas = 0;
  std::vector<int> glyphs = glyphList(value, style.firstDigit, grouping, &commas);
  // The list starts at the units, so the glyph appended last is drawn first.
  if (prefix == 1) glyphs.push_back(UI_COMBO_TIMES);

  // Both anchors have x = 0, so a glyph's position is its left edge and the running glyphX fits
  // either; only the vertical alignment differs.
  const bz::Vec2 anchor = drawType == UI_NUM_DRAW_CENTER ? bz::Vec2(0, 0.5f) : bz::Vec2(0, 1);
  float glyphX = 0, lastX = 0, lastWidth = 0, lastHeight = 0;
  bool first = true;
  for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it) {
    bz::Sprite* glyph = styledGlyph(*it, style);
    const bz::Size size = glyph->getBoundingBox().size;
    if (!first) glyphX = lastX + static_cast<float>(gap) + lastWidth;
    first = false;
    glyph->setAnchorPoint(anchor);
    glyph->setPosition(glyphX, 0);
    // The score comma goes without a shadow; the plain comma and the multiplier sign do get one.
    if (shadow && *it != UI_SCORE_COMMA) {
      bz::Sprite* behind = uiSpriteGet(UI_NUM_SHADOW);
      behind->setAnchorPoint(bz::Vec2(0, 1));
      behind->setPosition(0, 7);
      glyph->addChild(behind, -1);
    }
    box->addChild(glyph);
    lastX = glyphX;
    lastWidth = size.width;
    lastHeight = size.height;
  }

  // The gap is counted once more after the last glyph: three glyphs 20 wide with gap 2 start at 0,
  // 22 and 44 and give 66. Right and centre placement below use this width.
  float width = static_cast<float>(gap) + lastWidth + lastX;
  // Adds 12 without a comma, 6 with one and nothing from two on.
  if (grouping && commas <= 1) width += static_cast<float>(12 - 6 * commas);
  box->setContentSize(bz::Size(width, lastHeight));
  box->setAnchorPoint(bz::Vec2(0, 0));
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  switch (drawType) {
    case UI_NUM_DRAW_LEFT:
      box->setPosition(fx, fy);
      break;
    case UI_NUM_DRAW_RIGHT:
      box->setPosition(fx - width, fy);
      break;
    case UI_NUM_DRAW_CENTER:
      box->setPosition(fx - width / 2, fy);
      break;
    default:
      break;  // left where the caller puts it
  }
  return box;
}

bz::Sprite* uiNumSpriteGet(int value, int gap, uiNumType type) {
  const DigitStyle style = shortStyle(type);
  bz::Sprite* box = bz::Sprite::create();
  box->setTag(value);
  int commas = 0;
  const std::vector<int> glyphs = glyphList(value, style.firstDigit, false, &commas);

  float glyphX = 0, lastX = 0, lastWidth = 0, lastHeight = 0;
  bool first = true;
  for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it) {
    bz::Sprite* glyph = styledGlyph(*it, style);
    const bz::Size size = glyph->getBoundingBox().size;
    if (!first) glyphX = lastX + static_cast<float>(gap) + lastWidth;
    first = false;
    glyph->setPosition(glyphX, 0);
    box->addChild(glyph);
    lastX = glyphX;
    // Widths are cut to whole points here, unlike in the nine-argument builder: a digit 14.5 wide
    // advances by 14 plus the gap.
    lastWidth = std::trunc(size.width);
    lastHeight = size.height;
  }
  box->setContentSize(bz::Size(lastX + static_cast<float>(gap) + lastWidth, lastHeight));
  return box;
}

bz::Sprite* uiNoSpriteGet(int value, int /*unused*/, uiNumType type) {
  const DigitStyle style = shortStyle(type);
  // The remainder keeps the sign of the value, so -47 gives -7 and abs makes it digit 7.
  const int lastDigit = static_cast<int>(std::abs(static_cast<int64_t>(value) % 10));
  return styledGlyph(style.firstDigit + lastDigit, style);
}

void setButtonEnable(bz::Node* node, bool enabled) {
  if (node == nullptr) return;
  auto lock = [enabled](bz::Node* holder) {
    // Only the menu found under the tag is switched; a holder without one is passed over.
    if (auto* menu = holder->getChildByTag<bz::Menu>(UI_LOCKABLE_MENU_TAG)) menu->setEnabled(enabled);
  };
  lock(node);
  for (bz::Node* child : node->getChildren()) {
    if (child == nullptr) continue;  // removed during a walk
    lock(child);
    for (bz::Node* grandchild : child->getChildren()) {
      if (grandchild != nullptr) lock(grandchild);
    }
  }
}
