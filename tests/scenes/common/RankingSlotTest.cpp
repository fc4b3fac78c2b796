// The ranking rows: rank pictures and numbers by rank, separators, score styles, the picture slot
// (placeholder, cached texture, the downloader's factory, later replacement) and the rank-up row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/scenes/common/RankingSlot.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"

namespace {

// Builds ranking rows on the headless engine and checks the node tree that comes back, without a
// screen or a network. The helpers find a row's parts by texture, tag, anchor or type, and the
// tests compare their positions, scales and draw order with literal layout values. Pictures go
// through the shared texture cache, so comparing texture pointers shows which file a sprite uses.
// The picture factory is process-wide state: one test installs its own, and every test clears it
// on the way out.
class RankingSlotTest : public ::testing::Test {
 protected:
  // Restarts the drand48 family from the same seed before each test, so draws from it do not
  // depend on which tests ran earlier.
  void SetUp() override { srand48(3); }
  // The factory installed by the downloader test captures a local vector by reference, so it must
  // not outlive that test body. TearDown also runs after a failed ASSERT has left the body early.
  void TearDown() override { setRemotePictureFactory(nullptr); }

  // Pointer comparison works because the cache hands back the same texture for a name it already
  // holds.
  static bz::Texture2D* textureOf(const std::string& file) { return bz::TextureCache::shared().addImage(file); }
  // Children of `row` that are sprites showing `file`.
  static std::vector<bz::Sprite*> spritesOf(const bz::Node* row, const std::string& file) {
    std::vector<bz::Sprite*> found;
    for (bz::Node* child : row->getChildren()) {
      auto* sprite = dynamic_cast<bz::Sprite*>(child);
      if (sprite && sprite->getTexture() == textureOf(file)) found.push_back(sprite);
    }
    return found;
  }
  // The number containers of the nine-argument builder are tagged with their value.
  static bz::Node* numberOf(const bz::Node* row, int value, bz::Vec2 anchor) {
    for (bz::Node* child : row->getChildren()) {
      // The tag alone can be ambiguous, since it is just the shown value. The anchor separates a
      // centred rank {0.5, 0} from a right-aligned score {1, 0}, and labels are skipped. These
      // anchor values are exact in binary, so == is reliable here.
      if (child->getTag() == value && child->getAnchorPoint() == anchor && !dynamic_cast<bz::Label*>(child))
        return child;
    }
    return nullptr;
  }
  // Where, in `row`, the glyphs of a built number sit: `fraction` 1 reads their top edge, 0.5 their
  // middle.
  static float glyphLineIn(const bz::Node* row, const bz::Node* number, float fraction) {
    // Going through world space applies the scale and offset of both the glyph and its container,
    // so the result is in row units. The number needs at least one glyph, because front() on an
    // empty list is undefined.
    const bz::Node* glyph = number->getChildren().front();
    return row->convertToNodeSpace(glyph->convertToWorldSpace({0, glyph->getContentSize().height * fraction})).y;
  }
  static bz::Label* labelOf(const bz::Node* row) {
    for (bz::Node* child : row->getChildren()) {
      if (auto* label = dynamic_cast<bz::Label*>(child)) return label;
    }
    return nullptr;
  }
  // Quad-free check of what a picture node shows: its single child sprite's texture.
  static bz::Texture2D* shownTexture(const bz::Node* picture) {
    // A null picture is accepted so that a failed tag lookup can be passed straight in. Requiring
    // exactly one child means an old picture left beside its replacement yields null and fails the
    // comparison.
    if (!picture || picture->getChildrenCount() != 1) return nullptr;
    auto* sprite = dynamic_cast<bz::Sprite*>(picture->getChildren().front());
    return sprite ? sprite->getTexture() : nullptr;
  }
  static bz::Texture2D* solidTexture(const std::string& key, int w, int h) {
    bz::Image image;
    // Four bytes per pixel, all set to 200; a 50 x 50 picture takes 10000 bytes.
    const std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 200);
    image.initWithRawData(pixels.data(), w, h);
    return bz::TextureCache::shared().addImage(image, key);
  }

  // Constructed before SetUp and destroyed after TearDown, so the engine is still there when the
  // factory is cleared.
  bz::HeadlessFixture fixture;
};

TEST_F(RankingSlotTest, RankShownAsMedalOrNumberBySize) {
  struct Case {
    int rank;
    float x;  // of the rank's centre
    float y;
    float scale;
    bool medal;
  };
  // The ranks sit on both sides of each layout change: 3 and 4 for medal to number, then 9/10,
  // 99/100 and 999/1000 for each added digit.
  const Case cases[] = {
      {1, 22, -20, 0.9f, true},      {3, 22, -20, 0.9f, true},    {4, 25, -18, 0.7f, false},
      {9, 25, -18, 0.7f, false},     {10, 34, -18, 0.6f, false},  {99, 34, -18, 0.6f, false},
      {100, 44, -18, 0.5f, false},   {999, 44, -18, 0.5f, false}, {1000, 58, -18, 0.38f, false},
      {1234, 58, -18, 0.38f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    bz::Sprite* row = rankingSlotMake("", c.rank, nullptr, "Pat", 123456, 7, false, false);
    const bz::Node* rank = nullptr;
    if (c.medal) {
      const auto medals = spritesOf(row, "bestnum_0" + std::to_string(c.rank) + ".png");
      ASSERT_EQ(medals.size(), 1u);
      rank = medals[0];
    } else {
      rank = numberOf(row, c.rank, {0.5f, 0});
      ASSERT_NE(rank, nullptr);
    }
    EXPECT_FLOAT_EQ(rank->getPositionX(), c.x);
    EXPECT_FLOAT_EQ(rank->getPositionY(), c.y);
    EXPECT_FLOAT_EQ(rank->getScale(), c.scale);
    if (!c.medal) {
      // The number's centre stays on its point however it is scaled.
      const bz::Rect box = rank->getBoundingBox();
      EXPECT_NEAR(box.getMidX(), c.x, 1e-3);
      // The container's anchor has y 0, yet the middle of the glyph lands on its position, so rank
      // glyphs straddle the container's origin line. The score's glyphs hang below theirs instead,
      // which is why its check reads the top edge.
      EXPECT_NEAR(glyphLineIn(row, rank, 0.5f), c.y, 1e-3);
    }
    // Score: right end at (256, -16), scaled 0.9, score digits after a medal, plain digits after a number.
    const bz::Node* score = numberOf(row, 123456, {1, 0});
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getPosition(), bz::Vec2(256, -16));
    EXPECT_FLOAT_EQ(score->getScale(), 0.9f);
    // The digits hang from y -16 inside the row's band, not a digit's height below it.
    EXPECT_NEAR(glyphLineIn(row, score, 1), -16, 1e-3);
    // Both reference numbers show the same value as the row's score, so their first glyph is the
    // same digit and a texture difference can only come from the style.
    const bz::Sprite* plainScore = uiNumSpriteGet(123456, 0, 0, 0, UI_NUM_PLAIN_75, UI_NUM_DRAW_RIGHT, true, 0, false);
    const bz::Sprite* medalScore = uiNumSpriteGet(123456, 0, 0, 0, UI_NUM_SCORE_75, UI_NUM_DRAW_RIGHT, true, 0, false);
    const auto firstGlyph = [](const bz::Node* n) {
      return dynamic_cast<const bz::Sprite*>(n->getChildren().front())->getTexture();
    };
    EXPECT_EQ(firstGlyph(score), firstGlyph(c.medal ? medalScore : plainScore));
  }
}

TEST_F(RankingSlotTest, SeparatorOnlyOnEvenRanksWithTheLineFlag) {
  for (int rank : {1, 2, 3, 4, 11, 12}) {
    for (bool line : {false, true}) {
      SCOPED_TRACE(testing::Message() << "rank " << rank << " line " << line);
      bz::Sprite* row = rankingSlotMake("", rank, nullptr, "", 0, 1, false, line);
      const auto lines = spritesOf(row, "ranking_line.png");
      // The && binds before the ?:, so one line is expected only when both conditions hold: rank
      // 12 with the flag gives 1, rank 11 with the flag gives 0.
      ASSERT_EQ(lines.size(), line && rank % 2 == 0 ? 1u : 0u);
      if (!lines.empty()) {
        EXPECT_EQ(lines[0]->getPosition(), bz::Vec2(150, -18));
        EXPECT_EQ(lines[0]->getZOrder(), -1);
      }
    }
  }
}

TEST_F(RankingSlotTest, LevelAndName) {
  bz::Sprite* row = rankingSlotMake("", 5, nullptr, "Robin", 10, 42, false, true);
  const auto boxes = spritesOf(row, "ranking_level_box.png");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->getPosition(), bz::Vec2(90, -10));
  // The level number is a child of the box, not of the row, so the position checked below is
  // relative to the box.
  NumberSprite* level = nullptr;
  for (bz::Node* child : boxes[0]->getChildren()) {
    if (auto* n = dynamic_cast<NumberSprite*>(child)) level = n;
  }
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->shownValue, 42);
  EXPECT_EQ(level->getPosition(), bz::Vec2(22, 7));
  EXPECT_FLOAT_EQ(level->getScale(), 0.3f);
  bz::Label* name = labelOf(row);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getString(), "Robin");
  EXPECT_EQ(name->getAnchorPoint(), bz::Vec2(0, 1));
  EXPECT_EQ(name->getPosition(), bz::Vec2(140, 4));

  // A long name keeps at most 127 bytes and never splits a character ("é" is two bytes).
  std::string longName = "a";
  // Gives 201 bytes. The cut at 127 keeps the "a" and 63 whole two-byte characters, 1 + 63 * 2.
  for (int i = 0; i < 100; ++i) longName += "\xC3\xA9";
  bz::Label* cut = labelOf(rankingSlotMake("", 5, nullptr, longName.c_str(), 0, 1, false, false));
  EXPECT_EQ(cut->getString(), longName.substr(0, 127));
  // A null name still produces a label, holding an empty string.
  EXPECT_EQ(labelOf(rankingSlotMake("", 5, nullptr, nullptr, 0, 1, false, false))->getString(), "");

  // A name wider than the room before the button column narrows to end there; a short one keeps
  // its size.
  EXPECT_FLOAT_EQ(name->getScale(), 1.0f);
  bz::Label* wide = labelOf(rankingSlotMake("", 9, nullptr, "Desktop Player Fourteen", 0, 1, false, false));
  // Content size ignores the node's scale, so this measures the text before narrowing. If the text
  // fitted, the next check would not exercise narrowing at all.
  ASSERT_GT(wide->getContentSize().width, RANKING_SLOT_NAME_ROOM) << "the case wants a name too wide for the row";
  // The name is anchored at its left edge, x 140, so its right end is 140 plus the scaled width.
  // Text twice as wide as the room would need scale 0.5.
  EXPECT_NEAR(wide->getPosition().x + wide->getContentSize().width * wide->getScale(), 140 + RANKING_SLOT_NAME_ROOM,
              0.01f);
}

TEST_F(RankingSlotTest, PictureSlotPlaceholderCachedAndReplaced) {
  const float fitWidth = remotePictureWidth();
  // No address: a random character placeholder, fitted to the frame, under the frame border.
  bz::Sprite* row = rankingSlotMake("", 4, nullptr, "", 0, 1, false, false);
  bz::Node* picture = row->getChildByTag(RANKING_SLOT_PICTURE_TAG);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getPosition(), bz::Vec2(65, -18));
  bz::Texture2D* shown = shownTexture(picture);
  bool isCharacter = false;
  for (int i = 1; i <= 7; ++i) isCharacter |= shown == textureOf("singlecha_0" + std::to_string(i) + ".png");
  EXPECT_TRUE(isCharacter);
  // The fit is applied as scale on the picture node, while the sprite inside keeps its own size,
  // so the two are multiplied.
  EXPECT_NEAR(picture->getChildren().front()->getContentSize().width * picture->getScale(), fitWidth, 1e-3);
  bz::Sprite* border = uiSpriteGet(UI_PICTURE_BORDER);
  // Stays false when no border sprite is found at the slot, so the one expectation covers both its
  // presence and its order.
  bool borderAbove = false;
  for (bz::Node* child : row->getChildren()) {
    auto* sprite = dynamic_cast<bz::Sprite*>(child);
    if (sprite && sprite->getTexture() == border->getTexture() && sprite->getPosition() == bz::Vec2(65, -18))
      borderAbove = sprite->getZOrder() > picture->getZOrder();
  }
  EXPECT_TRUE(borderAbove);

  // An address whose picture is already registered under its key shows it at once.
  bz::Texture2D* friendPicture = solidTexture("https://pics.example/friend.png", 50, 50);
  bz::Node* cached =
      rankingSlotMake("https://pics.example/friend.png", 4, nullptr, "", 0, 1, false, false)->getChildByTag(101);
  EXPECT_EQ(shownTexture(cached), friendPicture);
  EXPECT_NEAR(50 * cached->getScale(), fitWidth, 1e-3);

  // Later replacement swaps the shown picture and fits it again.
  bz::Texture2D* arrived = solidTexture("arrived", 200, 200);
  EXPECT_TRUE(slotPictureReplace(row, arrived));
  EXPECT_EQ(shownTexture(row->getChildByTag(RANKING_SLOT_PICTURE_TAG)), arrived);
  // The slot is looked up again by tag after the swap, so the check holds whether the node was
  // kept or exchanged. At 200 wide the scale must be a quarter of that for the 50-wide picture.
  EXPECT_NEAR(200 * row->getChildByTag(RANKING_SLOT_PICTURE_TAG)->getScale(), fitWidth, 1e-3);
  // Refused replacements report false: first for a null texture, then for a node that has no
  // picture slot.
  EXPECT_FALSE(slotPictureReplace(row, nullptr));
  EXPECT_FALSE(slotPictureReplace(bz::Sprite::create(), arrived));
}

TEST_F(RankingSlotTest, DownloaderFactoryMakesThePicture) {
  std::vector<std::pair<std::string, bool>> asked;
  // Returns a node of the shape the row expects, one sprite inside a container, and leaves its
  // scale untouched. The width check at the end therefore shows that the row does the fitting, not
  // the factory.
  setRemotePictureFactory([&asked](const std::string& address, bool save) -> bz::Node* {
    asked.emplace_back(address, save);
    bz::Node* node = bz::Node::create();
    node->addChild(bz::Sprite::createWithTexture(solidTexture("factory", 30, 30)));
    return node;
  });
  bz::Sprite* row = rankingSlotMake("https://pics.example/a/b.jpg", 2, nullptr, "", 0, 1, false, false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "https://pics.example/a/b.jpg");
  EXPECT_TRUE(asked[0].second);
  EXPECT_NEAR(30 * row->getChildByTag(RANKING_SLOT_PICTURE_TAG)->getScale(), remotePictureWidth(), 1e-3);
}

TEST_F(RankingSlotTest, RankupRowLayout) {
  struct Case {
    int rank;
    float x;
    float scale;
  };
  for (const Case& c : {Case{7, 30, 1}, Case{10, 36, 0.8f}, Case{99, 36, 0.8f}, Case{100, 36, 0.7f}}) {
    SCOPED_TRACE(c.rank);
    bz::Sprite* row = rankupSlotMake(c.rank, "", "Sam", 98765, 12);
    EXPECT_EQ(row->getTexture(), uiSpriteGet(UI_RANKUP_ROW)->getTexture());
    // Here the rank carries a fixed tag instead of its value, which lets a later update find it
    // whatever number it shows.
    bz::Node* rank = row->getChildByTag(RANKUP_SLOT_RANK_TAG);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getPosition(), bz::Vec2(c.x, 36));
    EXPECT_FLOAT_EQ(rank->getScale(), c.scale);
    EXPECT_EQ(rank->getZOrder(), 0);
    const bz::Node* score = numberOf(row, 98765, {1, 0});
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getPosition(), bz::Vec2(253, 44));
    EXPECT_NEAR(glyphLineIn(row, score, 1), 44, 1e-3);
    EXPECT_NEAR(glyphLineIn(row, rank, 0.5f), 36, 1e-3);
    EXPECT_EQ(row->getChildByTag(RANKING_SLOT_PICTURE_TAG)->getPosition(), bz::Vec2(75, 36));
    bz::Label* label = labelOf(row);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "LV.12  Sam");
    EXPECT_EQ(label->getPosition(), bz::Vec2(100, 58));
  }
  // Counting up replaces the number in place.
  bz::Sprite* row = rankupSlotMake(12, "", "Sam", 1, 1);
  // Going from 12 to 3 drops a digit, so the new number must also move from x 36 to x 30; changing
  // only the glyphs would fail.
  rankupSlotRankSet(row, 3);
  ASSERT_NE(row->getChildByTag(RANKUP_SLOT_RANK_TAG), nullptr);
  EXPECT_EQ(row->getChildByTag(RANKUP_SLOT_RANK_TAG)->getPosition(), bz::Vec2(30, 36));
  int rankNumbers = 0;
  // Each comparison adds 0 or 1. A lookup by tag returns a single node and would not reveal an old
  // number left behind, so the matches are counted.
  for (bz::Node* child : row->getChildren()) rankNumbers += child->getTag() == RANKUP_SLOT_RANK_TAG;
  EXPECT_EQ(rankNumbers, 1);
}

}  // namespace
