/*
 * Plays the effects drawn over board cells: bomb rings, blasts, star bursts and arrival rails.
 * Each cell owns five hidden pictures that effects borrow instead of making their own. An effect
 * waits out its delay, claims its slots for a token, and checks that token before later changes,
 * so overlapping effects on a cell do not disturb each other. Bursts and rails are separate nodes
 * that remove themselves.
 */
#include "src/play/presentation/BoardEffects.h"

#include "engine/action/Actions.h"
#include "src/play/presentation/BlockArt.h"
#include "src/play/rules/BlockManager.h"

namespace bz::play {

namespace {

// Slots 0 and 1 are a bomb's outer and inner ring; slots 2 to 4 are the blasts of types 0 to 2.
const Rect kSlotRects[CellEffects::kSlots] = {
    Rect(221, 385, 99, 126), Rect(111, 401, 88, 88), Rect(0, 0, 92, 92), Rect(0, 187, 92, 92), Rect(0, 281, 92, 92),
};

}  // namespace

// The pictures hang on the effect layer while the cell keeps references to them. Without a layer
// they exist but are not drawn.
CellEffects* CellEffects::create(Node* effectLayer, Vec2 centre) {
  setBlockFaceAni();
  auto* cell = new CellEffects();
  for (int i = 0; i < kSlots; ++i) {
    Texture2D* texture = i < 2 ? textureEft000.get() : textureEft001.get();
    Sprite* picture = Sprite::createWithTexture(texture, kSlotRects[i]);
    picture->setBlendFunc(BlendFunc::screen());
    picture->setPosition(centre);
    picture->setVisible(false);
    if (effectLayer) effectLayer->addChild(picture);
    cell->slots_[i] = picture;
  }
  cell->autorelease();
  return cell;
}

void CellEffects::hideAll() {
  for (int i = 0; i < kSlots; ++i) {
    slots_[i]->stopAllActions();
    slots_[i]->setVisible(false);
    // Ownership moves on too, because running effects ask owns() before touching a slot.
    ++owner_[i];
  }
}

ParticleConfig StarParticle::config(int kind, int blockSet) {
  ParticleConfig c;
  // At 110 a second, 11 particles need 0.1 s, so the 0.08 s duration ends the burst after about
  // nine. They leave upwards, between 48 and 132 degrees, and gravity pulls them back.
  c.totalParticles = 11;
  c.emissionRate = 110;
  c.duration = 0.08f;
  c.textureFile = "boom_01.png";
  c.gravity = Vec2(0, -1840);
  c.speed = 393;
  c.speedVar = 300;
  c.angle = 90;
  c.angleVar = 42;
  c.life = 0.1f;
  c.lifeVar = 0.4f;
  c.startSize = 33;
  c.startSizeVar = 7.68f;
  c.endSize = 6.74f;
  c.endSizeVar = 2.56f;
  c.blend = {BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
  c.startColorVar = Color4F(0, 0, 0, 0);
  // Kinds 2 to 5 end with widely varying alpha; kind 1 and unexpected kinds end at their exact
  // colour.
  c.endColorVar = Color4F(0, 0, 0, kind >= 2 && kind <= 5 ? 0.9f : 0.f);
  switch (kind) {
    case 2:
      c.startColor = Color4F(1.0f, 0.59f, 0, 0.83f);
      c.endColor = Color4F(1.0f, 0.95f, 0, 0.18f);
      break;
    case 3:
      c.startColor = Color4F(0.39f, 1.0f, 0, 0.83f);
      c.endColor = Color4F(0.6f, 1.0f, 0, 0.2f);
      break;
    case 4:
      if (blockSet == 0) {
        c.startColor = Color4F(0.96f, 0.29f, 1.0f, 0.83f);
        c.endColor = Color4F(0.96f, 0.29f, 1.0f, 0.2f);
      } else {
        c.startColor = Color4F(0.88f, 0.88f, 0.77f, 0.83f);
        c.endColor = Color4F(0.96f, 1.0f, 0.89f, 0.2f);
      }
      break;
    case 5:
      c.startColor = Color4F(0.9f, 0, 0.45f, 0.83f);
      c.endColor = Color4F(1.0f, 0, 0.45f, 0.2f);
      break;
    default:  // kind 1 (and anything unexpected)
      if (blockSet == 2) {
        c.startColor = Color4F(0.67f, 0.27f, 0.09f, 1.0f);
        c.endColor = Color4F(0.67f, 0.27f, 0.09f, 0.45f);
      } else {
        c.startColor = Color4F(0, 0.56f, 1.0f, 1.0f);
        c.endColor = Color4F(0, 0.8f, 1.0f, 0.45f);
      }
      break;
  }
  return c;
}

// The removal timer is an action on the burst itself, so the caller just has to add it to a node.
ParticleSystem* StarParticle::create(Vec2 point, int kind, int blockSet) {
  ParticleSystem* burst = ParticleSystem::create(config(kind, blockSet));
  burst->setPosition(point);
  burst->runAction(Sequence::create(DelayTime::create(kLifetime), RemoveSelf::create()));
  return burst;
}

// Out-of-range input is tamed: type -1 becomes 0, 7 becomes 2, and a negative delay becomes 0. A
// bomb's own effect ignores the frozen flag.
BlockSpecialBoomEffect* BlockSpecialBoomEffect::create(CellEffects* cell, bool isBomb, int bombType, bool frozen,
                                                       Animation* animation, float delay) {
  auto* effect = new BlockSpecialBoomEffect();
  effect->cell_ = cell;
  effect->animation_ = animation;
  effect->isBomb_ = isBomb;
  effect->frozen_ = frozen && !isBomb;
  effect->type_ = bombType < 0 ? 0 : (bombType > 2 ? 2 : bombType);
  effect->delay_ = delay > 0 ? delay : 0;
  // Scheduled before begin(), which unschedules a frozen blast; the other way round, a frozen
  // blast without delay would be updated and end.
  effect->scheduleUpdate();
  if (effect->delay_ <= 0) effect->begin();
  effect->autorelease();
  return effect;
}

void BlockSpecialBoomEffect::begin() {
  started_ = true;
  if (!cell_) return;
  if (isBomb_) {
    Sprite* outer = cell_->slot(0);
    Sprite* inner = cell_->slot(1);
    tokens_[0] = cell_->claim(0);
    tokens_[1] = cell_->claim(1);
    for (Sprite* s : {outer, inner}) {
      s->stopAllActions();
      s->setVisible(true);
      s->setRotation(0);
      s->setOpacity(255);
    }
    // Update grows this ring to 1.5, so an earlier effect may have left it large. The outer ring
    // only turns and fades.
    inner->setScale(1);
    return;
  }
  Sprite* slot = cell_->slot(2 + type_);
  tokens_[0] = cell_->claim(2 + type_);
  slot->stopAllActions();
  slot->setVisible(true);
  slot->setOpacity(255);
  if (animation_) slot->runAction(Animate::create(animation_.get()));
  // Without updates the blast does not time out, and its picture stays until something else hides
  // the slot.
  if (frozen_) unscheduleUpdate();
}

void BlockSpecialBoomEffect::update(float dt) {
  if (!started_) {
    delay_ -= dt;
    if (delay_ > 1e-6f) return;
    // The blast starts this frame; what is left of the frame counts toward its time.
    const float carry = -delay_;
    begin();
    if (frozen_) return;
    dt = carry;
  }
  elapsed_ += dt;
  if (isBomb_ && cell_) {
    // Capped so a long frame cannot overshoot. Halfway through, the outer ring has turned 45
    // degrees, the inner is at 1.25 and both have opacity 127.
    const float t = elapsed_ < kDuration ? elapsed_ : kDuration;
    const float fade = 255.f - t * 255.f / kDuration;
    if (cell_->owns(0, tokens_[0])) {
      cell_->slot(0)->setRotation(t * 90.f / kDuration);
      cell_->slot(0)->setOpacity(static_cast<uint8_t>(fade < 0 ? 0 : fade));
    }
    if (cell_->owns(1, tokens_[1])) {
      cell_->slot(1)->setOpacity(static_cast<uint8_t>(fade < 0 ? 0 : fade));
      cell_->slot(1)->setScale(1.f + t * 0.5f / kDuration);
    }
  }
  // The small tolerance keeps rounding from costing an extra frame.
  if (elapsed_ + 1e-5f >= kDuration) finish();
}

void BlockSpecialBoomEffect::finish() {
  unscheduleUpdate();
  if (cell_) {
    if (isBomb_) {
      for (int i = 0; i < 2; ++i) {
        if (cell_->owns(i, tokens_[i])) cell_->slot(i)->setVisible(false);
      }
    } else if (cell_->owns(2 + type_, tokens_[0])) {
      cell_->slot(2 + type_)->stopAllActions();
      cell_->slot(2 + type_)->setVisible(false);
    }
  }
  // Comes last because leaving the parent may release the effect itself.
  removeFromParent();
}

SpecialBoomGenEffect* SpecialBoomGenEffect::create(int cell) {
  setBlockFaceAni();
  auto* effect = new SpecialBoomGenEffect();
  const rules::BoardPoint centre = rules::BlockManager::getBlockPos(cell);
  // Whole-number division: a width of 45 would put the rails 22 points to each side.
  const float half = static_cast<float>(static_cast<int>(rules::BLOCK_WIDTH_LEN) / 2);
  const float sparkHeights[3] = {99, 110, 122};
  const float sparkScales[3] = {0.6f, 0.8f, 1.0f};
  for (float side : {-half, half}) {
    Sprite* rail = Sprite::createWithTexture(textureEft001.get(), Rect(465, 158, 4, 198));
    rail->setPosition(side, 0);
    rail->setOpacity(180);
    effect->addChild(rail);
    for (int i = 0; i < 3; ++i) {
      Sprite* spark = Sprite::createWithTexture(textureEft001.get(), Rect(465, 357, 14, 14));
      spark->setPosition(side, sparkHeights[i]);
      spark->setScale(sparkScales[i]);
      spark->setOpacity(180);
      effect->addChild(spark);
    }
  }
  // The cell decides just the column. The rail is 198 tall, so its top starts at 0, and 518 points
  // in 0.3 s carry its centre to 419.
  effect->setPosition(centre.x, -99);
  effect->runAction(MoveBy::create(0.3f, Vec2(0, 518)));
  effect->runAction(Sequence::create(DelayTime::create(kLifetime), RemoveSelf::create()));
  effect->autorelease();
  return effect;
}

}  // namespace bz::play
