/*
 * Marks the dragged run by switching prepared sprites on and off. build must come first, as it
 * makes the sprites for each cell and the shared glow animation. drawSelectLayer then hides the
 * previous selection, shows the new one and records what it showed. selectBlockScaleProcess relies
 * on that record to pulse the tiles in step with the blocks, whose pictures and base scale it gets
 * from the presentation.
 */
#include "src/play/scene/SelectLayer.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "src/play/scene/PlayPresentation.h"

using bz::rules::BlockManager;
using bz::rules::BlockObject;

namespace {

constexpr const char* kBackSheet = "block_back.png";
constexpr float kTileSize = 74.f;
// Select-back tiles and connectors in "block_back.png", by kind 1..5.
constexpr float kTileAt[5][2] = {{0, 0}, {75, 0}, {0, 150}, {0, 75}, {75, 75}};
constexpr float kConnectorAt[5][2] = {{149, 0}, {111, 150}, {149, 66}, {74, 150}, {148, 150}};
constexpr float kConnectorW = 36.f, kConnectorH = 65.f;
constexpr float kDiagonalStretch = 1.2f;

constexpr const char* kEffectSheet = "eft_000.png";
constexpr float kGlowFrames[5][2] = {{1, 181}, {111, 181}, {1, 291}, {111, 291}, {1, 401}};
constexpr float kGlowSize = 109.f;
constexpr float kGlowFrameSeconds = 0.05f;
constexpr float kGlowScale = 1.2f;

}  // namespace

void SelectLayer::build(bz::Node* board) {
  using bz::rules::BLOCK_TOTAL_CNT;
  const float pitch = bz::rules::BLOCK_WIDTH_LEN;
  selectBackLayer_ = bz::Node::create();
  selectLayer_ = bz::Node::create();
  // Both layers have negative z, so blocks added at z 0 are drawn over them, with the connectors
  // above the tiles.
  board->addChild(selectBackLayer_, -2);
  board->addChild(selectLayer_, -1);

  tiles_.clear();
  connectors_.clear();
  glows_.clear();
  // The two shown lists hold plain pointers, so they are emptied along with the sprites they point
  // to.
  shownTiles_.clear();
  shown_.clear();
  shownTiles_.reserve(static_cast<size_t>(BLOCK_TOTAL_CNT));
  // A run block shows at most a glow, a tile and a connector, hence three places per cell. With
  // the room reserved, dragging does not make the list grow.
  shown_.reserve(static_cast<size_t>(BLOCK_TOTAL_CNT) * 3);
  tiles_.reserve(static_cast<size_t>(BLOCK_TOTAL_CNT));
  connectors_.reserve(static_cast<size_t>(BLOCK_TOTAL_CNT * kDirections));
  tileBaseScale_ = pitch / kTileSize * bz::rules::BLOCK_SCALE_VALUE;
  const float connectorScale = pitch / kConnectorW * bz::rules::BLOCK_SCALE_VALUE;

  // One tile and one connector per direction for each cell, cut for a run's kind when shown: the
  // five kinds share one sheet, so a kind is only a rectangle, and the scene walk sees 10 pictures
  // a cell instead of 46.
  // A missing sheet's placeholder must hold every kind's rectangle.
  bz::Size extent;
  // The largest right and bottom edges over all kinds give the size: 149 + 36 = 185 wide from a
  // connector, 150 + 74 = 224 high from a tile.
  for (int k = 1; k <= kKinds; ++k) {
    for (const bz::Rect& r : {tileRect(k), connectorRect(k)}) {
      extent.width = std::max(extent.width, r.getMaxX());
      extent.height = std::max(extent.height, r.getMaxY());
    }
  }
  // Done before any sprite names the sheet, so the cache already knows it with this size.
  bz::TextureCache::shared().addImage(kBackSheet, extent);
  for (int cell = 0; cell < BLOCK_TOTAL_CNT; ++cell) {
    const bz::rules::BoardPoint c = BlockManager::getBlockPos(cell);
    bz::Sprite* t = bz::Sprite::create(kBackSheet, tileRect(1));
    t->setPosition(c.x, c.y);
    t->setScale(tileBaseScale_);
    t->setVisible(false);
    selectBackLayer_->addChild(t, -10);
    tiles_.push_back(t);
    for (int d = 0; d < kDirections; ++d) {
      bz::Sprite* s = bz::Sprite::create(kBackSheet, connectorRect(1));
      // The middle of a short edge sits on the cell's centre, so the rotation below swings the
      // connector around that centre.
      s->setAnchorPoint({0.5f, 1.f});
      s->setPosition(c.x, c.y);
      s->setScale(connectorScale);
      // Even directions get 1.2 as y scale in place of connectorScale. It has to follow setScale,
      // which sets both axes.
      if (d % 2 == 0) s->setScaleY(kDiagonalStretch);
      s->setRotation(BlockManager::getBlockAngleByIndex(d));
      s->setVisible(false);
      selectLayer_->addChild(s);
      connectors_.push_back(s);
    }
    bz::Sprite* g =
        bz::Sprite::create(kEffectSheet, bz::Rect(kGlowFrames[0][0], kGlowFrames[0][1], kGlowSize, kGlowSize));
    g->setBlendFunc(bz::BlendFunc::additive());
    g->setScale(kGlowScale);
    g->setPosition(c.x, c.y);
    g->setVisible(false);
    selectLayer_->addChild(g);
    glows_.push_back(g);
  }

  std::vector<bz::SpriteFrame*> frames;
  for (const auto& f : kGlowFrames) {
    frames.push_back(bz::SpriteFrame::create(kEffectSheet, bz::Rect(f[0], f[1], kGlowSize, kGlowSize)));
  }
  // Five frames of 0.05 s make a glow of 0.25 s. All cells share this one animation.
  glowAnimation_ = bz::Animation::createWithSpriteFrames(frames, kGlowFrameSeconds);
}

// Does not check the kind, which must be 1 to 5. drawSelectLayer calls it only after tile() has
// accepted the kind; kind 3 gives the cut at (0, 150).
bz::Rect SelectLayer::tileRect(int kind) {
  const int k = kind - 1;
  return bz::Rect(kTileAt[k][0], kTileAt[k][1], kTileSize, kTileSize);
}

bz::Rect SelectLayer::connectorRect(int kind) {
  const int k = kind - 1;
  return bz::Rect(kConnectorAt[k][0], kConnectorAt[k][1], kConnectorW, kConnectorH);
}

bz::Sprite* SelectLayer::tile(int cell, int kind) const {
  if (kind < 1 || kind > kKinds || cell < 0 || static_cast<size_t>(cell) >= tiles_.size()) return nullptr;
  return tiles_[static_cast<size_t>(cell)].get();
}

// Kind is only checked and does not choose the sprite. Cell 3 with direction 2 is entry 3 * 8 + 2
// = 26; a direction of 8 would reach into the next cell's entries, so it is refused.
bz::Sprite* SelectLayer::connector(int cell, int kind, int direction) const {
  if (kind < 1 || kind > kKinds || direction < 0 || direction >= kDirections || cell < 0) return nullptr;
  const size_t i = static_cast<size_t>(cell * kDirections + direction);
  return i < connectors_.size() ? connectors_[i].get() : nullptr;
}

bz::Sprite* SelectLayer::glow(int cell) const {
  return cell >= 0 && static_cast<size_t>(cell) < glows_.size() ? glows_[static_cast<size_t>(cell)].get() : nullptr;
}

void SelectLayer::drawSelectLayer(const bz::rules::BlockRun& run, int effectLevel) {
  // Only what the last run showed needs hiding.
  for (bz::Sprite* s : shown_) s->setVisible(false);
  shown_.clear();
  shownTiles_.clear();

  // A run of 4 stays plain, and one of 5 glows if the effect level is at least 2.
  const bool glowing = static_cast<int>(run.size()) > kGlowRunLength && effectLevel >= 2;
  for (size_t i = 0; i < run.size(); ++i) {
    const BlockObject& b = *run[i];
    // Nothing is drawn for a moving block or those after it, though the block before it has
    // already drawn its connector toward it.
    if (b.isMove()) break;
    const int cell = b.cellIndex;
    if (glowing) {
      if (bz::Sprite* g = glow(cell)) {
        // Hiding a glow does not stop its actions, and an old sequence would hide the restarted
        // glow too early.
        g->stopAllActions();
        g->setVisible(true);
        g->runAction(bz::Sequence::create(bz::Animate::create(glowAnimation_.get()), bz::Hide::create()));
        shown_.push_back(g);
      }
    }
    if (bz::Sprite* t = tile(cell, b.kind)) {
      t->setTextureRect(tileRect(b.kind));
      t->setVisible(true);
      shownTiles_.push_back(t);
      shown_.push_back(t);
    }
    // The last block has no next one, so a run of n blocks shows at most n - 1 connectors.
    if (i + 1 < run.size()) {
      const int dir = BlockManager::getBlockAngle(BlockManager::getBlockPos(cell),
                                                  BlockManager::getBlockPos(run[i + 1]->cellIndex));
      if (bz::Sprite* s = connector(cell, b.kind, dir)) {
        s->setTextureRect(connectorRect(b.kind));
        s->setVisible(true);
        shown_.push_back(s);
      }
    }
  }
}

float SelectLayer::pulseFactor(float t) {
  if (t < kPulseHalfPeriod) return 1.f + t * 0.1f / kPulseHalfPeriod;
  return 1.1f - ((t - kPulseHalfPeriod) / kPulseHalfPeriod) * 0.1f;
}

void SelectLayer::selectBlockScaleProcess(float dt, const bz::rules::BlockRun& run, PlayPresentation& presentation) {
  scalePulseTime += dt;
  float factor;
  // Past 0.4 s the phase restarts at 0 and the surplus is dropped. The factor is 1 at both ends,
  // so the scale does not jump.
  if (scalePulseTime > 2.f * kPulseHalfPeriod) {
    scalePulseTime = 0.f;
    factor = 1.f;
  } else {
    factor = pulseFactor(scalePulseTime);
  }
  // The phase has already moved on by here, so the pulse keeps time even while no run is selected.
  if (run.empty()) return;
  const float base = presentation.blockBaseScale(*run.front());
  for (BlockObject* b : run) {
    if (bz::Node* p = presentation.blockPicture(*b)) p->setScale(base * factor);
  }
  // The tiles take the block's scale, so a pulsing tile stays just visible around its block.
  for (bz::Sprite* t : shownTiles_) t->setScale(base * factor);
}
