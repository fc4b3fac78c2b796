// NumberSprite: digit and separator cells, their places by alignment, and the one-second count-up
// driven by the frame loop.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/ui/sprites/NumberSprite.h"

namespace {

// Reads a NumberSprite back from what it draws: glyphsOf turns the texture cell of each child
// sprite into a digit or separator with its x, and shape joins these into text to compare. The
// layout tests check those glyphs right after create. The count-up tests need the sprite in a
// running scene, because its value moves only as the engine steps frames.
constexpr int kSeparator = -1;

struct Glyph {
  int digit;  // kSeparator for a separator
  float x;
};

class NumberSpriteTest : public ::testing::Test {
 protected:
  bz::HeadlessFixture engine;  // 60 frames a second

  // The glyphs left to right, read back from the cells the sprites show.
  static std::vector<Glyph> glyphsOf(const NumberSprite* number) {
    std::vector<Glyph> out;
    const int w = number->digitWidth;
    for (bz::Node* node : number->getChildren()) {
      auto* sprite = dynamic_cast<bz::Sprite*>(node);
      if (!sprite) continue;
      const bz::Rect& cell = sprite->getTextureRect();
      EXPECT_EQ(cell.size, bz::Size(static_cast<float>(w), static_cast<float>(number->digitHeight)));
      const int cellX = static_cast<int>(cell.origin.x);
      // For digits 29 wide the separator cell starts at 299. Plain division would make that 10,
      // which is no digit, so the separator is tested for first.
      const int digit = cellX == 10 * w + 9 ? kSeparator : cellX / w;
      if (digit != kSeparator) {
        // A digit's cell must start on a whole multiple of the width, or the sprite would show
        // parts of two digits.
        EXPECT_EQ(cellX % w, 0) << "cell at " << cellX;
      }
      out.push_back({digit, sprite->getPositionX()});
    }
    return out;
  }

  static std::string shape(const std::vector<Glyph>& glyphs) {
    std::string s;
    // Positions are ignored here, so the text depends on the order of the children alone.
    for (const Glyph& g : glyphs) s += g.digit == kSeparator ? ',' : static_cast<char>('0' + g.digit);
    return s;
  }
};

TEST_F(NumberSpriteTest, SeparatorsEveryThreeDigitsFromTheRight) {
  struct Case {
    int value;
    bool separators;
    const char* shape;
  };
  // The last two values are drawn by magnitude. That of INT_MIN, 2147483648, does not fit an int,
  // so negating the value as an int would overflow.
  const Case cases[] = {
      {1234567, true, "1,234,567"},
      {123456, true, "123,456"},
      {123, true, "123"},
      {1000, true, "1,000"},
      {0, true, "0"},
      {1234567, false, "1234567"},
      {-4500, true, "4,500"},  // the strips have no minus sign
      {INT_MIN, true, "2,147,483,648"},
  };
  for (const Case& c : cases) {
    NumberSprite* number =
        NumberSprite::create(c.value, NumberSprite::kPlain, NumberSprite::kLeft, bz::Color3B::white(), c.separators);
    EXPECT_EQ(shape(glyphsOf(number)), c.shape) << c.value;
    // The sign is lost only in the picture; shownValue keeps the number as given.
    EXPECT_EQ(number->shownValue, c.value);
  }
}

TEST_F(NumberSpriteTest, DigitsStepByWidthLessTwoAndLeaveRoomForSeparators) {
  // Plain digits are 29 wide: a step of 27, 9 more after each separator; centres from 13.
  NumberSprite* left = NumberSprite::create(1234567, 2, 0, bz::Color3B::white(), true);
  const std::vector<Glyph> glyphs = glyphsOf(left);
  const float xs[] = {13, 40, 49, 76, 103, 130, 140, 167, 194};
  ASSERT_EQ(glyphs.size(), 9u);
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_FLOAT_EQ(glyphs[i].x, xs[i]) << "glyph " << i;
  // Seven steps of 27 make 189, and two separator gaps of 9 bring it to 207.
  EXPECT_EQ(NumberSprite::totalWidth(7, 29), 207);

  struct Case {
    int value;
    int align;
    bool separators;
    float firstX;
  };
  // Right alignment moves the first centre left by the whole width and centring by half of it,
  // where 207 / 2 is cut to 103. Six digits are 6 * 27 + 9 = 171 wide, three are 81.
  const Case cases[] = {
      {1234567, NumberSprite::kCentre, true, 13 - 103},
      {1234567, NumberSprite::kRight, true, 13 - 207},
      {1234567, NumberSprite::kCentre, false, 13 - 103},  // the gaps count without separators too
      {123456, NumberSprite::kRight, true, 13 - 171},
      {123, NumberSprite::kRight, true, 13 - 81},
      {5, 9, true, 13},  // an unknown alignment is left
  };
  for (const Case& c : cases) {
    NumberSprite* number = NumberSprite::create(c.value, 2, c.align, bz::Color3B::white(), c.separators);
    EXPECT_FLOAT_EQ(glyphsOf(number).front().x, c.firstX) << c.value << " align " << c.align;
  }

  // Score strip, combo strip and the small set have their own cells.
  NumberSprite* small = NumberSprite::create(1000, NumberSprite::kSmall, 0, bz::Color3B::white(), true);
  EXPECT_EQ(small->digitFile, "numset_01.png");
  EXPECT_EQ(shape(glyphsOf(small)), "1,000");
  // Glyph 2 is the first zero after the separator, and 5 is the centre of the first glyph in this
  // narrower set.
  EXPECT_FLOAT_EQ(glyphsOf(small)[2].x, 11 + 4 + 5);  // step 11, separator room 13 / 3 = 4
  EXPECT_EQ(NumberSprite::create(1, 0, 0, {}, false)->digitFile, "num_score.png");
  EXPECT_EQ(NumberSprite::create(1, 1, 0, {}, false)->digitWidth, 23);
}

TEST_F(NumberSpriteTest, EveryGlyphIsTinted) {
  const bz::Color3B grey(80, 80, 80);
  NumberSprite* number = NumberSprite::create(12345, 2, 1, grey, true);
  for (bz::Node* node : number->getChildren()) EXPECT_EQ(node->getColor(), grey);
  // Going from five digits and a separator to one digit must drop the old glyphs, and the new one
  // must take the colour given at creation.
  number->setNumber(7);
  ASSERT_EQ(number->getChildrenCount(), 1u);
  EXPECT_EQ(number->getChildren().front()->getColor(), grey);
}

TEST_F(NumberSpriteTest, CountUpFollowsFrameTimeAndEndsExactly) {
  struct Case {
    int from, to;
  };
  // The last range spans 4000000000, more than an int can hold, so the difference must be taken in
  // a wider type. The second case counts down.
  const Case cases[] = {{0, 1000}, {500, 100}, {0, 2000000000}, {-2000000000, 2000000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    bz::Scene* scene = bz::Scene::create();
    engine.run(scene);
    NumberSprite* number = NumberSprite::create(0, 2, 0, bz::Color3B::white(), true);
    scene->addChild(number);
    number->startCountAni(c.from, c.to);
    EXPECT_EQ(number->shownValue, c.from);

    int frames = 0;
    long long previous = c.from;
    const bool up = c.to >= c.from;
    // The limit of 200 frames turns a count that never ends into a failed check below instead of a
    // hang.
    while (number->isCounting() && frames < 200) {
      engine.step();
      ++frames;
      const long long shown = number->shownValue;
      EXPECT_TRUE(up ? shown >= previous : shown <= previous) << "frame " << frames;
      // Frame 30 is about half of the second, so reaching the target by then means that the count
      // ignores frame time.
      if (frames == 30) {
        EXPECT_NE(shown, c.to) << "finished early";
      }
      previous = shown;
    }
    // One second is 60 frames; the range leaves room for rounding of the frame time at either end.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    EXPECT_EQ(number->shownValue, c.to);
    // Stopped: further frames change nothing.
    engine.step(10);
    EXPECT_EQ(number->shownValue, c.to);
    EXPECT_FALSE(number->isCounting());
  }
}

// The number grows from one digit to four on the way, so both the separator and the shift for
// right alignment must be worked out anew as it counts.
TEST_F(NumberSpriteTest, CountUpToOneThousandDrawsTheSeparator) {
  bz::Scene* scene = bz::Scene::create();
  engine.run(scene);
  NumberSprite* number = NumberSprite::create(0, 0, NumberSprite::kRight, bz::Color3B::white(), true);
  scene->addChild(number);
  number->startCountAni(0, 1000);
  engine.step(30);
  ASSERT_LT(number->shownValue, 1000);
  // Below 1000 there is no separator, so the glyphs must match the bare decimal text of the value.
  EXPECT_EQ(shape(glyphsOf(number)), std::to_string(number->shownValue));
  engine.step(40);
  EXPECT_EQ(shape(glyphsOf(number)), "1,000");
  // The last digit lies three steps and one gap after the first centre, at 103. The whole is 4 *
  // 27 + 9 = 117 wide, which puts it at -14.
  EXPECT_FLOAT_EQ(glyphsOf(number).back().x, 3 * 27 + 9 + 13 - NumberSprite::totalWidth(4, 29));
}

}  // namespace
