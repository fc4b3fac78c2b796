/*
 * Shows the rules' block list on screen, with one BlockView per block at the same index and one
 * CellEffects per board cell. buildBoard comes first and keeps a pointer to the list. After that,
 * syncFromRules polls the blocks and the event handlers react at once; both use syncBlock, which
 * compares a block with what its view shows and changes only the differences. Blasts and particles
 * live under effectLayer_, apart from the block views. BlockLayerHost passes each rules event to
 * this layer first and then to the next host, if there is one.
 */
#include "src/play/presentation/BlockLayer.h"

#include <cstdlib>

#include "engine/render/Renderer.h"
#include "src/play/presentation/BlockArt.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"

namespace bz::play {

namespace {

// Rows are blast types, and cells play in the order listed, so type 1 ends on 8 and 9. A full
// blast lasts 7 x 0.05 = 0.35 s; a frozen one has only the first two cells of its row.
constexpr int kBlastNormal[3][7] = {{0, 1, 2, 3, 4, 5, 6}, {10, 11, 12, 13, 14, 8, 9}, {15, 16, 17, 18, 19, 20, 21}};
constexpr int kBlastFrozen[3][2] = {{0, 1}, {10, 11}, {15, 16}};
constexpr float kBlastFrameDelay = 0.05f;

}  // namespace

BlockLayer* BlockLayer::create(int blockSet) {
  // Makes sure the shared pictures exist before any block view is created; it costs nothing once
  // they are built.
  setBlockFaceAni();
  auto* layer = new BlockLayer();
  layer->blockSet_ = blockSet;
  layer->setContentSize(Size(320, 480));
  Node* effects = Node::create();
  layer->addChild(effects, kEffectLayerZ);
  layer->effectLayer_ = effects;
  for (int type = 0; type < 3; ++type) {
    layer->blast_[type][0] =
        animationFromCells("eft_001.png", kBlastNormal[type], 7, kBlastFrameDelay, blastRectForIndex);
    layer->blast_[type][1] =
        animationFromCells("eft_001.png", kBlastFrozen[type], 2, kBlastFrameDelay, blastRectForIndex);
  }
  // The caller gets no reference of its own and must add the layer to a parent or retain it.
  layer->autorelease();
  return layer;
}

void BlockLayer::buildBoard(rules::BlockList& blocks) {
  // Clearing the list alone would drop only this layer's references and leave the old views as
  // children, still drawn. The effect slots below need the same care.
  for (auto& view : views_) view->removeFromParent();
  views_.clear();
  for (auto& cell : cells_) {
    for (int i = 0; i < CellEffects::kSlots; ++i) cell->slot(i)->removeFromParent();
  }
  cells_.clear();
  // Keeps the address, not a copy. The list must outlive its use here and its elements must not
  // move, because viewFor and the landing callback rely on their addresses.
  blocks_ = &blocks;
  views_.reserve(blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    BlockView* view = BlockView::create(blockSet_);
    addChild(view, 0);
    views_.emplace_back(view);
    view->setMainSprite(blocks[i].kind, hurryMode_, animateHurry());
    // Records the current count so that the syncBlock below does not take an already recycled
    // block for a fresh change and set the picture twice.
    view->recycleSeen = blocks[i].recycleCount;
    syncBlock(i);
  }
  cells_.reserve(static_cast<size_t>(rules::BLOCK_TOTAL_CNT));
  // Cells are added in board order, so a cell number is also its index in cells_.
  for (int c = 0; c < rules::BLOCK_TOTAL_CNT; ++c) {
    const rules::BoardPoint p = rules::BlockManager::getBlockPos(c);
    cells_.emplace_back(CellEffects::create(effectLayer_.get(), Vec2(p.x, p.y)));
  }
}

// Read anew at each face change, so a changed effect level takes hold from the next one.
bool BlockLayer::animateHurry() const { return appInfo.effect_level >= 2; }

BlockView* BlockLayer::viewFor(const rules::BlockObject& block) const {
  if (blocks_ == nullptr || blocks_->empty()) return nullptr;
  // A block is identified by its address: its distance from the first element is the view's index.
  // A copy of a block lies outside the list and gets null.
  const rules::BlockObject* first = blocks_->data();
  if (&block < first || &block >= first + blocks_->size()) return nullptr;
  return viewAt(static_cast<size_t>(&block - first));
}

CellEffects* BlockLayer::cellEffects(int cell) const {
  if (cell < 0 || static_cast<size_t>(cell) >= cells_.size()) return nullptr;
  return cells_[static_cast<size_t>(cell)].get();
}

void BlockLayer::restFace(BlockView* view) {
  view->blockFaceChange(hurryMode_ ? BLOCK_FACE_HURRY : BLOCK_FACE_NORMAL, animateHurry());
}

void BlockLayer::syncBlock(size_t slot) {
  const rules::BlockObject& b = (*blocks_)[slot];
  BlockView* view = views_[slot].get();
  // The recycle count catches a block that comes back with the same kind, which comparing kinds
  // alone would miss.
  if (b.kind != view->kind() || b.recycleCount != view->recycleSeen) {
    view->setMainSprite(b.kind, hurryMode_, animateHurry());
    view->recycleSeen = b.recycleCount;
    // The new picture starts without the selected face, so the selection check further down must
    // apply it again if the block is still selected.
    view->selectedShown = false;
  }
  if (b.isSpecial && (!view->isBomb() || view->bombType() != b.specialType)) {
    view->setSpecial(rules::specialCodeOf(b.specialType));
  } else if (!b.isSpecial && view->isBomb()) {
    view->clearSpecial();
  }
  // 0 stands for no label, so a block that stops being a multiplier differs from what is shown and
  // is updated too.
  const int label = b.isMultiple ? b.multipleLabel : 0;
  if (label != view->multipleShown()) view->multipleBlockGen(label);
  if (b.isSelected != view->selectedShown) {
    view->selectedShown = b.isSelected;
    if (b.isSelected) {
      view->stopLanding();
      view->blockFaceChange(BLOCK_FACE_SELECTED, true);
    } else {
      restFace(view);
    }
  }
  // A landing the rules no longer run (selection, recycling) must not finish later.
  if (view->isLandingShown() && !b.isLanding) view->stopLanding();
  // Copied without a comparison, since a moving block's place can differ at every call.
  const rules::BoardPoint p = b.picturePoint();
  view->setPicturePosition(Vec2(p.x, p.y));
}

void BlockLayer::syncFromRules(float dt) {
  if (blocks_ == nullptr) return;
  // Idle blinking belongs to block set 0 alone and stops in hurry mode, which has its own resting
  // face.
  const bool blinks = idleBlinks_ && !hurryMode_ && blockSet_ == 0;
  for (size_t i = 0; i < views_.size() && i < blocks_->size(); ++i) {
    syncBlock(i);
    BlockView* view = views_[i].get();
    view->advanceBlink(dt);
    const rules::BlockObject& b = (*blocks_)[i];
    if (!blinks || b.isSelected || b.isMoveAndAni() || view->isBlinkRunning()) continue;
    // A chance of 1 in 1000 per block and call: at 60 calls a second, about once every 17 seconds.
    // The draw comes after the checks, so only idle blocks take a number from the shared lrand48
    // sequence.
    if (lrand48() % 1000 < 1) view->startIdleBlink();
  }
}

void BlockLayer::onBlockLanded(rules::BlockObject& block, bool firstBombLanding) {
  BlockView* view = viewFor(block);
  if (view == nullptr) {
    // With no view there is no animation to report the end, so the landing is finished here at
    // once.
    block.landingFinished();
    return;
  }
  // Brings kind, bomb picture and position up to date before the landing plays on them.
  syncBlock(static_cast<size_t>(&block - blocks_->data()));
  rules::BlockObject* target = &block;
  // The callback holds a plain pointer to the block, so the list's storage must stay in place
  // until the landing ends.
  view->playLanding(firstBombLanding, [target]() { target->landingFinished(); });
  if (firstBombLanding) addSpecialBoomGenEffect(block.cellIndex);
}

void BlockLayer::onBlockSelected(rules::BlockObject& block) {
  // The event only says that the block changed; what to show is read from the block itself, so the
  // rules must update it before calling. The four handlers below rely on the same thing.
  if (viewFor(block)) syncBlock(static_cast<size_t>(&block - blocks_->data()));
}

void BlockLayer::onBlockDeselected(rules::BlockObject& block) { onBlockSelected(block); }
void BlockLayer::onBlockRecycled(rules::BlockObject& block) { onBlockSelected(block); }
void BlockLayer::onBombMade(rules::BlockObject& block) { onBlockSelected(block); }
void BlockLayer::onMultiplierLabelChanged(rules::BlockObject& block, int /*n*/) { onBlockSelected(block); }

void BlockLayer::onMultiplierPopped(rules::BlockObject& block) {
  // Goes straight to the view: syncBlock would handle a label change through multipleBlockGen
  // instead of the pop.
  if (BlockView* view = viewFor(block)) view->popMultipleLabel();
}

void BlockLayer::onBombsRaised() {
  if (blocks_ == nullptr) return;
  for (size_t i = 0; i < views_.size(); ++i) {
    // Views are added at 0, so 1 draws the bombs over their neighbours.
    if ((*blocks_)[i].isSpecial) reorderChild(views_[i].get(), 1);
  }
}

void BlockLayer::onBlockExploded(const rules::BlockObject& block) {
  // The stored value works as an off switch: anything but 0 suppresses the stars.
  if (persistedInt("particle") != 0) return;
  const rules::BoardPoint p = block.picturePoint();
  // Place and kind are read at the moment of the explosion, so the stars do not follow the block
  // if it is reused.
  effectLayer_->addChild(StarParticle::create(Vec2(p.x, p.y), block.kind, blockSet_));
}

void BlockLayer::onBombSetOff(const rules::BlockObject& bomb) {
  CellEffects* cell = cellEffects(bomb.cellIndex);
  if (cell == nullptr) return;
  effectLayer_->addChild(BlockSpecialBoomEffect::create(cell, true, bomb.specialType, false, nullptr, 0));
}

void BlockLayer::onBlastEffect(int cellIndex, int effectType, float delaySeconds, bool frozen) {
  CellEffects* cell = cellEffects(cellIndex);
  // effectType indexes blast_, which has three rows, so other values are dropped along with
  // unknown cells.
  if (cell == nullptr || effectType < 0 || effectType > 2) return;
  effectLayer_->addChild(BlockSpecialBoomEffect::create(cell, false, effectType, frozen,
                                                        blast_[effectType][frozen ? 1 : 0].get(), delaySeconds));
}

void BlockLayer::addSpecialBoomGenEffect(int cell) {
  if (cell < 0 || cell >= rules::BLOCK_TOTAL_CNT) return;
  // Added to this layer and not to effectLayer_, so hideAllBlastSlots leaves it alone.
  addChild(SpecialBoomGenEffect::create(cell), kBoomGenZ);
}

void BlockLayer::setHurryMode(bool on) {
  // Set before the loop because restFace reads it. Selected blocks keep their face and get the new
  // resting one when syncBlock sees them deselected.
  hurryMode_ = on;
  for (size_t i = 0; i < views_.size(); ++i) {
    if (blocks_ && (*blocks_)[i].isSelected) continue;
    restFace(views_[i].get());
  }
}

void BlockLayer::showEndFaces() {
  // Covers selected blocks as well. selectedShown is left as it is, so syncBlock sees no change of
  // selection and does not bring the selected face back.
  for (auto& view : views_) view->blockFaceChange(BLOCK_FACE_END, false);
}

void BlockLayer::blockSetColor(const rules::BlockObject& block, Color3B color) {
  if (BlockView* view = viewFor(block)) view->setBlockColor(color);
}

void BlockLayer::tintAll(Color3B color) {
  for (auto& view : views_) view->setBlockColor(color);
}

void BlockLayer::hideAllBlastSlots() {
  for (auto& cell : cells_) cell->hideAll();
  // Frozen blasts are collected first and removed afterwards, since removing a child inside the
  // loop would change the list being walked.
  std::vector<Node*> frozen;
  for (Node* child : effectLayer_->getChildren()) {
    if (auto* blast = dynamic_cast<BlockSpecialBoomEffect*>(child)) {
      if (blast->isFrozen()) frozen.push_back(blast);
    }
  }
  for (Node* node : frozen) node->removeFromParent();
}

Animation* BlockLayer::blastAnimation(int type, bool frozen) const {
  if (type < 0 || type > 2) return nullptr;
  return blast_[type][frozen ? 1 : 0].get();
}

Rect BlockLayer::clipRect() const {
  // The scissor works in world coordinates, so the corner is converted from the parent's space;
  // without a parent it is used as it stands. Moving this layer inside its parent does not move
  // the clip.
  const Vec2 origin = getParent() ? getParent()->convertToWorldSpace(Vec2(0, kClipY)) : Vec2(0, kClipY);
  return Rect(origin.x, origin.y, kClipWidth, kClipHeight);
}

void BlockLayer::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor) {
  // Leaves before the push, so each pushScissor is matched by a popScissor. Everything drawn in
  // between, effects included, is cut to the board area.
  if (!isVisible()) return;
  renderer.pushScissor(clipRect());
  Node::visit(renderer, parentTransform, parentOpacity, parentColor);
  renderer.popScissor();
}

// ---- BlockLayerHost ----

void BlockLayerHost::multiplierLabelChanged(rules::BlockObject& b, int n) {
  layer_.onMultiplierLabelChanged(b, n);
  if (next_) next_->multiplierLabelChanged(b, n);
}
void BlockLayerHost::blockExploded(rules::BlockObject& b) {
  layer_.onBlockExploded(b);
  if (next_) next_->blockExploded(b);
}
void BlockLayerHost::bombSetOff(rules::BlockObject& b) {
  layer_.onBombSetOff(b);
  if (next_) next_->bombSetOff(b);
}
void BlockLayerHost::blastEffect(int cell, int type, float delay, bool frozen) {
  layer_.onBlastEffect(cell, type, delay, frozen);
  if (next_) next_->blastEffect(cell, type, delay, frozen);
}
void BlockLayerHost::bombMade(rules::BlockObject& b) {
  layer_.onBombMade(b);
  if (next_) next_->bombMade(b);
}
void BlockLayerHost::blockRecycled(rules::BlockObject& b) {
  layer_.onBlockRecycled(b);
  if (next_) next_->blockRecycled(b);
}
void BlockLayerHost::bombsRaised() {
  layer_.onBombsRaised();
  if (next_) next_->bombsRaised();
}
void BlockLayerHost::blockLanded(rules::BlockObject& b, bool firstBombLanding) {
  // For a block without a view, the layer finishes the landing inside this call, before the next
  // host hears of it.
  layer_.onBlockLanded(b, firstBombLanding);
  if (next_) next_->blockLanded(b, firstBombLanding);
}
void BlockLayerHost::blockSelected(rules::BlockObject& b) {
  layer_.onBlockSelected(b);
  if (next_) next_->blockSelected(b);
}
void BlockLayerHost::blockDeselected(rules::BlockObject& b) {
  layer_.onBlockDeselected(b);
  if (next_) next_->blockDeselected(b);
}

}  // namespace bz::play
