// The board node: one BlockView per rules block, the per-cell effect pictures, the blasts, star
// bursts and bomb-arrival rails, all clipped to the board's window so that new blocks waiting
// above the board stay unseen.
//
// The rules stay the truth: syncFromRules() mirrors every block's kind, bomb, xn label, selection
// and picture point each frame, and the on* calls (from the scene's RulesHost) add what the
// mirror cannot see: landings, explosions, blasts. BlockLayerHost does that wiring for a scene
// that wants it.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "src/play/presentation/BlockView.h"
#include "src/play/presentation/BoardEffects.h"
#include "src/play/rules/BlockManager.h"
#include "src/play/rules/RulesHost.h"

namespace bz::play {

class BlockLayer : public Node {
 public:
  static constexpr int kEffectLayerZ = 2;
  static constexpr int kBoomGenZ = 10;
  // The clip in the parent's (game layer's) coordinates.
  static constexpr float kClipY = 20, kClipWidth = 320, kClipHeight = 350;

  static BlockLayer* create(int blockSet);

  // Makes a view for every block (list order) and the effect pictures of every cell. Call once per
  // game after the rules built the start board; the list must outlive the layer's use of it.
  void buildBoard(rules::BlockList& blocks);
  // Mirrors the rules into the pictures and runs the idle blinks. Every frame.
  void syncFromRules(float dt);

  BlockView* viewFor(const rules::BlockObject& block) const;
  BlockView* viewAt(size_t slot) const { return slot < views_.size() ? views_[slot].get() : nullptr; }
  size_t viewCount() const { return views_.size(); }
  Node* effectLayer() const { return effectLayer_.get(); }
  CellEffects* cellEffects(int cell) const;

  // ---- what the rules report (see RulesHost) ----
  void onBlockLanded(rules::BlockObject& block, bool firstBombLanding);
  void onBlockSelected(rules::BlockObject& block);
  void onBlockDeselected(rules::BlockObject& block);
  void onBlockRecycled(rules::BlockObject& block);
  void onBombMade(rules::BlockObject& block);
  void onBombsRaised();
  void onMultiplierLabelChanged(rules::BlockObject& block, int n);
  // The finale popped the block's multiplier: its label floats away.
  void onMultiplierPopped(rules::BlockObject& block);
  // Star burst at the block's picture, only while the persisted "particle" is 0.
  void onBlockExploded(const rules::BlockObject& block);
  void onBombSetOff(const rules::BlockObject& bomb);
  void onBlastEffect(int cell, int effectType, float delaySeconds, bool frozen);
  // The arrival rails over `cell` (a bomb's first landing).
  void addSpecialBoomGenEffect(int cell);

  // ---- faces of the whole board ----
  // Hurry mode (the last 10 s, the last dash): every block shows the hurry face; recycled blocks
  // and deselected ones come back to it; no idle blinks.
  void setHurryMode(bool on);
  bool isHurryMode() const { return hurryMode_; }
  // Time over: every block shows the end face.
  void showEndFaces();
  void setIdleBlinksEnabled(bool on) { idleBlinks_ = on; }

  // ---- tints and the tutorial ----
  void blockSetColor(const rules::BlockObject& block, Color3B color);
  void tintAll(Color3B color);
  // Hides and stops every cell's blast pictures and drops the frozen blasts.
  void hideAllBlastSlots();

  int blockSet() const { return blockSet_; }
  Animation* blastAnimation(int type, bool frozen) const;
  // The clip rectangle in world points.
  Rect clipRect() const;

  void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
             Color3B parentColor) override;

 protected:
  BlockLayer() = default;

 private:
  void syncBlock(size_t slot);
  bool animateHurry() const;
  void restFace(BlockView* view);

  int blockSet_ = 0;
  bool hurryMode_ = false;
  bool idleBlinks_ = true;
  rules::BlockList* blocks_ = nullptr;
  std::vector<RefPtr<BlockView>> views_;
  std::vector<RefPtr<CellEffects>> cells_;
  RefPtr<Node> effectLayer_;
  RefPtr<Animation> blast_[3][2];
};

// A RulesHost that draws what the rules report on a BlockLayer and hands every call on to `next`
// (the scene's own host: sounds, scores, achievements, tutorial questions).
class BlockLayerHost : public rules::RulesHost {
 public:
  BlockLayerHost(BlockLayer& layer, rules::RulesHost* next) : layer_(layer), next_(next) {}
  void setNext(rules::RulesHost* next) { next_ = next; }

  void playRulesSound(int s) override {
    if (next_) next_->playRulesSound(s);
  }
  void grantAchievement(int id) override {
    if (next_) next_->grantAchievement(id);
  }
  void scorePopup(rules::PopupKind k, rules::BoardPoint at, int score, int count) override {
    if (next_) next_->scorePopup(k, at, score, count);
  }
  void multiplierLevelChanged(int m) override {
    if (next_) next_->multiplierLevelChanged(m);
  }
  void multiplierLabelChanged(rules::BlockObject& b, int n) override;
  void backCellColour(int cell) override {
    if (next_) next_->backCellColour(cell);
  }
  void blockExploded(rules::BlockObject& b) override;
  void bombSetOff(rules::BlockObject& b) override;
  void blastEffect(int cell, int type, float delay, bool frozen) override;
  void bombMade(rules::BlockObject& b) override;
  void blockRecycled(rules::BlockObject& b) override;
  void bombsRaised() override;
  void blockLanded(rules::BlockObject& b, bool firstBombLanding) override;
  void blockSelected(rules::BlockObject& b) override;
  void blockDeselected(rules::BlockObject& b) override;
  void runChanged() override {
    if (next_) next_->runChanged();
  }
  void refilled(bool multiplierPlaced) override {
    if (next_) next_->refilled(multiplierPlaced);
  }
  void noMoveLeft() override {
    if (next_) next_->noMoveLeft();
  }
  bool acceptsTouchCell(int cell) override { return next_ ? next_->acceptsTouchCell(cell) : true; }
  bool tutorialAllowsRelease(int n) override { return next_ ? next_->tutorialAllowsRelease(n) : true; }

 private:
  BlockLayer& layer_;
  rules::RulesHost* next_;
};

}  // namespace bz::play
