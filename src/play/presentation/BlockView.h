// The pictures of one block: its body, faces on the body (block set 0), the bomb overlays behind
// it, the xn label, the landing squash and the first-landing bomb ring.
//
// Everything is made once in create() and only shown, hidden, tinted, animated and dressed for a
// new kind (the body, the still faces and the colour-bomb back change pictures) afterwards, so a
// block can change kind for its whole life without new nodes, and the scene walk visits only one
// body per block. The node sits at the board's origin; the body (the block's picture) and the ring
// stand at the picture point, so the body is placed, scaled and reset in board coordinates like
// any picture of the board.
#pragma once

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "src/play/presentation/BlockArt.h"

namespace bz::play {

class BlockView : public Node {
 public:
  // Builds the pictures for `blockSet` ("blocktype"), all hidden, dressed for kind 1.
  static BlockView* create(int blockSet);

  // Shows `kind` (1..5; anything else draws as kind 1): hides every picture, dresses the body for
  // this kind and shows it at base scale in white, with the hurry face when `hurryMode`, else the
  // normal face (animated when `animateHurry`). Clears the bomb overlays, the xn label and any
  // landing.
  void setMainSprite(int kind, bool hurryMode, bool animateHurry = true);
  // Block set 0 only: stops and hides all faces, then shows `face`. `animateHurry` (effects level
  // at least 2) lets the hurry face play its animation; otherwise it shows its still picture.
  void blockFaceChange(int face, bool animateHurry);
  // Bomb code s (rules::SPECIAL_BLOCK_CODE): <= 0 does nothing; otherwise shows and animates the
  // overlay pair of the type it makes.
  void setSpecial(int s);
  // Hides and stops the bomb overlays (the block is no bomb any more).
  void clearSpecial();
  // Replaces the xn label by one for `n`; n <= 0 only removes it.
  void multipleBlockGen(int n);
  // The finale pops the label: it floats 20 points up and fades out over 0.2 s, then goes; the
  // block counts as carrying none from now on.
  void popMultipleLabel();
  // Tints the current body, its children and their children.
  void setBlockColor(Color3B color);

  // The landing squash and jump; `done` runs when it ends (the rules' landingFinished). With
  // `bombRing` the end also plays the bomb ring once.
  void playLanding(bool bombRing, std::function<void()> done);
  // Cuts a landing short (the block was selected or recycled): picture back at rest, `done` not run.
  void stopLanding();
  bool isLandingShown() const { return landing_; }
  void playBombRing();

  // The block's picture point on the board (applied at once unless a landing is playing).
  void setPicturePosition(Vec2 p);
  Vec2 picturePosition() const { return picture_; }

  // Idle blink bookkeeping: a blink counts as running for one second.
  void startIdleBlink();
  bool isBlinkRunning() const { return blinkLeft_ > 0; }
  void advanceBlink(float dt) {
    if (blinkLeft_ > 0) blinkLeft_ -= dt;
  }

  int blockSet() const { return blockSet_; }
  int kind() const { return kind_; }
  int face() const { return face_; }
  bool isBomb() const { return bombType_ >= 0; }
  int bombType() const { return bombType_; }
  int multipleShown() const { return multiple_; }
  float baseScale() const { return baseScale_; }

  Sprite* body() const { return body_.get(); }
  // The body, face and overlays while `kind` is the one shown; nullptr for any other kind.
  Sprite* bodyOf(int kind) const { return kind == kind_ ? body_.get() : nullptr; }
  Sprite* faceOf(int kind, int face) const;
  // Overlay `which` (0 first, 1 second) of bomb type 0..2.
  Sprite* overlayOf(int kind, int type, int which) const;
  Sprite* ringPicture(int which) const { return ring_[which & 1].get(); }

  // What the board last mirrored from the rules (BlockLayer keeps these).
  unsigned recycleSeen = 0;
  bool selectedShown = false;

 protected:
  BlockView() = default;

 private:
  static bool validKind(int k) { return k >= 1 && k <= kKindCount; }
  void build(int blockSet);
  // The body's picture for kind `k` in this block set.
  void bodyPicture(int k, Texture2D*& texture, Rect& rect) const;
  void dressForKind(int k);
  void nextBombColour();
  void finishLanding();
  void prepareBlink();

  int blockSet_ = 0;
  int kind_ = 1;
  int face_ = BLOCK_FACE_NORMAL;
  int bombType_ = -1;
  int multiple_ = 0;
  bool landing_ = false;
  bool ringOnFinish_ = false;
  float blinkLeft_ = 0;
  Vec2 picture_;
  std::function<void()> landingDone_;
  int dressedKind_ = 0;  // the kind the pictures are dressed for
  RefPtr<Sprite> body_;
  float baseScale_ = 1;
  RefPtr<Sprite> overlay_[3][2];
  RefPtr<Sprite> ring_[2];
  RefPtr<Action> blink_;  // the idle blink of blinkKind_, reused
  int blinkKind_ = 0;
};

}  // namespace bz::play
