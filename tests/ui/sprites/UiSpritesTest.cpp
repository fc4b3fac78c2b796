// UI sprites and the number builders: which picture every glyph is, where it stands, how wide the
// number is, and the menu lock. No artwork is needed: missing pictures load as placeholders of the
// rectangle's size, so the geometry is the table's.
#include <unistd.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "src/ui/base/Text.h"
#include "src/ui/sprites/UiSprites.h"

namespace {

// Builds sprites, number containers and menu trees through the UI functions and inspects the nodes
// that come back: texture, rectangle, position, scale, tint and children. Each test starts with
// cleared settings and English as the language; teardown resets the director and the settings,
// because both are shared and outlive a test. Glyphs are checked by a helper that looks up the
// expected file and rectangle by UI id in the language current at that moment, so checks on a
// language-dependent sprite must run before the language is switched.
class UiSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the path keeps test processes that run side by side out of each other's
    // directory.
    bz::FileUtils::shared().setWritablePath(::testing::TempDir() + "ui_sprites_test_" + std::to_string(::getpid()) +
                                            "/");
    bz::Settings::shared().clear();
    setLanguage(LANGUAGE_ENGLISH);
  }
  void TearDown() override {
    bz::Director::getInstance()->reset();
    bz::Settings::shared().clear();
  }
  // The stored number is one above the language id: language 1 is stored as 2.
  static void setLanguage(int language) { bz::Settings::shared().setIntegerForKey("language", language + 1); }
  static bz::Texture2D* texture(const char* file) { return bz::TextureCache::shared().textureForKey(file); }

  // True when `sprite` shows exactly the picture of `uiId`.
  static ::testing::AssertionResult shows(const bz::Node* node, int uiId) {
    auto* sprite = dynamic_cast<const bz::Sprite*>(node);
    if (!sprite) return ::testing::AssertionFailure() << "not a sprite";
    const char* file = uiFileNameGet(uiId, getLanguage());
    // The null test comes first: a sprite without a texture would otherwise match a lookup that
    // also gives null.
    if (sprite->getTexture() == nullptr || sprite->getTexture() != texture(file)) {
      return ::testing::AssertionFailure() << "not cut from " << file;
    }
    const bz::Rect want = uiRectGet(uiId);
    // Glyphs of one strip share a texture, so only the rectangle tells them apart: digit 3 starts
    // at x 87, digit 4 at x 116.
    const bz::Rect& got = sprite->getTextureRect();
    if (!(got == want)) {
      return ::testing::AssertionFailure()
             << "rectangle (" << got.origin.x << ", " << got.size.width << " wide) is not UI id " << uiId << "'s";
    }
    return ::testing::AssertionSuccess();
  }

  // Keeps the order of getChildren, which the number tests read as left to right: index 1 of a
  // grouped 1234 is the comma.
  static std::vector<bz::Node*> childrenOf(const bz::Node* node) {
    std::vector<bz::Node*> out;
    for (bz::Node* child : node->getChildren()) {
      if (child) out.push_back(child);
    }
    return out;
  }
};

TEST_F(UiSprites, SpritesComeFromTheirSheetsAndLanguage) {
  bz::Sprite* ok = uiSpriteGet(UI_OK_BUTTON);
  EXPECT_TRUE(shows(ok, UI_OK_BUTTON));
  // The literal name pins the sheet itself; the helper above would follow a changed file table
  // without complaint.
  EXPECT_EQ(ok->getTexture(), texture("ui_shop_result_en.png"));
  EXPECT_EQ(ok->getContentSize(), uiRectGet(UI_OK_BUTTON).size);
  // Made while English is current, to be compared with the same digit made after the switch.
  bz::Sprite* digit = uiSpriteGet(UI_NUM_DIGIT_0);

  setLanguage(LANGUAGE_JAPANESE);
  bz::Sprite* okJapanese = uiSpriteGet(UI_OK_BUTTON);
  EXPECT_EQ(okJapanese->getTexture(), texture(getText(TEXT_SHEET_SHOP_RESULT, LANGUAGE_JAPANESE)));
  EXPECT_NE(okJapanese->getTexture(), ok->getTexture());
  // Only the sheet changes with the language; the rectangle is the same in each, so the sheets
  // must share one layout.
  EXPECT_EQ(okJapanese->getTextureRect(), ok->getTextureRect());
  bz::Sprite* digitJapanese = uiSpriteGet(UI_NUM_DIGIT_0);
  // The plain digits come from a sheet without a language, so both sprites share one texture.
  EXPECT_EQ(digitJapanese->getTexture(), digit->getTexture());

  // Whole pictures, the coded ones in the current language.
  bz::Sprite* coin = uiSpriteGet(UI_COIN_ICON);
  EXPECT_EQ(coin->getTexture(), texture("coin_icon.png"));
  // This id has an empty rectangle in the table, so the sprite must take the whole texture: origin
  // (0, 0) and the picture's own size, which is only required to be above zero.
  EXPECT_EQ(coin->getTextureRect().origin, bz::Vec2(0, 0));
  EXPECT_GT(coin->getContentSize().width, 0);
  bz::Sprite* caption = uiSpriteGet(UI_PUSH_WOBBLETMAX_CAPTION);
  EXPECT_EQ(caption->getTexture(), texture("wobbletmax_jp.png"));

  // Ids without a picture give an empty sprite, never a crash.
  for (int id : {0, 22, 230, -1, 247}) {
    // 0 is the empty id, 22 has a rectangle but no sheet, 230 has neither, and -1 and 247 lie just
    // outside the ids.
    bz::Sprite* none = uiSpriteGet(id);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getTexture(), nullptr) << "id " << id;
  }
}

// Nine-argument builder: glyphs left to right, their x, and the container's width.
TEST_F(UiSprites, GroupedNumbersGetCommasAndPadding) {
  struct Case {
    int value;
    int gap;
    bool grouping;
    std::vector<int> glyphs;  // left to right
    std::vector<float> xs;
    float width;
  };
  const int d = UI_NUM_DIGIT_0, comma = UI_NUM_COMMA;
  const Case cases[] = {
      // Two commas: no padding.
      {1234567,
       0,
       true,
       {d + 1, comma, d + 2, d + 3, d + 4, comma, d + 5, d + 6, d + 7},
       {0, 29, 40, 69, 98, 127, 138, 167, 196},
       225},
      // One comma: 6 more.
      {1234, 2, true, {d + 1, comma, d + 2, d + 3, d + 4}, {0, 31, 44, 75, 106}, 2 + 29 + 106 + 6},
      // No comma: 12 more.
      {999, -1, true, {d + 9, d + 9, d + 9}, {0, 28, 56}, -1 + 29 + 56 + 12},
      {0, 0, true, {d}, {0}, 29 + 12},
      {0, 0, false, {d}, {0}, 29},
      {1234567, 0, false, {d + 1, d + 2, d + 3, d + 4, d + 5, d + 6, d + 7}, {0, 29, 58, 87, 116, 145, 174}, 203},
      {1000000, 0, true, {d + 1, comma, d, d, d, comma, d, d, d}, {0, 29, 40, 69, 98, 127, 138, 167, 196}, 225},
      // No minus glyph: the magnitude.
      {-1234, 2, true, {d + 1, comma, d + 2, d + 3, d + 4}, {0, 31, 44, 75, 106}, 143},
  };
  // The width is the last x plus that glyph's width, one trailing gap and the padding. For 1234
  // with gap 2 the comma stands at 29 + 2 = 31, the next digit at 31 + 11 + 2 = 44, the last at
  // 106, giving 106 + 29 + 2 + 6 = 143. Ungrouped numbers get no padding.
  for (const Case& c : cases) {
    SCOPED_TRACE("value " + std::to_string(c.value));
    bz::Sprite* box = uiNumSpriteGet(c.value, c.gap, 50, 60, UI_NUM_PLAIN, UI_NUM_DRAW_LEFT, c.grouping, 0, false);
    // The tag keeps the value as passed, sign included: -1234 is the tag although the glyphs read
    // 1,234.
    EXPECT_EQ(box->getTag(), c.value);
    const std::vector<bz::Node*> glyphs = childrenOf(box);
    // A wrong count must end the test here, since the loop indexes the expected lists by glyph.
    ASSERT_EQ(glyphs.size(), c.glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_TRUE(shows(glyphs[i], c.glyphs[i])) << "glyph " << i;
      EXPECT_FLOAT_EQ(glyphs[i]->getPositionX(), c.xs[i]) << "glyph " << i;
      // With an x anchor of 0 each position is a left edge, so the running sum needs no half
      // widths.
      EXPECT_EQ(glyphs[i]->getAnchorPoint(), bz::Vec2(0, 1));
    }
    EXPECT_FLOAT_EQ(box->getContentSize().width, c.width);
    EXPECT_FLOAT_EQ(box->getContentSize().height, 35);
    EXPECT_EQ(box->getPosition(), bz::Vec2(50, 60));
  }
}

TEST_F(UiSprites, StylesPickStripScaleAndComma) {
  // Score digits at 0.65 use the score comma.
  bz::Sprite* score = uiNumSpriteGet(1234, 0, 0, 0, UI_NUM_SCORE_65, UI_NUM_DRAW_LEFT, true, 0, false);
  std::vector<bz::Node*> glyphs = childrenOf(score);
  ASSERT_EQ(glyphs.size(), 5u);
  EXPECT_TRUE(shows(glyphs[0], UI_SCORE_DIGIT_0 + 1));
  // Score and plain commas have the same rectangle in their strips, so it is the texture that
  // proves the right one was chosen.
  EXPECT_TRUE(shows(glyphs[1], UI_SCORE_COMMA));
  EXPECT_FLOAT_EQ(glyphs[0]->getScale(), 0.65f);
  EXPECT_FLOAT_EQ(glyphs[1]->getPositionX(), 29 * 0.65f);
  // The padding of 6 is not scaled: 75.4 for four digits, 7.15 for the comma and 6 make 88.55.
  EXPECT_FLOAT_EQ(score->getContentSize().width, 4 * 29 * 0.65f + 11 * 0.65f + 6);
  EXPECT_FLOAT_EQ(score->getContentSize().height, 35 * 0.65f);

  // Combo digits with the multiplier sign in front.
  bz::Sprite* combo = uiNumSpriteGet(12, -1, 0, 0, UI_NUM_COMBO, UI_NUM_DRAW_LEFT, false, 1, false);
  glyphs = childrenOf(combo);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_TRUE(shows(glyphs[0], UI_COMBO_TIMES));
  EXPECT_TRUE(shows(glyphs[1], UI_COMBO_DIGIT_0 + 1));
  EXPECT_TRUE(shows(glyphs[2], UI_COMBO_DIGIT_0 + 2));
  // The sign is 23 wide and the gap -1, so the first digit stands at 22. The combo 1 is only 22
  // wide, which puts the 2 at 22 + 22 - 1 = 43.
  EXPECT_FLOAT_EQ(glyphs[1]->getPositionX(), 22);
  EXPECT_FLOAT_EQ(glyphs[2]->getPositionX(), 43);
}

// The container keeps its anchor at (0, 0), so alignment works by moving it from the requested x
// of 100: right gives 100 - 99 = 1, center 100 - 49.5 = 50.5.
TEST_F(UiSprites, AlignmentPlacesTheContainer) {
  struct Case {
    uiNumDrawType align;
    float x;
    // Centering also changes the vertical anchor of the glyphs, from 1 to 0.5; the other
    // alignments leave it at 1.
    bz::Vec2 glyphAnchor;
  };
  // 999 with grouping: 3 * 29 + 12 = 99 wide.
  const Case cases[] = {
      {UI_NUM_DRAW_LEFT, 100, {0, 1}},
      {UI_NUM_DRAW_RIGHT, 1, {0, 1}},
      {UI_NUM_DRAW_CENTER, 50.5f, {0, 0.5f}},
      {static_cast<uiNumDrawType>(7), 0, {0, 1}},
  };
  for (const Case& c : cases) {
    bz::Sprite* box = uiNumSpriteGet(999, 0, 100, 40, UI_NUM_PLAIN, c.align, true, 0, false);
    EXPECT_FLOAT_EQ(box->getPositionX(), c.x) << "alignment " << c.align;
    // An alignment outside the enum places nothing: both coordinates stay 0, not just x.
    EXPECT_FLOAT_EQ(box->getPositionY(), c.align == 7 ? 0.f : 40.f) << "alignment " << c.align;
    EXPECT_EQ(box->getAnchorPoint(), bz::Vec2(0, 0));
    EXPECT_EQ(childrenOf(box)[0]->getAnchorPoint(), c.glyphAnchor);
  }
}

TEST_F(UiSprites, ShadowsGoBehindDigitsButNotTheScoreComma) {
  bz::Sprite* box = uiNumSpriteGet(5000, 0, 0, 0, UI_NUM_SCORE, UI_NUM_DRAW_LEFT, true, 0, true);
  const std::vector<bz::Node*> glyphs = childrenOf(box);
  ASSERT_EQ(glyphs.size(), 5u);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // A shadow is a child of its own digit, not of the container, so the container's child count
    // stays that of the glyphs.
    const std::vector<bz::Node*> under = childrenOf(glyphs[i]);
    // In 5,000 the comma is the second glyph.
    if (i == 1) {
      EXPECT_TRUE(under.empty()) << "the comma has no shadow";
      continue;
    }
    ASSERT_EQ(under.size(), 1u) << "glyph " << i;
    // The digits here are score digits, yet the shadow picture is the combo one.
    EXPECT_EQ(dynamic_cast<bz::Sprite*>(under[0])->getTexture(), texture("num_combo_shadow.png"));
    EXPECT_EQ(under[0]->getZOrder(), -1);
    EXPECT_EQ(under[0]->getAnchorPoint(), bz::Vec2(0, 1));
    EXPECT_EQ(under[0]->getPosition(), bz::Vec2(0, 7));
  }
}

TEST_F(UiSprites, ShortBuilderUsesItsOwnStylesAndWholeWidths) {
  struct Case {
    uiNumType style;
    int firstDigit;
    float scale;
    bz::Color3B tint;
  };
  // The same style value can mean something else to the three-argument builder than to the long
  // one, so each style's strip, scale and tint are listed separately here.
  const Case cases[] = {
      {UI_NUM_SCORE, UI_SCORE_DIGIT_0, 1.0f, bz::Color3B::white()},
      {UI_NUM_SCORE_75, UI_SCORE_DIGIT_0, 0.75f, bz::Color3B::white()},
      {UI_NUM_SCORE_65, UI_NUM_DIGIT_0, 1.0f, bz::Color3B::white()},  // not 0.65 here
      {UI_NUM_PLAIN_75, UI_NUM_DIGIT_0, 0.75f, bz::Color3B::white()},
      {UI_NUM_COMBO, UI_COMBO_DIGIT_0, 1.0f, bz::Color3B::white()},
      {UI_NUM_PLAIN_BROWN, UI_NUM_DIGIT_0, 0.5f, {37, 20, 0}},
      {UI_NUM_PLAIN_NAVY, UI_NUM_DIGIT_0, 0.5f, {0, 39, 76}},
      {UI_NUM_PLAIN_HALF, UI_NUM_DIGIT_0, 0.5f, bz::Color3B::white()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    bz::Sprite* box = uiNumSpriteGet(305, 1, c.style);
    EXPECT_EQ(box->getTag(), 305);
    const std::vector<bz::Node*> glyphs = childrenOf(box);
    ASSERT_EQ(glyphs.size(), 3u);
    // The zero in the middle shows that inner zeros are kept as glyphs.
    const int digits[] = {3, 0, 5};
    float x = 0;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(shows(glyphs[i], c.firstDigit + digits[i])) << "glyph " << i;
      EXPECT_FLOAT_EQ(glyphs[i]->getScale(), c.scale);
      EXPECT_EQ(glyphs[i]->getColor(), c.tint);
      // Glyphs are anchored at their centers here, unlike in the long builder, so x is a center
      // and the first one lies at 0.
      EXPECT_EQ(glyphs[i]->getAnchorPoint(), bz::Vec2(0.5f, 0.5f));
      EXPECT_FLOAT_EQ(glyphs[i]->getPositionX(), x);
      // Only the scaled width is cut to a whole number, before the gap is added: a plain digit at
      // 0.5 is 14.5 wide and steps by 14 + 1, so the glyphs stand at 0, 15 and 30.
      x += 1 + static_cast<int>(uiRectGet(c.firstDigit + digits[i]).size.width * c.scale);
    }
    // After the loop x includes the gap behind the last digit, and so does the width: 45 in that
    // example.
    EXPECT_FLOAT_EQ(box->getContentSize().width, x);
    // The height is not cut to a whole number: 35 * 0.75 stays 26.25.
    EXPECT_FLOAT_EQ(box->getContentSize().height, uiRectGet(c.firstDigit + 5).size.height * c.scale);
  }
  // 0.75 of a 29-wide digit is 21.75: the running x steps by 21 + gap.
  const std::vector<bz::Node*> truncated = childrenOf(uiNumSpriteGet(111, 0, UI_NUM_PLAIN_75));
  EXPECT_FLOAT_EQ(truncated[1]->getPositionX(), 21);
  EXPECT_FLOAT_EQ(truncated[2]->getPositionX(), 42);
  // Zero still needs one glyph; a loop that stops when the value reaches 0 would draw nothing.
  EXPECT_EQ(childrenOf(uiNumSpriteGet(0, 3, UI_NUM_PLAIN)).size(), 1u);
}

TEST_F(UiSprites, SingleDigitIsTheLastDigit) {
  struct Case {
    int value;
    // Held as a plain int so that 12, which has no named style here, can be passed through the
    // cast.
    int style;
    int uiId;
  };
  const Case cases[] = {
      {1234, UI_NUM_PLAIN_NAVY, UI_NUM_DIGIT_0 + 4},
      {0, UI_NUM_SCORE, UI_SCORE_DIGIT_0},
      {-7, UI_NUM_PLAIN, UI_NUM_DIGIT_0 + 7},
      {19, UI_NUM_COMBO, UI_COMBO_DIGIT_0 + 9},
      {6, 12, UI_NUM_DIGIT_0 + 6},  // styles above 9 use the plain digits
  };
  for (const Case& c : cases) {
    // The second argument has no bearing on which picture is chosen, so an arbitrary 99 is passed.
    bz::Sprite* glyph = uiNoSpriteGet(c.value, 99, static_cast<uiNumType>(c.style));
    EXPECT_TRUE(shows(glyph, c.uiId)) << c.value;
  }
  bz::Sprite* navy = uiNoSpriteGet(3, 0, UI_NUM_PLAIN_NAVY);
  EXPECT_FLOAT_EQ(navy->getScale(), 0.5f);
  EXPECT_EQ(navy->getColor(), bz::Color3B(0, 39, 76));
}

TEST_F(UiSprites, ButtonLockReachesThreeLevelsOfMenus) {
  bz::Node* root = bz::Node::create();
  bz::Node* child = bz::Node::create();
  bz::Node* grandchild = bz::Node::create();
  bz::Node* deeper = bz::Node::create();
  root->addChild(child);
  child->addChild(grandchild);
  grandchild->addChild(deeper);
  bz::Menu* menus[4];
  // Each holder is the parent of the next, and the menu at index n hangs directly under holder n,
  // so the index is the depth below the root.
  bz::Node* holders[4] = {root, child, grandchild, deeper};
  for (int level = 0; level < 4; ++level) {
    menus[level] = bz::Menu::create();
    holders[level]->addChild(menus[level], 0, UI_LOCKABLE_MENU_TAG);
  }
  bz::Menu* otherTag = bz::Menu::create();
  child->addChild(otherTag, 0, 7);
  // It shares its parent and tag with a real menu, so the tag alone cannot decide what gets
  // locked; the node's type counts too.
  child->addChild(bz::Node::create(), 0, UI_LOCKABLE_MENU_TAG);  // a tagged plain node is ignored

  setButtonEnable(root, false);
  EXPECT_FALSE(menus[0]->isEnabled());
  EXPECT_FALSE(menus[1]->isEnabled());
  EXPECT_FALSE(menus[2]->isEnabled());
  EXPECT_TRUE(menus[3]->isEnabled()) << "a great-grandchild's menu is out of reach";
  EXPECT_TRUE(otherTag->isEnabled());

  setButtonEnable(root, true);
  // The fourth menu is left out because the lock did not change it.
  for (int level = 0; level < 3; ++level) EXPECT_TRUE(menus[level]->isEnabled());

  // A null root and a root without children must simply return; reaching the end of the test is
  // the check.
  setButtonEnable(nullptr, false);
  setButtonEnable(bz::Node::create(), false);
}

}  // namespace
