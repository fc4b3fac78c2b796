#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"

namespace bz {
namespace {

TextStyle style(float size, Size box = Size(), TextHAlignment h = TextHAlignment::Left,
                TextVAlignment v = TextVAlignment::Top) {
  TextStyle s;
  s.fontName = "Arial Rounded MT Bold";
  s.fontSize = size;
  s.dimensions = box;
  s.hAlign = h;
  s.vAlign = v;
  return s;
}

// Centre of the drawn alpha, in pixels from the top-left corner.
Vec2 inkCentre(const Image& img) {
  double sx = 0, sy = 0, total = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      double a = img.rgba()[(static_cast<size_t>(y) * img.width() + x) * 4 + 3];
      sx += a * x, sy += a * y, total += a;
    }
  }
  return total > 0 ? Vec2(float(sx / total), float(sy / total)) : Vec2(-1, -1);
}

TEST(Font, TheGameFontAndTheCjkFallbackAreDebianFonts) {
  std::string error;
  std::string main = Font::fileForFontName("Arial Rounded MT Bold", &error);
  EXPECT_NE(main.find("DejaVuSans-Bold"), std::string::npos) << error;
  EXPECT_TRUE(FileUtils::isFileExist(main));
  std::string cjk = Font::fallbackFile(&error);
  EXPECT_NE(cjk.find("wqy-microhei"), std::string::npos) << error;
  // A font file the assets lack still draws, with the shipped face.
  EXPECT_EQ(Font::fileForFontName("fonts/missing.ttf", &error), main);
  EXPECT_NE(error.find("missing.ttf"), std::string::npos);
}

TEST(Font, MeasureScalesWithSizeAndBreaksAndWrapsLines) {
  Size one = Font::measure("Score 123", style(20));
  Size twice = Font::measure("Score 123", style(40));
  EXPECT_GT(one.width, 40);
  EXPECT_NEAR(twice.width, 2 * one.width, one.width * 0.05);
  EXPECT_NEAR(twice.height, 2 * one.height, one.height * 0.1);

  Size two = Font::measure("Score\n123", style(20));
  EXPECT_NEAR(two.height, 2 * one.height, 0.5);
  EXPECT_LT(two.width, one.width);
  EXPECT_EQ(Font::measure("", style(20)), Size());

  // Wrapping at spaces inside a box width; a word wider than the box is cut.
  Size wrapped = Font::measure("Connect the same blocks by swiping", style(20, Size(120, 0)));
  EXPECT_LE(wrapped.width, 120);
  EXPECT_GE(wrapped.height, 3 * one.height - 0.5);
  Size cut = Font::measure("Supercalifragilistic", style(20, Size(60, 0)));
  EXPECT_LE(cut.width, 60);
  EXPECT_GE(cut.height, 2 * one.height - 0.5);
  // Korean wraps between characters, without spaces.
  Size korean = Font::measure("같은블록을연결하세요", style(20, Size(70, 0)));
  EXPECT_LE(korean.width, 70);
  EXPECT_GE(korean.height, 2 * one.height - 0.5);
}

TEST(Font, CjkTextIsDrawnWithRealGlyphs) {
  // Missing glyphs would all draw the same empty box; real ones differ from each other.
  const char* pairs[][2] = {{"한", "국"}, {"日", "本"}, {"中", "文"}};
  for (auto& p : pairs) {
    SCOPED_TRACE(p[0]);
    Image a, b;
    ASSERT_TRUE(Font::rasterize(p[0], style(24), Size(), 1, a));
    ASSERT_TRUE(Font::rasterize(p[1], style(24), Size(), 1, b));
    EXPECT_EQ(a.width(), b.width());
    EXPECT_NE(a.rgba(), b.rgba());
  }
}

TEST(Font, RasterFillsTheBoxAtContentScaleAndAligns) {
  Image img;
  ASSERT_TRUE(Font::rasterize("Hi", style(20, Size(100, 40)), Size(100, 40), 2, img));
  EXPECT_EQ(img.width(), 200);
  EXPECT_EQ(img.height(), 80);
  EXPECT_EQ(img.rgba()[0], 255);  // white glyphs; colour comes from the label's tint
  EXPECT_GT(inkCentre(img).x, 0);

  struct Case {
    TextHAlignment h;
    TextVAlignment v;
  };
  const Case cases[] = {{TextHAlignment::Left, TextVAlignment::Top},
                        {TextHAlignment::Center, TextVAlignment::Center},
                        {TextHAlignment::Right, TextVAlignment::Bottom}};
  std::vector<Vec2> centres;
  for (const Case& c : cases) {
    Image box;
    ASSERT_TRUE(Font::rasterize("i", style(16, Size(120, 60), c.h, c.v), Size(120, 60), 1, box));
    centres.push_back(inkCentre(box));
  }
  EXPECT_LT(centres[0].x, 20);
  EXPECT_NEAR(centres[1].x, 60, 4);
  EXPECT_GT(centres[2].x, 100);
  EXPECT_LT(centres[0].y, 20);
  EXPECT_NEAR(centres[1].y, 30, 6);
  EXPECT_GT(centres[2].y, 40);

  // The text's own size without a box; nothing for bad sizes or a box past the image cap.
  Image own;
  ASSERT_TRUE(Font::rasterize("Hi", style(20), Size(), 1, own));
  Size measured = Font::measure("Hi", style(20));
  EXPECT_EQ(own.width(), static_cast<int>(std::ceil(measured.width)));
  EXPECT_FALSE(Font::rasterize("Hi", style(0), Size(), 1, own));
  EXPECT_FALSE(Font::rasterize("Hi", style(20), Size(3000, 10), 2, own));
  EXPECT_FALSE(Font::rasterize("", style(20), Size(), 1, own));
  // Invalid UTF-8 still draws (as replacement characters), and never crashes.
  EXPECT_TRUE(Font::rasterize("bad \xFF\xC0 bytes", style(20), Size(), 1, own));
}

}  // namespace
}  // namespace bz
