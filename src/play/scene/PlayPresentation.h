// What the game scene asks of the block pictures, the play-field effects and the tutorial. The
// scene runs the rules and the flow; everything drawn per block (faces, the landing squash, bomb
// overlays, labels, bursts, blasts, score pop-ups) and the tutorial's steps go through this
// interface, so that those parts can be swapped in without touching the flow.
//
// PlayPresentation's own methods are the plain fallback: one body picture per block that follows
// the fall, a landing that waits the squash's length, and no tutorial (every touch accepted). A
// richer presentation derives and overrides what it draws.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "src/play/rules/BlockManager.h"
#include "src/play/rules/RulesHost.h"

namespace bz {
class Node;
class Sprite;
}  // namespace bz

class GameScene;

// Faces the scene asks for (the same numbers as the block pictures' face types).
enum PlayFace : int {
  PLAY_FACE_NORMAL = 0,
  PLAY_FACE_SELECTED = 1,
  PLAY_FACE_HURRY = 2,
  PLAY_FACE_END = 4,
};

class PlayPresentation {
 public:
  // The landing squash: 0.2 s down, 0.2 s back, 0.1 s rest.
  static constexpr float kLandingSeconds = 0.5f;

  virtual ~PlayPresentation();

  // ---- the board ----
  // The board node the blocks live on (it may clip them to the board area).
  virtual bz::Node* makeBoardNode();
  // The board was made: one picture per block, in board-list order, on `board`.
  virtual void boardBuilt(GameScene& scene, bz::Node* board);
  // Every frame after the fall: pictures follow the rules' positions.
  virtual void blocksMoved(GameScene& scene);
  // The block's picture node (what the pulse scales and selectBlock resets); nullptr if none.
  virtual bz::Node* blockPicture(const bz::rules::BlockObject& block);
  // The scale at which the picture fills its cell.
  virtual float blockBaseScale(const bz::rules::BlockObject& block);
  // The block changed kind or was recycled: show the new kind.
  virtual void blockKindChanged(GameScene& scene, bz::rules::BlockObject& block);
  virtual void blockFace(GameScene& scene, bz::rules::BlockObject& block, int face);
  // Hurry faces in full colour as the last dash begins (after the dazed faces of time over).
  virtual void lastDashFaces(GameScene& scene);
  // The picture reached its cell; call block.landingFinished() when the squash is over.
  virtual void blockLanded(GameScene& scene, bz::rules::BlockObject& block, bool firstBombLanding);
  virtual void bombMade(GameScene&, bz::rules::BlockObject&) {}
  virtual void bombsRaised(GameScene&) {}
  // A block's xn label appeared, changed (n > 0) or went away (n == 0).
  virtual void multiplierLabel(GameScene&, bz::rules::BlockObject&, int /*n*/) {}
  // The finale popped a multiplier block: its label floats up and fades.
  virtual void multiplierPopped(GameScene&, bz::rules::BlockObject&) {}

  // ---- effects ----
  virtual void blockExploded(GameScene&, bz::rules::BlockObject&) {}
  virtual void bombSetOff(GameScene&, bz::rules::BlockObject&) {}
  virtual void blastEffect(GameScene&, int /*cell*/, int /*effectType*/, float /*delaySeconds*/, bool /*frozen*/) {}
  // A score pop-up at a board point.
  virtual void scorePopup(GameScene&, bz::rules::PopupKind, bz::rules::BoardPoint, int /*score*/, int /*count*/) {}

  // ---- tutorial (the first five games) ----
  // Tutorial state was entered from the build: mark the active cells, show the first message.
  virtual void tutorialBegin(GameScene&) {}
  // Every frame in tutorial state.
  virtual void tutorialUpdate(GameScene&, float /*dt*/) {}
  // A finger down in tutorial state or tutorial mode: may a run start on `cell`?
  virtual bool tutorialAcceptsCell(GameScene&, int /*cell*/) { return true; }
  // The release in tutorial mode: may the run explode?
  virtual bool tutorialTouchEnded(GameScene&, int /*runLength*/) { return true; }
  // A finger down in the bonus-time lesson (TUTORIAL_STEP_BONUS_TIME); true ends the lesson.
  virtual bool tutorialTimeStopTouch(GameScene&) { return true; }
  // Bonus time started with the bonus-time message due: true when it is shown now.
  virtual bool tutorialTimeStop(GameScene&) { return false; }

 protected:
  std::vector<bz::RefPtr<bz::Sprite>> pictures_;  // by board slot
  bz::Node* board_ = nullptr;                     // not retained: the scene owns it
  const bz::rules::BlockList* blocks_ = nullptr;  // the scene's board list
};
