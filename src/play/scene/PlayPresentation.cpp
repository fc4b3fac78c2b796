/*
 * Keeps one sprite per block in the rules' list and finds it again by the block's slot number.
 * boardBuilt comes first: it fills the picture list, and until then the other methods find no
 * picture and do nothing, or end the landing at once. After that the rules own kind and position,
 * and these methods copy them onto the sprites. A landing also reports back, through
 * landingFinished.
 */
#include "src/play/scene/PlayPresentation.h"

#include "engine/action/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "src/play/scene/GameScene.h"

using bz::rules::BlockObject;

namespace {

// Body picture of a kind: a 70 x 70 cell of the face sheet.
constexpr int kBodyCell[6] = {0, 10, 20, 0, 0, 11};
constexpr float kFaceCell = 70.f;

const char* bodySheet(int kind) { return kind <= 3 ? "face_01.png" : "face_02.png"; }

// Cells sit 71 pixels apart, seven to a row, leaving one pixel between 70-pixel pictures. Kind 2
// has cell 20, column 6 of row 2, so its corner is (426, 142). A kind outside 1 to 5 takes kind
// 1's cell.
bz::Rect bodyRect(int kind) {
  const int k = kind >= 1 && kind <= 5 ? kind : 1;
  const int i = kBodyCell[k];
  return bz::Rect(71.f * static_cast<float>(i % 7), 71.f * static_cast<float>(i / 7), kFaceCell, kFaceCell);
}

}  // namespace

PlayPresentation::~PlayPresentation() = default;

void PlayPresentation::boardBuilt(GameScene& scene, bz::Node* board) {
  board_ = board;
  blocks_ = &scene.rules().blocks;
  pictures_.clear();
  for (BlockObject& b : scene.rules().blocks) {
    bz::Sprite* s = bz::Sprite::create(bodySheet(b.kind), bodyRect(b.kind));
    pictures_.push_back(s);
    board->addChild(s, 0);
    s->setScale(blockBaseScale(b));
    const bz::rules::BoardPoint p = b.picturePoint();
    s->setPosition(p.x, p.y);
  }
}

void PlayPresentation::blocksMoved(GameScene& scene) {
  const auto& blocks = scene.rules().blocks;
  for (size_t i = 0; i < blocks.size() && i < pictures_.size(); ++i) {
    const bz::rules::BoardPoint p = blocks[i].picturePoint();
    pictures_[i]->setPosition(p.x, p.y);
  }
}

bz::Node* PlayPresentation::blockPicture(const BlockObject& block) {
  // The board list never changes size during a game, so the slot is the picture's index.
  if (!blocks_ || blocks_->empty()) return nullptr;
  // The index comes from pointer subtraction, so the block must be an element of the scene's own
  // list, not a copy.
  const auto slot = &block - blocks_->data();
  if (slot < 0 || static_cast<size_t>(slot) >= pictures_.size()) return nullptr;
  return pictures_[static_cast<size_t>(slot)].get();
}

float PlayPresentation::blockBaseScale(const BlockObject&) {
  return bz::rules::BLOCK_WIDTH_LEN * bz::rules::BLOCK_SCALE_VALUE / kFaceCell;
}

void PlayPresentation::blockKindChanged(GameScene& scene, BlockObject& block) {
  const int slot = scene.rules().slotOf(block);
  if (slot < 0 || static_cast<size_t>(slot) >= pictures_.size()) return;
  bz::Sprite* s = pictures_[static_cast<size_t>(slot)].get();
  // Sheet and rectangle change together, because going from kind 3 to 4 also changes the file.
  s->setTexture(bz::TextureCache::shared().addImage(bodySheet(block.kind)), false);
  s->setTextureRect(bodyRect(block.kind));
}

void PlayPresentation::blockFace(GameScene&, BlockObject&, int) {}

void PlayPresentation::lastDashFaces(GameScene& scene) {
  for (BlockObject& b : scene.rules().blocks) blockFace(scene, b, PLAY_FACE_HURRY);
}

bz::Node* PlayPresentation::makeBoardNode() { return bz::Node::create(); }

void PlayPresentation::blockLanded(GameScene& scene, BlockObject& block, bool) {
  const int slot = scene.rules().slotOf(block);
  if (slot < 0 || static_cast<size_t>(slot) >= pictures_.size()) {
    // With no picture there is no action to make this call later, so the block is released now.
    block.landingFinished();
    return;
  }
  bz::Sprite* s = pictures_[static_cast<size_t>(slot)].get();
  const float base = blockBaseScale(block);
  // An unfinished squash would keep writing the scale. Stopping it also drops its landingFinished
  // call, which the new sequence makes instead.
  s->stopAllActions();
  s->setScale(base);
  // The rules hold the block until the squash is over; the block outlives every action of its
  // picture because both belong to the same scene.
  BlockObject* held = &block;
  s->runAction(bz::Sequence::create(bz::ScaleTo::create(0.2f, 1.2f * base, 0.8f * base),
                                    bz::ScaleTo::create(0.2f, base), bz::DelayTime::create(0.1f),
                                    bz::CallFunc::create([held] { held->landingFinished(); })));
}
