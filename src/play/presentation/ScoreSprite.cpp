/*
 * Builds a self-removing pop-up from a score number and, for long runs, a badge with the run's
 * length. The number is laid out and clamped to the screen first; then the count picks one of two
 * animations, and a timed RemoveSelf on the parent node takes the children away with it. The
 * warm-up sends a hidden pop-up through the same code, so it follows changes to the pictures used
 * there.
 */
#include "src/play/presentation/ScoreSprite.h"

#include <algorithm>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/play/presentation/BlockArt.h"
#include "src/ui/sprites/UiSprites.h"

namespace bz::play {

namespace {

constexpr float kNumberScale = 0.8f;
constexpr float kSlide = 20.f;

// A width of 0 would make the right-hand limit negative and pin every number to x 0, hence the
// fallback.
float screenWidth() {
  const float w = Director::getInstance()->getWinSize().width;
  return w > 0 ? w : 320.f;
}

}  // namespace

ScoreSprite* ScoreSprite::create(Vec2 point, int score, int count) {
  auto* pop = new ScoreSprite();
  pop->autorelease();

  Sprite* number = uiNumSpriteGet(score, -1, UI_NUM_COMBO);
  number->setAnchorPoint({0, 0});
  number->setScale(kNumberScale);
  const float width = number->getContentSize().width * kNumberScale;
  const float digitHalf = uiRectGet(UI_COMBO_DIGIT_0).size.width * kNumberScale / 2;
  float left = point.x + digitHalf - width / 2;
  // Kept on screen: a pop-up near either edge is pushed back in.
  left = std::min(left, screenWidth() - width);
  // This limit comes last, so a number wider than the screen keeps its leading digits and runs off
  // on the right.
  left = std::max(left, 0.f);
  number->setPosition(left, point.y + 43);
  number->setCascadeOpacityEnabled(true);
  pop->addChild(number);
  pop->number_ = number;

  if (count < kBadgeCount) {
    for (Node* digit : number->getChildren()) {
      if (digit == nullptr) continue;
      digit->runAction(
          Sequence::create(EaseBackOut::create(MoveBy::create(0.53f, Vec2(0, 30))), FadeOut::create(0.53f)));
    }
    pop->runAction(Sequence::create(DelayTime::create(kPlainLifetime), RemoveSelf::create()));
    return pop;
  }

  Sprite* badge = uiSpriteGet(UI_COMBO_BADGE);
  badge->setCascadeOpacityEnabled(true);
  Vec2 badgeAt = point + Vec2(uiRectGet(UI_SCORE_DIGIT_0).size.width / 2, 48);
  // Two digits at most: 36 gives 3 and 6, 120 shows as 99, and 7 shows a units digit alone.
  const int shown = count > 99 ? 99 : count;
  if (shown >= 10) {
    Sprite* tens = uiSpriteGet(UI_SCORE_DIGIT_0 + shown / 10);
    tens->setPosition(-28, 18);
    badge->addChild(tens);
    // The tens digit stands left of the badge; near the left edge the whole badge moves right.
    const float tensLeft = badgeAt.x - badge->getContentSize().width / 2 - 28 - tens->getContentSize().width / 2;
    if (tensLeft < 0) badgeAt.x += 22;
  }
  Sprite* units = uiSpriteGet(UI_SCORE_DIGIT_0 + shown % 10);
  units->setPosition(-6, 18);
  badge->addChild(units);
  badge->setPosition(badgeAt);
  pop->addChild(badge);
  pop->badge_ = badge;

  // Both parts start 20 points to the right, slide in, hold, then slide out 20 points further
  // left. 0.2 + 0.8 + 0.2 s equals kBadgeLifetime, so these times and that constant must change
  // together.
  for (Node* part : {static_cast<Node*>(number), static_cast<Node*>(badge)}) {
    part->setPosition(part->getPosition() + Vec2(kSlide, 0));
    part->setOpacity(0);
    part->runAction(Sequence::create(FadeIn::create(0.2f), DelayTime::create(0.8f), FadeOut::create(0.2f)));
    part->runAction(Sequence::create(EaseBackIn::create(MoveBy::create(0.2f, Vec2(-kSlide, 0))),
                                     DelayTime::create(0.8f),
                                     EaseBackOut::create(MoveBy::create(0.2f, Vec2(-kSlide, 0)))));
  }
  pop->runAction(Sequence::create(DelayTime::create(kBadgeLifetime), RemoveSelf::create()));
  return pop;
}

void ScoreSprite::warmUp(Node* hudLayer) {
  if (hudLayer == nullptr) return;
  setBlockFaceAni();
  // Made for its pictures only: the heads-up layer is over the board, so "behind" it would still
  // show over the board's corner during the ready call.
  ScoreSprite* pop = create(Vec2(0, 0), 123456789, 36);
  pop->setVisible(false);
  hudLayer->addChild(pop, -10);
  // The pop-up does not use these two textures, so each gets a sprite and a removal timer of its
  // own.
  for (Texture2D* texture : {textureEft000.get(), textureEft001.get()}) {
    Sprite* picture = Sprite::createWithTexture(texture, Rect(0, 0, 1, 1));
    picture->runAction(Sequence::create(DelayTime::create(kBadgeLifetime), RemoveSelf::create()));
    hudLayer->addChild(picture, -10);
  }
}

}  // namespace bz::play
