// UI id table: the rectangles the code relies on, the soundness of the sheet layout, file names
// by language, digit counts and the millisecond clock.
#include <unistd.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "src/ui/base/Text.h"
#include "src/ui/sprites/UiArtwork.h"
#include "src/ui/sprites/UiTables.h"

namespace {

// Checks the UI lookup tables against fixed values and against each other: rectangles by id, sheet
// files by id and language, and the artwork tables that must describe the same regions. It also
// covers two small helpers, the digit count and the millisecond clock. Raw table entries and
// looked-up rectangles are kept apart, because a lookup halves those of the language sheets. The
// file name tests set the language in the shared settings and the clock tests replace the shared
// wall clock, so their fixtures clear that state after each test.
void expectRect(const bz::Rect& r, float x, float y, float w, float h, const std::string& what) {
  EXPECT_EQ(r, bz::Rect(x, y, w, h)) << what << ": got (" << r.origin.x << ", " << r.origin.y << ", " << r.size.width
                                     << ", " << r.size.height << ")";
}

TEST(UiRectTable, DigitStripsSitInFixedCells) {
  // A digit's cell is found by multiplication alone, so digit 7 must start at 29 * 7 = 203. The
  // narrow combo 1 does not shift its neighbors: combo 2 still starts at 46.
  for (int d = 0; d <= 9; ++d) {
    const std::string digit = "digit " + std::to_string(d);
    expectRect(uiRectGet(UI_SCORE_DIGIT_0 + d), 29.f * d, 0, 29, 35, "score " + digit);
    expectRect(uiRectGet(UI_NUM_DIGIT_0 + d), 29.f * d, 0, 29, 35, "plain " + digit);
    // Combo cells are 23 wide, except the narrow 1.
    expectRect(uiRectGet(UI_COMBO_DIGIT_0 + d), 23.f * d, 0, d == 1 ? 22.f : 23.f, 28, "combo " + digit);
  }
  expectRect(uiRectGet(UI_SCORE_COMMA), 300, 0, 11, 35, "score comma");
  // Equal to the score comma on purpose: the two strips are separate sheets with the same layout.
  expectRect(uiRectGet(UI_NUM_COMMA), 300, 0, 11, 35, "plain comma");
  expectRect(uiRectGet(UI_NUM_COLON), 327, 0, 13, 35, "colon");
  // The sign takes the eleventh combo cell, 23 * 10 = 230, right behind the 9.
  expectRect(uiRectGet(UI_COMBO_TIMES), 230, 0, 23, 28, "multiplier sign");
  for (int k = 0; k < 7; ++k) {
    expectRect(uiRectGet(UI_STAR_1 + k), 14.f * k, 0, 14, 14, "star " + std::to_string(k));
  }
  expectRect(uiRectGet(UI_BONUS_BANNER), 0, 0, 281, 107, "bonus banner");
}

TEST(UiRectTable, LanguageSheetRectanglesAreHalvedOnLookup) {
  // The list holds the stored values and the lookup returns half of each: 186 by 24 becomes 93 by
  // 12.
  expectRect(uiRectList[UI_ADDFRIENDS_CAPTION], 2, 2, 186, 24, "stored 79");
  expectRect(uiRectGet(UI_ADDFRIENDS_CAPTION), 1, 1, 93, 12, "looked-up 79");
  // The last language id is halved too; the star frames before the sheets are not.
  const bz::Rect& last = uiRectList[UI_LAST_LANGUAGE_ID];
  // Id 229 ends the halved range, so a bound that is one too low would show here.
  expectRect(uiRectGet(UI_LAST_LANGUAGE_ID), last.origin.x / 2, last.origin.y / 2, last.size.width / 2,
             last.size.height / 2, "looked-up 229");
  // The star frames lie below the language sheets, which begin at 78, and come back unchanged.
  EXPECT_EQ(uiRectGet(UI_STAR_7), uiRectList[UI_STAR_7]);
}

TEST(UiRectTable, EmptyAndOutOfRangeIds) {
  // 43, 58, 70 and 78 open the id ranges of their sheets: they have a file name but no rectangle.
  // INT_MIN makes sure a negative id is rejected before it is used as an index.
  for (int id : {0, 43, 58, 70, 78, 230, 231, 238, 244, 246, -1, 247, INT_MIN}) {
    EXPECT_EQ(uiRectGet(id), bz::Rect()) << "id " << id;
  }
  // Everything else up to 229 is a picture of some size, the unused ids 22..31 included.
  for (int id = 1; id <= UI_LAST_LANGUAGE_ID; ++id) {
    if (id == 43 || id == 58 || id == 70 || id == 78) continue;
    // The product is zero as soon as either side is, so one check covers width and height.
    EXPECT_GT(uiRectGet(id).size.width * uiRectGet(id).size.height, 0) << "id " << id;
  }
}

TEST(UiRectTable, RectForUIKeepsItsValues) {
  // Negative and fractional values must pass through without rounding, clamping or halving.
  expectRect(RectForUI(1.5f, -2, 300, 0.25f), 1.5f, -2, 300, 0.25f, "RectForUI");
}

// The layout every sheet must keep: pictures inside their sheet, none laid over another. The
// artwork-only regions (cut by play effects) take part, so no UI picture covers them.
TEST(UiSheetLayout, RegionsStayInsideTheirSheetAndNeverOverlap) {
  // Keyed by std::string so that names are compared by their text; char pointers would be compared
  // by address.
  std::map<std::string, const UiArtSheet*> sheets;
  for (size_t i = 0; i < uiArtSheetCount; ++i) sheets[uiArtSheetList[i].sheet] = &uiArtSheetList[i];

  std::map<std::string, std::vector<const UiArtRegion*>> bySheet;
  for (size_t i = 0; i < uiArtRegionCount; ++i) {
    const UiArtRegion& r = uiArtRegionList[i];
    // An empty region covers nothing, so it can neither leave its sheet nor overlap, and its sheet
    // name is not looked up.
    if (r.width == 0 || r.height == 0) continue;
    // Grouped before the "-" test below, so regions of "-" are still compared with each other
    // although they have no sheet size to stay inside.
    bySheet[r.sheet].push_back(&r);
    if (std::strcmp(r.sheet, "-") == 0) continue;
    auto found = sheets.find(r.sheet);
    // Must stop the test, because the size checks dereference the entry found.
    ASSERT_NE(found, sheets.end()) << r.name << " names an unlisted sheet " << r.sheet;
    EXPECT_GE(r.x, 0) << r.name;
    EXPECT_GE(r.y, 0) << r.name;
    // Regions are stored in units and sheet sizes in pixels. At 2 pixels per unit, x 100 and width
    // 50 reach pixel 300; ending exactly on the sheet's edge is allowed.
    const int scale = found->second->pixelsPerUnit;
    EXPECT_LE((r.x + r.width) * scale, found->second->width) << r.name << " leaves " << r.sheet;
    EXPECT_LE((r.y + r.height) * scale, found->second->height) << r.name << " leaves " << r.sheet;
  }
  for (const auto& [sheet, regions] : bySheet) {
    for (size_t a = 0; a < regions.size(); ++a) {
      // Starting at a + 1 compares each pair once and no region with itself.
      for (size_t b = a + 1; b < regions.size(); ++b) {
        const UiArtRegion& p = *regions[a];
        const UiArtRegion& q = *regions[b];
        // Two regions are apart when one ends at or before the start of the other on either axis.
        // Touching is fine: a cell from 0 to 29 and the next from 29 to 58 do not overlap.
        const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                           q.y + q.height <= p.y;
        EXPECT_TRUE(apart) << p.name << " and " << q.name << " overlap on " << sheet;
      }
    }
  }
  // The regions table mirrors the rectangle table id for id.
  for (size_t i = 0; i < uiArtRegionCount; ++i) {
    const UiArtRegion& r = uiArtRegionList[i];
    // Artwork-only regions have no UI id, and a negative one would index in front of the rectangle
    // list.
    if (r.uiId < 0) continue;
    // Compared with the stored list, not with the lookup, which would halve the language sheets.
    EXPECT_EQ(uiRectList[r.uiId], bz::Rect(r.x, r.y, r.width, r.height)) << r.name;
  }
}

class UiFileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    bz::FileUtils::shared().setWritablePath(::testing::TempDir() + "ui_tables_test_" + std::to_string(::getpid()) +
                                            "/");
    bz::Settings::shared().clear();
    setLanguage(1);
  }
  void TearDown() override { bz::Settings::shared().clear(); }
  static void setLanguage(int language) { bz::Settings::shared().setIntegerForKey("language", language + 1); }
};

TEST_F(UiFileNames, FixedSheetsByIdRange) {
  struct Case {
    int first, last;
    const char* file;  // nullptr: no sheet
  };
  // Both ends of a range are included. Ids 78..229 and 239..243 are absent because their names
  // depend on a language; they have tests of their own.
  const Case cases[] = {
      {0, 0, nullptr},
      {1, 10, "character_01.png"},
      {11, 18, "ui_obj_01.png"},
      {19, 21, "bomb_01.png"},
      {22, 25, nullptr},
      {26, 26, "eft_000.png"},
      {27, 31, nullptr},
      {32, 42, "num_score.png"},
      {43, 57, "num.png"},
      {58, 69, "num_combo.png"},
      {70, 77, "bg_star.png"},
      {230, 230, nullptr},
      {231, 231, "time_bar_blue.png"},
      {235, 235, "num_combo_shadow.png"},
      {238, 238, "coin_icon.png"},
      {244, 244, "andtitle_01.png"},
      {245, 245, "coin_plus_.png"},
      {246, 246, "heart_timer_plus_.png"},
      {-5, -1, nullptr},
      {247, 300, nullptr},
  };
  for (const Case& c : cases) {
    for (int id = c.first; id <= c.last; ++id) {
      // The lowest language, English and the highest must all give the same file for these ids.
      for (int language : {0, 1, 7}) {
        const char* got = uiFileNameGet(id, language);
        if (c.file == nullptr) {
          EXPECT_EQ(got, nullptr) << "id " << id;
        } else {
          ASSERT_NE(got, nullptr) << "id " << id;
          EXPECT_STREQ(got, c.file) << "id " << id;
        }
      }
    }
  }
}

TEST_F(UiFileNames, LanguageSheetsFollowTheGivenLanguage) {
  struct Case {
    // `text` is the row of the text table that holds the sheet's file name, one cell per language.
    int first, last, text;
    const char* english;
  };
  const Case cases[] = {
      {78, 99, 3, "ui_ranking_01_en.png"},     {100, 113, 4, "ui_ranking_02_en.png"},
      {114, 151, 5, "ui_shop_result_en.png"},  {152, 184, 6, "ui_shop_social_en.png"},
      {185, 229, 7, "ui_option_inapp_en.png"},
  };
  setLanguage(2);  // the current language must not matter for these
  for (const Case& c : cases) {
    // Both ends of each range are tried, where a bound that is off by one would pick the
    // neighboring sheet.
    for (int id : {c.first, c.last}) {
      // The literal pins the English name; the loop below only shows that the lookup and the text
      // table agree.
      EXPECT_STREQ(uiFileNameGet(id, 1), c.english) << "id " << id;
      for (int language = 0; language < 8; ++language) {
        EXPECT_STREQ(uiFileNameGet(id, language), getText(c.text, language)) << "id " << id;
      }
      EXPECT_STRNE(uiFileNameGet(id, 0), uiFileNameGet(id, 1)) << "id " << id;
      // The text table cannot take a bad language; we fall back to English.
      EXPECT_STREQ(uiFileNameGet(id, 8), c.english) << "id " << id;
      EXPECT_STREQ(uiFileNameGet(id, -1), c.english) << "id " << id;
    }
  }
}

TEST_F(UiFileNames, CodedNamesCarryTheCurrentLanguageInOneSharedBuffer) {
  setLanguage(2);  // "jp"
  // The argument asks for language 1, yet the name carries "jp": coded names use the current
  // setting and ignore the argument.
  const char* first = uiFileNameGet(239, 1);
  EXPECT_STREQ(first, "wobbletmax_jp.png");
  EXPECT_STREQ(uiFileNameGet(240, 0), "overtaken_jp.png");
  EXPECT_STREQ(uiFileNameGet(241, 0), "tournament_jp.png");
  EXPECT_STREQ(uiFileNameGet(242, 0), "remove_ads_jp.png");
  setLanguage(3);
  const char* last = uiFileNameGet(243, 0);
  EXPECT_STREQ(last, "txt_removead_de.png");
  // Compares the pointers, not the text. A later call overwrites the earlier name, so `first` now
  // reads as the "de" name too, and a caller must use or copy a name before asking for the next.
  EXPECT_EQ(first, last);
}

// Zero counts as one digit. INT_MIN has 10 digits, but its magnitude 2147483648 does not fit an
// int, so it cannot simply be negated before counting.
TEST(NumDigits, CountsTheMagnitudesDigits) {
  const std::pair<int, int> cases[] = {{0, 1},   {7, 1},  {9, 1},        {10, 2},       {999, 3},    {1000, 4},
                                       {-45, 2}, {-9, 1}, {INT_MAX, 10}, {INT_MIN, 10}, {1234567, 7}};
  for (const auto& [value, digits] : cases) EXPECT_EQ(numDigits(value), digits) << value;
}

class MillisecondClock : public ::testing::Test {
 protected:
  // The wall clock set by a test is shared, so without this later tests would keep reading a fixed
  // time.
  void TearDown() override { bz::clearWallClock(); }
};

TEST_F(MillisecondClock, WrapsLikeThirtyTwoBitSignedArithmetic) {
  // Widened before the shift, because 1 << 31 does not fit a signed 32-bit int.
  const int64_t two31 = int64_t(1) << 31;
  const int64_t two32 = int64_t(1) << 32;
  // From 2^31 on, the result is the reading minus a multiple of 2^32. For the last case that is
  // 396 * 4294967296 = 1700807049216, which leaves -807049093.
  const std::pair<int64_t, int64_t> cases[] = {
      {0, 0},          {499, 499},     {two31 - 1, two31 - 1},      {two31, -two31}, {two31 + 1, -two31 + 1},
      {two32 - 1, -1}, {two32 + 5, 5}, {1700000000123, -807049093},  // an ordinary present-day clock reading
  };
  for (const auto& [wall, expected] : cases) {
    bz::setWallClock(wall);
    EXPECT_EQ(millisecondNow(), expected) << "wall clock " << wall;
  }
}

TEST_F(MillisecondClock, AdvancesWithTheWallClock) {
  bz::setWallClock(1700000000123);
  const int64_t before = millisecondNow();
  bz::advanceWallClock(250);
  // A 64-bit difference is the elapsed time only while no wrap lies between the readings. From
  // 2^31 - 1 to 2^31 it would be 1 - 2^32 instead of 1.
  EXPECT_EQ(millisecondNow() - before, 250);
}

}  // namespace
