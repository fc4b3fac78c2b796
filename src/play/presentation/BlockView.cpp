/*
 * Draws one board block with a fixed set of sprites that are re-dressed for each kind. Building
 * makes the body with its faces and overlays as children, and the rings beside it. Showing a kind
 * then ends what was running, swaps textures if the kind changed and picks a face. The body's
 * scale is the shared number: children divide by it to get board sizes, while the rings multiply
 * by it. Landings borrow the body's anchor and position, so the code that ends them puts both back
 * at the stored picture point.
 */
#include "src/play/presentation/BlockView.h"

#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/render/ContentScale.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "src/play/rules/BlockObject.h"
#include "src/ui/sprites/UiSprites.h"

namespace bz::play {

namespace {

constexpr int kLandingActionTag = 7001;
constexpr int kPoppedLabelTag = 102;
// Cell of the body within the kind's own sheet. Index 0 is a filler because kinds start at 1, so
// kind 2 takes cell 20, and kinds 3 and 4 both take cell 0.
constexpr int kBodyCellSet0[kKindCount + 1] = {0, 10, 20, 0, 0, 11};
const char* const kBodySet1[kKindCount + 1] = {"", "a_01.png", "b_01.png", "c_01.png", "d_01.png", "e_01.png"};
const char* const kBodySet2[kKindCount + 1] = {
    "", "snack_b01.png", "snack_d01.png", "snack_a01.png", "snack_c01.png", "snack_e01.png"};
// Colour-bomb back pictures. Set 2 has none of its own and borrows set 0's.
const char* const _blockSpriteNameBackWobblet[kKindCount + 1] = {
    "", "wobb_d03.png", "wobb_c03.png", "wobb_a03.png", "wobb_b03.png", "wobb_e03.png"};
const char* const _blockSpriteNameBack[kKindCount + 1] = {"",         "a_04.png", "b_04.png",
                                                          "c_04.png", "d_04.png", "e_04.png"};

// A cut from the effect texture and the size it should have on the board. The scale is divided by
// the body's scale when applied, because the overlays are children of the body.
struct OverlayCut {
  Rect rect;
  float scale;
};
// First and second picture of each bomb type (the colour bomb's second is the back picture).
const OverlayCut kOverlayCuts[3][2] = {
    {{Rect(186, 372, 81, 81), 1.1f}, {Rect(186, 93, 75, 75), 1.1f}},
    {{Rect(268, 372, 78, 78), 1.0f}, {Rect(268, 454, 57, 57), 1.0f}},
    {{Rect(347, 372, 81, 81), 1.1f}, {Rect(), 1.05f}},
};

// Works on the descendants and leaves the node itself alone, so the caller decides whether the
// body shows. Whoever shows a child again must also show that child's own children.
void hideSubtree(Node* node) {
  for (Node* child : node->getChildren()) {
    if (child == nullptr) continue;
    child->stopAllActions();
    child->setVisible(false);
    hideSubtree(child);
  }
}

// Goes down to grandchildren because the first colour-bomb overlay carries a second copy of itself
// one level below the body's children.
void tintTwoLevels(Node* node, Color3B color) {
  node->setColor(color);
  for (Node* child : node->getChildren()) {
    if (child == nullptr) continue;
    child->setColor(color);
    for (Node* grandchild : child->getChildren()) {
      if (grandchild != nullptr) grandchild->setColor(color);
    }
  }
}

}  // namespace

BlockView* BlockView::create(int blockSet) {
  auto* view = new BlockView();
  view->build(blockSet);
  view->autorelease();
  return view;
}

void BlockView::build(int blockSet) {
  // Runs before the shared effect textures and the face animations are read further down.
  setBlockFaceAni();
  blockSet_ = blockSet;
  // One body, its faces and its bomb overlays, dressed for whichever kind the block shows: a
  // board of five hidden bodies per cell cost the scene walk more than everything it drew.
  Sprite* body = Sprite::create();
  body->setVisible(false);
  addChild(body, 0);
  body_ = body;
  if (blockSet_ == 0) {
    for (int face = 0; face < kFaceCount; ++face) {
      Sprite* picture = Sprite::create();
      picture->setAnchorPoint({0, 0});
      picture->setPosition(0, 0);
      picture->setVisible(false);
      body->addChild(picture, 0, kFaceTagBase + face);
    }
  }
  for (int type = 0; type < 3; ++type) {
    for (int which = 0; which < 2; ++which) {
      const OverlayCut& cut = kOverlayCuts[type][which];
      Sprite* picture = type == rules::SPECIAL_COLOR && which == 1
                            ? Sprite::create()  // the kind's own back picture, set with the kind
                            : Sprite::createWithTexture(textureEft001.get(), cut.rect);
      picture->setBlendFunc(BlendFunc::screen());
      if (type == rules::SPECIAL_COLOR && which == 0) {
        // The same cut lies centred on its parent, so screen blending is applied twice and the
        // glow comes out brighter.
        Sprite* copy = Sprite::createWithTexture(textureEft001.get(), cut.rect);
        copy->setBlendFunc(BlendFunc::screen());
        copy->setPosition(cut.rect.size.width / 2, cut.rect.size.height / 2);
        picture->addChild(copy);
      }
      picture->setVisible(false);
      // The negative z puts the overlay behind the body although it is the body's child, so it
      // still follows the body's moves and squashes.
      body->addChild(picture, -1);
      overlay_[type][which] = picture;
    }
  }
  for (int i = 0; i < 2; ++i) {
    Sprite* ring =
        Sprite::createWithTexture(textureEft000.get(), i == 0 ? Rect(96, 0, 91, 91) : Rect(188, 0, 106, 106));
    ring->setBlendFunc(BlendFunc::screen());
    ring->setVisible(false);
    addChild(ring, -1);
    ring_[i] = ring;
  }
  // Comes last because dressing looks up the faces by tag and places all the overlays, which must
  // exist by then. It also makes dressedKind_ agree with the initial kind_ of 1.
  dressForKind(1);
}

// Hands back a texture and the cut to show. An empty rect from the switch means the whole picture,
// and its size is then read from the loaded texture.
void BlockView::bodyPicture(int k, Texture2D*& texture, Rect& rect) const {
  std::string file;
  switch (blockSet_) {
    case 0:
      file = faceSheetForKind(k);
      rect = getBlockRectForIndex(kBodyCellSet0[k]);
      break;
    case 1:
    case 2:
      file = blockSet_ == 1 ? kBodySet1[k] : kBodySet2[k];
      rect = Rect();
      break;
    default: {
      const float scale = contentScaleFactor();
      file = "2xUI_icon01.png";
      // The listed corner is converted by the content scale: x = 100 becomes 100 at scale 2 and
      // 200 at scale 1. The 55 point sides are not converted.
      rect = Rect(rectList[k].x * 2 / scale, rectList[k].y * 2 / scale, 55, 55);
      break;
    }
  }
  if (rect.size.width > 0) {
    texture = TextureCache::shared().addImage(file, Size(rect.getMaxX(), rect.getMaxY()));
  } else {
    texture = TextureCache::shared().addImage(file);
    const Size size = texture->getContentSize();
    rect = Rect(0, 0, size.width, size.height);
  }
}

// Swaps the pictures without touching visibility or actions, so setMainSprite stops and hides
// everything before calling it.
void BlockView::dressForKind(int k) {
  dressedKind_ = k;
  Sprite* body = body_.get();
  Texture2D* texture = nullptr;
  Rect rect;
  bodyPicture(k, texture, rect);
  body->setTexture(texture, false);
  body->setTextureRect(rect);
  const float width = body->getContentSize().width;
  // Brings pictures of different widths to one board width. A texture without width falls back to
  // 1 instead of dividing by zero.
  baseScale_ = width > 0 ? rules::BLOCK_WIDTH_LEN * rules::BLOCK_SCALE_VALUE / width : 1.f;
  body->setScale(baseScale_);
  if (blockSet_ == 0) {
    for (int face = 0; face < kFaceCount; ++face) {
      auto* picture = body->getChildByTag<Sprite>(kFaceTagBase + face);
      const int cell = faceStillCell(face, k);
      if (cell >= 0) {
        const Rect cut = getBlockRectForIndex(cell);
        picture->setTexture(TextureCache::shared().addImage(faceSheetForKind(k), Size(cut.getMaxX(), cut.getMaxY())),
                            false);
        picture->setTextureRect(cut);
      } else {
        picture->setTexture(nullptr, true);  // drawn by its animation only
      }
    }
  }
  Sprite* back = overlay_[rules::SPECIAL_COLOR][1].get();
  back->setTexture(
      TextureCache::shared().addImage(blockSet_ == 1 ? _blockSpriteNameBack[k] : _blockSpriteNameBackWobblet[k]), true);
  const Size size = body->getContentSize();
  const Vec2 centre(size.width / 2, size.height / 2);
  for (int type = 0; type < 3; ++type) {
    for (int which = 0; which < 2; ++which) {
      overlay_[type][which]->setPosition(centre);
      // Cancels the body's own scale: with a base of 0.5, a cut meant for 1.1 gets 2.2 here and is
      // drawn at 1.1.
      overlay_[type][which]->setScale(kOverlayCuts[type][which].scale / baseScale_);
    }
  }
}

Sprite* BlockView::faceOf(int k, int face) const {
  if (k != kind_ || blockSet_ != 0 || face < 0 || face >= kFaceCount) return nullptr;
  return body_->getChildByTag<Sprite>(kFaceTagBase + face);
}

Sprite* BlockView::overlayOf(int k, int type, int which) const {
  if (k != kind_ || type < 0 || type > 2 || which < 0 || which > 1) return nullptr;
  return overlay_[type][which].get();
}

// The order matters. The landing and the bomb are ended while their state is still set, since both
// calls return early otherwise, and kind_ is settled before the dressing, blink and face steps
// that use it.
void BlockView::setMainSprite(int kind, bool hurryMode, bool animateHurry) {
  stopLanding();
  clearSpecial();
  multiple_ = 0;
  Sprite* shown = body_.get();
  shown->removeChildByTag(kMultipleLabelTag);
  shown->stopAllActions();
  hideSubtree(shown);
  kind_ = validKind(kind) ? kind : 1;
  if (kind_ != dressedKind_) dressForKind(kind_);
  shown->setVisible(true);
  shown->setAnchorPoint({0.5f, 0.5f});
  shown->setPosition(picture_);
  shown->setScale(baseScale_);
  // Removes board tints and the last colour a colour bomb's back picture had reached, which
  // clearSpecial leaves in place.
  tintTwoLevels(shown, Color3B::white());
  if (blockSet_ == 0) prepareBlink();  // made with the kind, so a quiet board never makes one
  blockFaceChange(hurryMode ? BLOCK_FACE_HURRY : BLOCK_FACE_NORMAL, animateHurry);
}

// Stops every face before showing one, so two faces are not seen together and a repeated call
// restarts the animation. For block sets other than 0 it does nothing, and face_ keeps its old
// value.
void BlockView::blockFaceChange(int face, bool animateHurry) {
  if (blockSet_ != 0 || face < 0 || face >= kFaceCount) return;
  Sprite* body = body_.get();
  for (int f = 0; f < kFaceCount; ++f) {
    if (Node* picture = body->getChildByTag(kFaceTagBase + f)) {
      picture->stopAllActions();
      picture->setVisible(false);
    }
  }
  face_ = face;
  Sprite* picture = body->getChildByTag<Sprite>(kFaceTagBase + face);
  if (picture == nullptr) return;
  picture->setVisible(true);
  switch (face) {
    case BLOCK_FACE_SELECTED:
      picture->runAction(RepeatForever::create(Animate::create(selectedAnimateList[kind_].get())));
      break;
    case BLOCK_FACE_HURRY:
      if (animateHurry) {
        picture->runAction(RepeatForever::create(Animate::create(timeoverAnimateList[kind_].get())));
      } else {
        // An earlier animated run may have left another frame on the picture, so the still cell is
        // cut again.
        picture->setTextureRect(getBlockRectForIndex(faceStillCell(BLOCK_FACE_HURRY, kind_)));
      }
      break;
    case BLOCK_FACE_RANDOM:
      // The idle blink comes back every few seconds for the whole game: one action per kind shown,
      // started again each time, so a quiet board allocates nothing.
      prepareBlink();
      // A single action object is reused, so it is started only when it has no target, not a
      // second time while still attached.
      if (!blink_->getTarget()) picture->runAction(blink_.get());
      break;
    default:
      break;
  }
}

// A code at or below none leaves the present overlays alone; removing them takes clearSpecial. The
// old pair is cleared first so that its turning and pulsing do not mix with the new actions.
void BlockView::setSpecial(int s) {
  if (s <= rules::SPECIAL_CODE_NONE) return;
  clearSpecial();
  const int type = rules::specialTypeOfCode(s);
  bombType_ = type;
  Sprite* first = overlay_[type][0].get();
  Sprite* second = overlay_[type][1].get();
  const float base = baseScale_;
  first->setVisible(true);
  second->setVisible(true);
  // setMainSprite hides the colour bomb's inner copy along with everything else, so showing the
  // overlay alone would leave the copy dark.
  for (Node* child : first->getChildren()) {
    if (child) child->setVisible(true);
  }
  switch (type) {
    case rules::SPECIAL_SQUARE:
      // 100000 turns of 5 s last about 5.8 days, so in play this is as good as endless.
      first->runAction(Repeat::create(RotateBy::create(5, -360), 100000));
      second->runAction(Repeat::create(RotateBy::create(5, 360), 100000));
      break;
    case rules::SPECIAL_CROSS:
      first->runAction(RepeatForever::create(
          Sequence::create(ScaleTo::create(0.2f, 1.6f / base), ScaleTo::create(0.2f, 1.2f / base))));
      second->runAction(RepeatForever::create(RotateBy::create(5, 360)));
      break;
    default:
      first->runAction(RepeatForever::create(RotateBy::create(5, -360)));
      nextBombColour();
      break;
  }
}

// Repeats itself: each tint of 0.1 s ends by calling this again for another of five colours,
// possibly the same one. The chain ends when clearSpecial stops the picture's actions, and the
// type check covers a late call.
void BlockView::nextBombColour() {
  if (bombType_ != rules::SPECIAL_COLOR) return;
  const Color3B to = specailColorList[lrand48() % 5];
  overlay_[rules::SPECIAL_COLOR][1]->runAction(
      Sequence::create(TintTo::create(0.1f, to), CallFunc::create(this, &BlockView::nextBombColour)));
}

// Resets all three pairs, since spinning leaves a rotation behind and the cross pulse leaves a
// scale between 1.2 and 1.6 over the base.
void BlockView::clearSpecial() {
  if (bombType_ < 0) return;
  for (int type = 0; type < 3; ++type) {
    for (int which = 0; which < 2; ++which) {
      Sprite* picture = overlay_[type][which].get();
      picture->stopAllActions();
      picture->setVisible(false);
      picture->setRotation(0);
      picture->setScale(kOverlayCuts[type][which].scale / baseScale_);
    }
  }
  bombType_ = -1;
}

// Sizes and offsets are in the body's own units. With a body 80 wide, base 0.5 and n = 12, the
// scale is 1.4 and the centre 43; a label 40 wide is drawn 56 wide and starts at 15, so its middle
// is at 43.
void BlockView::multipleBlockGen(int n) {
  body_->removeChildByTag(kMultipleLabelTag);
  multiple_ = n > 0 ? n : 0;
  if (n <= 0) return;
  Sprite* body = body_.get();
  const float base = baseScale_;
  const float scale = (n < 10 ? 0.9f : 0.7f) / base;
  Sprite* label = uiNumSpriteGet(n, 0, 0, 0, UI_NUM_COMBO, UI_NUM_DRAW_CENTER, false, 1, false);
  const Size size = body->getContentSize();
  const float centreX = size.width / 2 + (n < 10 ? -3.f : 3.f);
  label->setAnchorPoint({0, 0});
  label->setScale(scale);
  // The glyphs sit on the label's axis line; its left end is moved so the middle lands on centreX.
  label->setPosition(centreX - label->getContentSize().width * scale / 2, size.height / 2);
  body->addChild(label, 1, kMultipleLabelTag);
}

void BlockView::popMultipleLabel() {
  Sprite* body = body_.get();
  Node* label = body->getChildByTag(kMultipleLabelTag);
  multiple_ = 0;
  if (label == nullptr) return;
  label->setTag(kPoppedLabelTag);  // no longer the block's label: a new one may come
  // The digits are drawn by the label's children, so the fade has to be passed down to them.
  label->setCascadeOpacityEnabled(true);
  const float base = baseScale_;
  label->runAction(Sequence::create(Spawn::create(MoveBy::create(0.2f, Vec2(0, 20.f / base)), FadeOut::create(0.2f)),
                                    RemoveSelf::create()));
}

// The tint lasts until setMainSprite whitens the block, except on a live colour bomb's back
// picture, whose running tint soon replaces it.
void BlockView::setBlockColor(Color3B color) { tintTwoLevels(body_.get(), color); }

// Both branches of the spawn take 0.5 s: squash, recovery and pause on one side, a 0.2 s wait and
// a 0.3 s hop on the other. A landing already playing is cut short and its callback dropped.
void BlockView::playLanding(bool bombRing, std::function<void()> done) {
  stopLanding();
  Sprite* body = body_.get();
  const float base = baseScale_;
  landing_ = true;
  ringOnFinish_ = bombRing;
  landingDone_ = std::move(done);
  body->setAnchorPoint({0.5f, 0});
  // The anchor moves to the bottom edge so the squash keeps the feet still. The position drops by
  // half the drawn height to match: height 80 at base 0.5 gives 20 points.
  body->setPosition(picture_.x, picture_.y - body->getContentSize().height * base / 2);
  body->setScale(base);
  Action* squash = Sequence::create(
      Spawn::create(Sequence::create(ScaleTo::create(0.2f, 1.2f * base, 0.8f * base), ScaleTo::create(0.2f, base),
                                     DelayTime::create(0.1f)),
                    Sequence::create(DelayTime::create(0.2f), JumpBy::create(0.3f, Vec2(0, 0), 10, 1))),
      CallFunc::create(this, &BlockView::finishLanding));
  squash->setTag(kLandingActionTag);
  body->runAction(squash);
}

void BlockView::finishLanding() {
  Sprite* body = body_.get();
  body->setAnchorPoint({0.5f, 0.5f});
  body->setPosition(picture_);
  body->setScale(baseScale_);
  landing_ = false;
  if (ringOnFinish_) playBombRing();
  ringOnFinish_ = false;
  // The callback is moved out and the field emptied before the call, so a callback that starts
  // another landing does not have its new one wiped.
  auto done = std::move(landingDone_);
  landingDone_ = nullptr;
  if (done) done();
}

void BlockView::stopLanding() {
  if (!landing_) return;
  landing_ = false;
  ringOnFinish_ = false;
  landingDone_ = nullptr;
  Sprite* body = body_.get();
  // Stopped by tag, so other actions on the body keep running.
  body->stopActionByTag(kLandingActionTag);
  body->setAnchorPoint({0.5f, 0.5f});
  body->setPosition(picture_);
  body->setScale(baseScale_);
}

// The rings hang on the view and not on the body, so sizes are multiplied by the base: at 0.5 the
// inner ring grows from 0.21 to 0.9. Opacity is set again because the last run faded it to zero.
void BlockView::playBombRing() {
  const float base = baseScale_;
  Sprite* inner = ring_[0].get();
  Sprite* outer = ring_[1].get();
  for (Sprite* ring : {inner, outer}) {
    ring->setPosition(picture_);
    ring->stopAllActions();
    ring->setVisible(true);
    ring->setOpacity(255);
    ring->setRotation(0);
  }
  inner->setScale(0.42f * base);
  inner->runAction(
      Sequence::create(Spawn::create(ScaleTo::create(0.4f, 1.8f * base), FadeOut::create(0.4f)), Hide::create()));
  outer->setScale(1.53f * base);
  outer->runAction(Sequence::create(
      Spawn::create(RotateBy::create(0.2f, 90), FadeOut::create(0.2f), ScaleTo::create(0.2f, 2.36f * base)),
      Hide::create()));
}

void BlockView::setPicturePosition(Vec2 p) {
  picture_ = p;
  // While landing, the body stands on its bottom edge, so a centre point would misplace it. The
  // stored point is applied when the landing finishes or is stopped.
  if (!landing_) body_->setPosition(p);
}

// Keeps the action while the kind stays the same and builds a new one after a change.
void BlockView::prepareBlink() {
  if (blink_ && blinkKind_ == kind_) return;
  blink_ = Animate::create(randomAnimateList[kind_].get());
  blinkKind_ = kind_;
}

void BlockView::startIdleBlink() {
  // The second is counted down by advanceBlink, which does not change the face; the blink face
  // stays until another blockFaceChange.
  blinkLeft_ = 1.f;
  blockFaceChange(BLOCK_FACE_RANDOM, false);
}

}  // namespace bz::play
