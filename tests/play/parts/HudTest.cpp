// The heads-up layer and the background: clock digits and time bars, the score with its commas,
// the multiplier label, item icons by slot, the last-dash counter, the hurry warning, the pause
// button, the clouds that never leave a gap and the seeded stars.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "src/play/parts/Hud.h"
#include "src/play/parts/PlayBackground.h"
#include "src/ui/sprites/UiSprites.h"
#include "tests/play/parts/PlayPartsTestSupport.h"

namespace {

// Drives a bare Hud or PlayBackground through its setters and reads back the sprites it shows.
// Each test hangs the node on the fixture's layer, feeds it a clock, score, item set or switch,
// runs frames where something moves, then checks visibility, place and picture. The helpers turn
// rows of digit sprites into one number and compare a sprite's picture with a sheet rectangle. A
// Hud remembers what came before, such as a hurry switch already made or the score last drawn, so
// the order of calls within a test matters.
class HudTest : public PlayPartsTest {
 protected:
  Hud* makeHud(const HudSetup& setup = HudSetup()) {
    Hud* hud = Hud::create(setup);
    layer->addChild(hud, Hud::kZOrder);
    return hud;
  }
  // The visible tens digit (0 when none) and units digit; -1 when not exactly one is shown.
  static int shownTens(const Hud* hud) {
    // No visible tens digit is a valid reading of 0, as a clock of 9.9 leaves the place blank; two
    // visible at once give -1.
    int shown = 0, count = 0;
    for (int d = 1; d <= 6; ++d) {
      if (hud->clockTens(d)->isVisible()) shown = d, ++count;
    }
    return count <= 1 ? shown : -1;
  }
  static int shownUnits(const Hud* hud) {
    // Unlike the tens, a units digit must be lit even for 0, so none visible gives -1 just as two
    // do.
    int shown = -1, count = 0;
    for (int d = 0; d <= 9; ++d) {
      if (hud->clockUnits(d)->isVisible()) shown = d, ++count;
    }
    return count == 1 ? shown : -1;
  }
  static bool shows(const bz::Node* node, int uiId) {
    // A null node or one that is not a sprite fails the cast and counts as not showing the
    // picture. Only the rectangle within the sheet is compared.
    auto* sprite = dynamic_cast<const bz::Sprite*>(node);
    return sprite && sprite->getTextureRect() == uiRectGet(uiId);
  }
};

TEST_F(HudTest, ClockDigitsAndTimeBarFollowTheClock) {
  // NaN fails every ordered comparison, so a plain clamp can let it through. The row expects it to
  // draw like a clock at zero.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float clock;
    int tens, units, bar;
    float barScale;
  } cases[] = {
      {60, 6, 0, TIME_BAR_NORMAL, 1},          {59.99f, 5, 9, TIME_BAR_NORMAL, 59.99f / 60},
      {10, 1, 0, TIME_BAR_NORMAL, 10.f / 60},  {9.9f, 0, 9, TIME_BAR_HURRY, 9.9f / 60},
      {0.4f, 0, 0, TIME_BAR_HURRY, 0.4f / 60}, {-3, 0, 0, TIME_BAR_HURRY, 0},
      {nan, 0, 0, TIME_BAR_HURRY, 0},
  };
  // One Hud takes all the rows in order, so the rows under 10 s stand last. Exactly 10 keeps the
  // normal bar and 9.9 brings the hurry bar, so the limit itself is not hurry. Digits are cut, not
  // rounded: 59.99 reads 59.
  Hud* hud = makeHud();
  EXPECT_EQ(shownTens(hud), 6);  // 60 at start
  EXPECT_EQ(shownUnits(hud), 0);
  for (const auto& c : cases) {
    hud->labelSetting(c.clock, 0, false);
    EXPECT_EQ(shownTens(hud), c.tens) << c.clock;
    EXPECT_EQ(shownUnits(hud), c.units) << c.clock;
    EXPECT_EQ(hud->currentTimeBar(), c.bar) << c.clock;
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(hud->timeBarSprite(t)->isVisible(), t == c.bar) << c.clock;
      // All three bars carry the scale, clock / 60, even the hidden ones, so a switch of bar shows
      // the right length at once. A clock of -3 gives 0, not a mirrored bar.
      EXPECT_FLOAT_EQ(hud->timeBarSprite(t)->getScaleX(), c.barScale) << c.clock;
    }
  }
  // The bars grow from their lower-left corner at (7, 16).
  EXPECT_EQ(hud->timeBarSprite(TIME_BAR_NORMAL)->getPosition(), bz::Vec2(7, 16));
  EXPECT_EQ(hud->timeBarSprite(TIME_BAR_NORMAL)->getAnchorPoint(), bz::Vec2(0, 0));
  // The hurry switch happens once: a bar chosen later (bonus, normal) stays.
  hud->setTimeBar(TIME_BAR_NORMAL, 8);
  // 7 s is below the limit, but the 9.9 row has already used up the one switch.
  hud->labelSetting(7, 0, false);
  EXPECT_EQ(hud->currentTimeBar(), TIME_BAR_NORMAL);
}

// A tutorial game starts with the score off; the hurry bar waits only while the lesson is active,
// and comes once the game's own play runs below 10 s.
TEST_F(HudTest, ATutorialGameDrawsNoScoreAndGetsTheHurryBarAfterItsLesson) {
  HudSetup setup;
  setup.tutorialMode = true;
  Hud* hud = makeHud(setup);
  // The last argument says whether the lesson is active. With it true, 5 s leaves the normal bar
  // up.
  hud->labelSetting(5, 1234, true);
  EXPECT_EQ(hud->currentTimeBar(), TIME_BAR_NORMAL);
  for (int i = 0; i < Hud::kScoreDigits; ++i) EXPECT_FALSE(hud->scoreDigit(i)->isVisible());
  hud->setScoreDrawEnabled(true);
  // The same clock and score as before, so both changes come from the lesson ending and the score
  // being enabled. Digit 3 is the thousands digit of 1234, the leftmost one.
  hud->labelSetting(5, 1234, false);
  EXPECT_EQ(hud->currentTimeBar(), TIME_BAR_HURRY);
  EXPECT_TRUE(hud->scoreDigit(3)->isVisible());
}

TEST_F(HudTest, ScoreDigitsAndCommasStandWhereTheyShould) {
  const struct {
    int score;
    std::vector<float> digitX;  // right edges, rightmost digit first
    std::vector<float> commaX;
  } cases[] = {
      {0, {174}, {}},
      {999, {203, 174, 145}, {}},
      {1000, {220, 191, 162, 128}, {136}},
      {1234567, {266, 237, 208, 174, 145, 116, 82}, {182, 90}},
      {2147483647, {312, 283, 254, 220, 191, 162, 128, 99, 70, 36}, {228, 136, 44}},
      {-5, {174}, {}},  // a negative score draws as 0
  };
  // The rows share a Hud, so the last one goes from ten digits to one and shows that unused digits
  // and commas are hidden again. Digits step by 29, or 34 across a comma, and a comma stands 8
  // right of the edge of the digit before it: in 1000, 162 - 34 = 128 and 128 + 8 = 136. The row
  // stays centred on 159.5 at every length.
  Hud* hud = makeHud();
  for (const auto& c : cases) {
    hud->scoreSetDraw(c.score);
    long long v = c.score < 0 ? 0 : c.score;
    for (int i = 0; i < Hud::kScoreDigits; ++i) {
      bz::Sprite* digit = hud->scoreDigit(i);
      const bool used = i < static_cast<int>(c.digitX.size());
      // A mismatch here ends the test, and unused digits are skipped below, so digitX is never
      // read past its end.
      ASSERT_EQ(digit->isVisible(), used) << c.score << " digit " << i;
      if (!used) continue;
      EXPECT_FLOAT_EQ(digit->getPositionX(), c.digitX[i]) << c.score << " digit " << i;
      EXPECT_FLOAT_EQ(digit->getPositionY(), Hud::kScoreY);
      // The digit pictures run from id 32 for 0 to 41 for 9. Taking v % 10 and then dividing walks
      // the score from the right, in the same order as digitX.
      EXPECT_TRUE(shows(digit, 32 + static_cast<int>(v % 10))) << c.score << " digit " << i;
      v /= 10;
    }
    for (int j = 0; j < Hud::kScoreCommas; ++j) {
      const bool used = j < static_cast<int>(c.commaX.size());
      ASSERT_EQ(hud->scoreComma(j)->isVisible(), used) << c.score << " comma " << j;
      if (used) {
        EXPECT_FLOAT_EQ(hud->scoreComma(j)->getPositionX(), c.commaX[j]) << c.score;
      }
    }
  }
  // Redrawn only on a change; scoreNotDraw hides everything until the next change.
  hud->scoreSetDraw(1000);
  hud->scoreNotDraw();
  EXPECT_FALSE(hud->scoreDigit(0)->isVisible());
  // The score is still 1000, yet it has to be drawn: hiding also makes the Hud forget the last
  // score, or this call would be taken as no change.
  hud->scoreSetDraw(1000);
  EXPECT_TRUE(hud->scoreDigit(3)->isVisible());
}

TEST_F(HudTest, AnEmptySlotLeavesItsPlaceEmpty) {
  HudSetup setup;
  setup.items[2] = ITEM_CROSS_BOMB;
  Hud* hud = makeHud(setup);
  EXPECT_EQ(hud->itemFrame(0), nullptr);
  EXPECT_EQ(hud->itemFrame(1), nullptr);
  bz::Sprite* frame = hud->itemFrame(2);
  ASSERT_NE(frame, nullptr);
  // Slot 2 stands at x 70 although slots 0 and 1 are empty; icons do not close up to the left.
  EXPECT_EQ(frame->getPosition(), bz::Vec2(70, 370));
  EXPECT_FLOAT_EQ(frame->getScale(), 0.4f);
  EXPECT_TRUE(shows(frame, 130));
  ASSERT_EQ(frame->getChildrenCount(), 1u);
  EXPECT_TRUE(shows(frame->getChildren()[0], 15));

  // The first Hud goes before the second is built, and the frame pointer taken from it is not used
  // again.
  layer->removeAllChildren();
  setup.items[0] = ITEM_PATTERN;
  hud = makeHud(setup);
  ASSERT_NE(hud->itemFrame(0), nullptr);
  EXPECT_EQ(hud->itemFrame(0)->getPosition(), bz::Vec2(0, 370));
  EXPECT_TRUE(shows(hud->itemFrame(0)->getChildren()[0], 11));
}

TEST_F(HudTest, TheMultiplierLabelSlidesAwayAndIsReplaced) {
  HudSetup setup;
  setup.multipleLevel = 1;  // the x2 item
  Hud* hud = makeHud(setup);
  bz::Node* label = hud->multiplierLabel();
  ASSERT_NE(label, nullptr);
  // The tag is the level plus one, so level 1 reads x2 and level 3 gives tag 4.
  EXPECT_EQ(label->getTag(), 2);  // x2
  const float x = label->getPositionX();
  // The label is placed by its left edge so that its right edge ends at 315, whatever its width.
  EXPECT_FLOAT_EQ(x + label->getContentSize().width, 315);
  EXPECT_FLOAT_EQ(label->getPositionY(), Hud::kMultiplierY);

  hud->multiplierRaised(2);
  frames(9);
  EXPECT_EQ(hud->multiplierLabel(), label);
  EXPECT_NEAR(label->getPositionX(), x + 10, 0.8);
  // The old label is still the one on show here, part way through its slide, and it is swapped
  // only when the slide is over.
  hud->multiplierRaised(3);  // a second raise while sliding ends on the latest level
  frames(20);
  // The old label may be gone by now, so its pointer is only compared, never followed.
  ASSERT_NE(hud->multiplierLabel(), label);
  EXPECT_EQ(hud->multiplierLabel()->getTag(), 4);
  int labels = 0;
  // Counts the children tagged x2 to x4. One means the old label has left the Hud and the
  // overtaken level 2 added none of its own.
  for (bz::Node* child : hud->getChildren()) labels += child && child->getTag() >= 2 && child->getTag() <= 4 ? 1 : 0;
  EXPECT_EQ(labels, 1);
}

TEST_F(HudTest, LastDashCounterShowsItsPictureThenTheDigits) {
  Hud* hud = makeHud();
  EXPECT_FALSE(hud->lastDashCounter()->isVisible());
  hud->showLastDashCounter(true);
  bz::Sprite* counter = hud->lastDashCounter();
  EXPECT_TRUE(counter->isVisible());
  EXPECT_EQ(counter->getPosition(), bz::Vec2(58, 387));
  EXPECT_FLOAT_EQ(counter->getScale(), 0.5f);
  hud->setLastDashCounterUiId(61);
  EXPECT_TRUE(shows(hud->lastDashCounter(), 61));
  // Changing the picture keeps the counter shown and in place. The counter is fetched anew each
  // time, so the checks hold even if the sprite is replaced.
  EXPECT_TRUE(hud->lastDashCounter()->isVisible());
  EXPECT_EQ(hud->lastDashCounter()->getPosition(), bz::Vec2(58, 387));
  // A negative id means no picture: the last one stays up, and hiding the counter is a separate
  // call.
  hud->setLastDashCounterUiId(-1);
  EXPECT_TRUE(shows(hud->lastDashCounter(), 61));
  hud->hideLastDashCounter();
  EXPECT_FALSE(hud->lastDashCounter()->isVisible());
}

TEST_F(HudTest, HurryWarningBlinksUntilHidden) {
  HudSetup setup;
  setup.boardBottom = 40;
  Hud* hud = makeHud(setup);
  bz::Sprite* warning = hud->hurryWarning();
  EXPECT_FALSE(warning->isVisible());
  EXPECT_EQ(warning->getZOrder(), 100);
  EXPECT_FLOAT_EQ(warning->getContentSize().width * warning->getScale(), 320);
  EXPECT_EQ(warning->getPosition(), bz::Vec2(160, 40));
  EXPECT_EQ(warning->getBlendFunc(), bz::BlendFunc::screen());

  hud->showHurry(true);
  EXPECT_TRUE(warning->isVisible());
  // The blink takes one second each way: full at 1 s, clear at 2 s, full again at 3 s.
  seconds(1);
  EXPECT_EQ(warning->getOpacity(), 255);
  seconds(1);
  EXPECT_EQ(warning->getOpacity(), 0);
  seconds(1);
  EXPECT_EQ(warning->getOpacity(), 255);
  hud->showHurry(false);
  EXPECT_FALSE(warning->isVisible());
  // Hiding has to stop the blink as well, or it would go on running unseen.
  EXPECT_EQ(warning->getNumberOfRunningActions(), 0u);
}

TEST_F(HudTest, DimLayersAndThePauseButton) {
  Hud* hud = makeHud();
  EXPECT_FALSE(hud->timeOverLayer()->isVisible());
  EXPECT_FALSE(hud->dimLayer()->isVisible());
  EXPECT_EQ(hud->timeOverLayer()->getZOrder(), 1);
  // The dim layer lies above the time-over layer, so it also darkens that one when both are shown.
  EXPECT_EQ(hud->dimLayer()->getZOrder(), 2);
  EXPECT_EQ(hud->dimLayer()->getOpacity(), 100);
  hud->showDimLayer(true);
  hud->showTimeOverLayer(true);
  EXPECT_TRUE(hud->dimLayer()->isVisible());
  EXPECT_TRUE(hud->timeOverLayer()->isVisible());

  int presses = 0;
  hud->setPauseCallback([&] { ++presses; });
  EXPECT_EQ(hud->pauseMenu()->getTag(), UI_LOCKABLE_MENU_TAG);
  EXPECT_EQ(hud->pauseButton()->getPosition(), bz::Vec2(2, 478));
  // The tap lands 6 right of and 4 below the button's position. The press counts at once, with no
  // frames run in between.
  EXPECT_TRUE(fixture->tap({8, 474}));
  EXPECT_EQ(presses, 1);
  hud->setPauseButtonEnabled(false);
  fixture->tap({8, 474});
  EXPECT_EQ(presses, 1);
}

// ---- background ----

// Does the union of the clouds' spans cover the screen's width?
bool cloudsCover(const PlayBackground* bg, float w) {
  // A single sweep from the left edge: a cloud extends the covered part only if it starts within
  // it and ends beyond it. At the start cloud 0 ends at 0 and adds nothing, while cloud 1 begins
  // at 0 and carries the edge across.
  float covered = 0;
  // Clouds are ordered left to right; each must start at or before the covered edge.
  for (int i = 0; i < 3; ++i) {
    const bz::Sprite* c = bg->cloud(i);
    const float left = c->getPositionX();
    const float right = left + c->getContentSize().width * c->getScaleX();
    if (left <= covered + 1e-3f && right > covered) covered = right;
  }
  return covered >= w - 1e-3f;
}

TEST_F(HudTest, CloudsNeverLeaveAGap) {
  PlayBackground* bg = PlayBackground::create({320, 480});
  layer->addChild(bg, PlayBackground::kZOrder);
  EXPECT_EQ(bg->cloud(0)->getPosition(), bz::Vec2(-320, 370));
  EXPECT_EQ(bg->cloud(1)->getPosition(), bz::Vec2(0, 370));
  EXPECT_EQ(bg->cloud(2)->getPosition(), bz::Vec2(320, 370));
  float maxShift = 0;
  // 45 s at 60 frames a second, checked after each frame because a gap at the jump back could last
  // for one frame only.
  for (int f = 0; f < 60 * 45; ++f) {  // more than two drifts
    frames(1);
    ASSERT_TRUE(cloudsCover(bg, 320)) << "gap after frame " << f;
    ASSERT_FLOAT_EQ(bg->cloud(1)->getPositionX() - bg->cloud(0)->getPositionX(), 320);
    maxShift = std::max(maxShift, bg->cloud(1)->getPositionX());
  }
  // Clouds standing still would pass the gap check, so the drift is checked too. Cloud 1 starts at
  // 0 and may go no further than the 320 spacing.
  EXPECT_GT(maxShift, 300);  // they do drift
  EXPECT_LE(maxShift, 320);
}

TEST_F(HudTest, StarsAreSeededAndSkiesSwapForTheLastDash) {
  const struct {
    float h;
    float yMin, yMax;
  } screens[] = {{480, 405, 474}, {568, 409, 568}};
  for (const auto& s : screens) {
    srand48(3);
    PlayBackground* a = PlayBackground::create({320, s.h});
    // Seeding again restarts the random sequence, so the second background must draw the same
    // stars as the first.
    srand48(3);
    PlayBackground* b = PlayBackground::create({320, s.h});
    for (int i = 0; i < PlayBackground::kStarCount; ++i) {
      const bz::Vec2 p = a->star(i)->getPosition();
      EXPECT_EQ(p, b->star(i)->getPosition());
      EXPECT_GE(p.x, 7);
      EXPECT_LE(p.x, 313);
      EXPECT_GE(p.y, s.yMin);
      EXPECT_LE(p.y, s.yMax);
      EXPECT_FLOAT_EQ(p.y, std::floor(p.y));
    }
  }
  PlayBackground* bg = PlayBackground::create({320, 480});
  layer->addChild(bg, PlayBackground::kZOrder);
  EXPECT_TRUE(bg->sky()->isVisible());
  EXPECT_FALSE(bg->orangeSky()->isVisible());
  EXPECT_FLOAT_EQ(bg->sky()->getContentSize().width * bg->sky()->getScaleX(), 320);
  bg->showLastDashSky();
  EXPECT_FALSE(bg->sky()->isVisible());
  EXPECT_TRUE(bg->orangeSky()->isVisible());

  // Hurry: red over 1 s, back to white over 0.5 s; stopping leaves it white.
  bg->frameHurryTintStart();
  seconds(1);
  EXPECT_EQ(bg->frame()->getColor(), bz::Color3B(255, 0, 0));
  seconds(0.5f);
  EXPECT_EQ(bg->frame()->getColor(), bz::Color3B(255, 255, 255));
  // The stop comes half a second after white was reached, so whatever the tint does in that time,
  // the stop must leave the frame white with no action running.
  seconds(0.5f);
  bg->frameHurryTintStop();
  EXPECT_EQ(bg->frame()->getColor(), bz::Color3B(255, 255, 255));
  EXPECT_EQ(bg->frame()->getNumberOfRunningActions(), 0u);
}

}  // namespace
