/*
 * Builds the rows of the ranking list and of the rank-up display, along with the player pictures
 * they and other popups use. A picture comes from an installed factory if there is one, otherwise
 * from the texture cache or a stock image, and is then scaled to fit the frame. The pictures in
 * rows carry RANKING_SLOT_PICTURE_TAG, by which slotPictureReplace finds them when a texture is to
 * be swapped in later. The rank number of a rank-up row is tagged in the same way, so it can be
 * exchanged without rebuilding the row.
 */
#include "src/scenes/common/RankingSlot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/GraphicInfo.h"
#include "src/state/TextCopy.h"
#include "src/ui/sprites/NumberSprite.h"
#include "src/ui/sprites/UiSprites.h"

namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr int kUiFrame = 93;
constexpr int kUiFrameBorder = 92;
constexpr int kUiRankupRow = 146;

// A static inside the function is constructed on first use, so a factory can be installed at any
// point of start-up without depending on the order of global initialisation.
RemotePictureFactory& pictureFactory() {
  static RemotePictureFactory factory;
  return factory;
}

// Names come from the social network: cut them on a character boundary.
std::string rowName(const char* name) {
  // One byte more than the name limit leaves room for the terminator. A null name gives an empty
  // string.
  char buffer[RANKING_SLOT_NAME_BYTES + 1] = {};
  boundedTextCopy(buffer, name ? name : "");
  return buffer;
}

// The width a picture node shows now: its own when it draws, else its widest child's.
float shownWidth(const bz::Node* picture) {
  const float own = picture->getContentSize().width;
  if (own > 0) return own;
  float widest = 0;
  // The bounding box is used because it includes the child's own scale, which its content size
  // would not.
  for (const bz::Node* child : picture->getChildren()) widest = std::max(widest, child->getBoundingBox().size.width);
  return widest;
}

// A number built by the nine-argument builder whose `pivot` (normalised on its box) is put at
// `at`, so scaling keeps that point where the layout wants it. The builder's glyphs hang from
// the box's bottom edge (y 0): their tops for left/right alignment, their middles when centred,
// so the pivot's y is 0 to put that line on `at`.
bz::Sprite* placedNumber(int value, int gap, uiNumType type, uiNumDrawType drawType, bool grouping, bz::Vec2 pivot,
                         bz::Vec2 at, float scale) {
  bz::Sprite* number = uiNumSpriteGet(value, gap, 0, 0, type, drawType, grouping, 0, false);
  number->setAnchorPoint(pivot);
  number->setPosition(at);
  number->setScale(scale);
  return number;
}

// The frame, the picture on it and the border over it, all at `at`.
void pictureAdd(bz::Sprite* row, const char* address, bz::Vec2 at) {
  bz::Sprite* frame = uiSpriteGet(kUiFrame);
  frame->setPosition(at);
  row->addChild(frame, 0);
  bz::Node* picture = remotePictureMake(address, true);
  remotePictureFit(picture, remotePictureWidth());
  picture->setPosition(at);
  row->addChild(picture, 0, RANKING_SLOT_PICTURE_TAG);
  bz::Sprite* border = uiSpriteGet(kUiFrameBorder);
  border->setPosition(at);
  row->addChild(border, 1);
}

bz::Sprite* rankupRankNumber(int rank) {
  // A single digit is drawn full size at x 30; longer ranks move to x 36 and shrink, so 45 is
  // drawn at 0.8 and 120 at 0.7.
  if (rank < 10) {
    return placedNumber(rank, -1, UI_NUM_SCORE, UI_NUM_DRAW_CENTER, true, {0.5f, 0}, {30, 36}, 1);
  }
  return placedNumber(rank, -1, UI_NUM_SCORE, UI_NUM_DRAW_CENTER, true, {0.5f, 0}, {36, 36}, rank < 100 ? 0.8f : 0.7f);
}
}  // namespace

// --- Pictures --------------------------------------------------------------------------------

void setRemotePictureFactory(RemotePictureFactory factory) { pictureFactory() = std::move(factory); }

bz::Node* remotePictureMake(const char* address, bool save) {
  const std::string where = address ? address : "";
  if (pictureFactory()) {
    // Calling a copy keeps the function object alive even if the call itself installs another
    // factory.
    RemotePictureFactory factory = pictureFactory();
    // A factory may return null to decline; the picture is then made here.
    if (bz::Node* picture = factory(where, save)) return picture;
  }
  bz::Node* picture = bz::Node::create();
  bz::Texture2D* texture = nullptr;
  bz::TextureCache& cache = bz::TextureCache::shared();
  // Only a texture already in the cache is used, and nothing is loaded for the address here. A
  // placeholder entry counts as no picture.
  if (!where.empty() && cache.textureForKey(where) && !cache.isPlaceholder(where)) texture = cache.textureForKey(where);
  bz::Sprite* shown = nullptr;
  if (texture) {
    shown = bz::Sprite::createWithTexture(texture);
  } else {
    char name[32];
    // lrand48() % 7 gives 0 to 6, so the names run from singlecha_01.png to singlecha_07.png. The
    // choice is random, so the same player can get another image the next time.
    std::snprintf(name, sizeof name, "singlecha_0%d.png", 1 + static_cast<int>(lrand48() % 7));
    shown = bz::Sprite::create(name);
  }
  picture->addChild(shown);
  return picture;
}

void remotePictureFit(bz::Node* picture, float width) {
  if (!picture) return;
  const float shown = shownWidth(picture);
  // A picture shown 100 wide that should be 50 gets the scale 0.5. If either width is zero the
  // scale is left unchanged, which also avoids dividing by zero.
  if (shown > 0 && width > 0) picture->setScale(width / shown);
}

// A frame sprite is made just to be measured. Taking off 6 leaves 3 free on each side of a centred
// picture.
float remotePictureWidth() { return uiSpriteGet(kUiFrame)->getContentSize().width - 6; }

bool slotPictureReplace(bz::Node* row, bz::Texture2D* texture) {
  if (!row || !texture) return false;
  // Accepts either a row or the picture node itself. A tagged node counts as the picture only if
  // it has no child with the same tag; otherwise that child is the one to change.
  bz::Node* picture = row->getTag() == RANKING_SLOT_PICTURE_TAG && !row->getChildByTag(RANKING_SLOT_PICTURE_TAG)
                          ? row
                          : row->getChildByTag(RANKING_SLOT_PICTURE_TAG);
  if (!picture) return false;
  picture->removeAllChildren(true);
  // The old scale was worked out for the old image, so it is reset before the new one is fitted; a
  // texture without a width then stays at 1.
  picture->setScale(1);
  picture->addChild(bz::Sprite::createWithTexture(texture));
  remotePictureFit(picture, remotePictureWidth());
  return true;
}

// --- Rows ------------------------------------------------------------------------------------

bz::Sprite* rankingSlotMake(const char* pictureAddress, int rank, bz::Sprite* /*unused*/, const char* name, int score,
                            int level, bool /*unusedFlag*/, bool lineFlag) {
  // The row is an empty sprite that only holds its parts. They are placed around its origin,
  // mostly at negative y, so the row hangs down from the point where it is put.
  bz::Sprite* row = bz::Sprite::create();

  if (lineFlag && rank % 2 == 0) {
    bz::Sprite* line = bz::Sprite::create("ranking_line.png");
    line->setPosition(appGraphicInfo.winSize.width / 2 - 10, -18);
    row->addChild(line, -1);
  }

  uiNumType scoreStyle = UI_NUM_PLAIN_75;
  // Ranks 1 to 3 show a medal picture in place of a number, and their score is drawn in a
  // different number style.
  if (rank >= 1 && rank < 4) {
    char medal[32];
    std::snprintf(medal, sizeof medal, "bestnum_0%d.png", rank);
    bz::Sprite* picture = bz::Sprite::create(medal);
    picture->setScale(0.9f);
    picture->setPosition(22, -20);
    row->addChild(picture);
    scoreStyle = UI_NUM_SCORE_75;
  } else {
    struct Place {
      int below;
      float x;
      float scale;
    };
    static constexpr Place places[] = {{10, 25, 0.7f}, {100, 34, 0.6f}, {1000, 44, 0.5f}, {0, 58, 0.38f}};
    // The last entry is the fallback, and its 0 marks it as having no upper limit. Rank 57 is not
    // below 10 but is below 100, so it gets x 34 and scale 0.6; rank 1000 passes every limit and
    // gets x 58 and scale 0.38.
    const Place* place = &places[3];
    for (const Place& p : places) {
      if (p.below && rank < p.below) {
        place = &p;
        break;
      }
    }
    row->addChild(
        placedNumber(rank, -1, UI_NUM_PLAIN, UI_NUM_DRAW_CENTER, false, {0.5f, 0}, {place->x, -18}, place->scale));
  }

  row->addChild(placedNumber(score, 0, scoreStyle, UI_NUM_DRAW_RIGHT, true, {1, 0}, {256, -16}, 0.9f));

  pictureAdd(row, pictureAddress, {65, -18});

  bz::Sprite* levelBox = bz::Sprite::create("ranking_level_box.png");
  levelBox->setAnchorPoint({0, 0});
  levelBox->setPosition(90, -10);
  bz::Sprite* levelMark = bz::Sprite::create("ranking_level.png");
  levelMark->setAnchorPoint({0, 0});
  levelMark->setPosition(4, 2);
  levelBox->addChild(levelMark);
  NumberSprite* levelNumber =
      NumberSprite::create(level, NumberSprite::kPlain, NumberSprite::kLeft, bz::Color3B(255, 255, 255), false);
  levelNumber->setPosition(22, 7);
  levelNumber->setScale(0.3f);
  levelBox->addChild(levelNumber);
  row->addChild(levelBox);

  bz::Label* label = bz::Label::create(rowName(name), kFont, 14);
  label->setAnchorPoint({0, 1});
  label->setPosition(140, 4);
  // A long name would run under the heart and record buttons (x 250 on): it narrows instead.
  const float nameWidth = label->getContentSize().width;
  // A name twice as wide as the room is drawn at half size, in height as well as width. Names that
  // fit are never enlarged.
  if (nameWidth > RANKING_SLOT_NAME_ROOM) label->setScale(RANKING_SLOT_NAME_ROOM / nameWidth);
  row->addChild(label);
  return row;
}

bz::Sprite* rankupSlotMake(int rank, const char* pictureAddress, const char* name, int score, int level) {
  bz::Sprite* row = uiSpriteGet(kUiRankupRow);
  row->addChild(rankupRankNumber(rank), 0, RANKUP_SLOT_RANK_TAG);
  row->addChild(placedNumber(score, 0, UI_NUM_SCORE_65, UI_NUM_DRAW_RIGHT, true, {1, 0}, {253, 44}, 1));
  pictureAdd(row, pictureAddress, {75, 36});

  // 32 bytes are enough for any level: the longest int takes 11 characters, and the fixed text
  // adds 5.
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "LV.%d  ", level);
  bz::Label* label = bz::Label::create(std::string(prefix) + rowName(name), kFont, 12);
  label->setAnchorPoint({0, 1});
  label->setPosition(100, 58);
  row->addChild(label);
  return row;
}

void rankupSlotRankSet(bz::Sprite* row, int rank) {
  if (!row) return;
  // The number is rebuilt because its place and scale depend on the rank: going from 10 to 9 moves
  // it from x 36 to 30 and from scale 0.8 to 1. The old one is removed first so that only one
  // child carries the tag.
  row->removeChildByTag(RANKUP_SLOT_RANK_TAG, true);
  row->addChild(rankupRankNumber(rank), 0, RANKUP_SLOT_RANK_TAG);
}
