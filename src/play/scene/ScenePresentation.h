// The game scene's presentation with everything drawn: BlockLayer for the blocks and the board
// effects, ScoreSprite for the pop-ups, and the TutorialController for the tutorial games and the
// one-time messages. installScenePresentation() makes every new game scene use it.
#pragma once

#include <memory>

#include "src/play/presentation/BlockLayer.h"
#include "src/play/scene/PlayPresentation.h"
#include "src/play/tutorial/TutorialController.h"

namespace bz::play {

class ScenePresentation : public PlayPresentation, public tutorial::TutorialHost {
 public:
  ScenePresentation();
  ~ScenePresentation() override;

  BlockLayer* blockLayer() const { return layer_.get(); }
  tutorial::TutorialController* tutorialController() const { return tutorial_.get(); }

  // ---- PlayPresentation ----
  Node* makeBoardNode() override;
  void boardBuilt(GameScene& scene, Node* board) override;
  void blocksMoved(GameScene& scene) override;
  Node* blockPicture(const rules::BlockObject& block) override;
  float blockBaseScale(const rules::BlockObject& block) override;
  void blockKindChanged(GameScene& scene, rules::BlockObject& block) override;
  void blockFace(GameScene& scene, rules::BlockObject& block, int face) override;
  void lastDashFaces(GameScene& scene) override;
  void blockLanded(GameScene& scene, rules::BlockObject& block, bool firstBombLanding) override;
  void bombMade(GameScene& scene, rules::BlockObject& block) override;
  void bombsRaised(GameScene& scene) override;
  void multiplierLabel(GameScene& scene, rules::BlockObject& block, int n) override;
  void multiplierPopped(GameScene& scene, rules::BlockObject& block) override;
  void blockExploded(GameScene& scene, rules::BlockObject& block) override;
  void bombSetOff(GameScene& scene, rules::BlockObject& block) override;
  void blastEffect(GameScene& scene, int cell, int effectType, float delaySeconds, bool frozen) override;
  void scorePopup(GameScene& scene, rules::PopupKind kind, rules::BoardPoint at, int score, int count) override;
  void tutorialBegin(GameScene& scene) override;
  void tutorialUpdate(GameScene& scene, float dt) override;
  bool tutorialAcceptsCell(GameScene& scene, int cell) override;
  bool tutorialTouchEnded(GameScene& scene, int runLength) override;
  bool tutorialTimeStopTouch(GameScene& scene) override;
  bool tutorialTimeStop(GameScene& scene) override;

  // ---- TutorialHost ----
  void tutorialPlayMusic() override;
  void tutorialSetClock(float seconds) override;
  void tutorialHideHud() override;
  void tutorialScoreDrawing(bool on) override;
  void tutorialFree() override;
  void tutorialBackCellColour(int cell, Color3B colour) override;
  void tutorialLeave(bool leadIn) override;

 private:
  // The HUD is built after the board: the tutorial's pieces and the warm-up wait for it.
  void ensureAttached();
  void syncMode();

  GameScene* scene_ = nullptr;
  RefPtr<BlockLayer> layer_;
  std::unique_ptr<tutorial::TutorialController> tutorial_;
  bool attached_ = false;
};

// Makes new game scenes use ScenePresentation.
void installScenePresentation();

}  // namespace bz::play
