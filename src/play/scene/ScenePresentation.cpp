/*
 * Passes the scene's requests on to a block layer and a tutorial controller, and carries the
 * controller's wishes back to the scene and its HUD. boardBuilt stores the scene and creates the
 * controller, so it must run before the calls that use them unguarded. The link to the HUD is made
 * later, on the first blocksMoved or tutorialBegin that finds a HUD layer. The tutorial mode flag
 * lives in the controller and is copied to the scene by syncMode.
 */
#include "src/play/scene/ScenePresentation.h"

#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "src/play/parts/Hud.h"
#include "src/play/parts/PlayBackground.h"
#include "src/play/presentation/ScoreSprite.h"
#include "src/play/rules/TutorialStep.h"
#include "src/play/scene/GameScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Sound.h"

namespace bz::play {

ScenePresentation::ScenePresentation() = default;

// The controller was given this object as its host, so it goes first, while the layer and the
// other members still exist.
ScenePresentation::~ScenePresentation() { tutorial_.reset(); }

// The layer is itself the board node. It is kept here as well, so that boardBuilt can tell that it
// has been made.
Node* ScenePresentation::makeBoardNode() {
  layer_ = BlockLayer::create(persistedInt("blocktype"));
  return layer_.get();
}

void ScenePresentation::boardBuilt(GameScene& scene, Node* board) {
  scene_ = &scene;
  board_ = board;
  blocks_ = &scene.rules().blocks;
  // This happens when the board did not come from makeBoardNode: the layer is then hung under
  // whatever node the scene passed.
  if (!layer_) {
    layer_ = BlockLayer::create(persistedInt("blocktype"));
    board->addChild(layer_.get());
  }
  layer_->buildBoard(scene.rules().blocks);
  tutorial_ = std::make_unique<tutorial::TutorialController>(*this, scene.rules());
}

// Returns without effect until the HUD layer exists, so blocksMoved can simply try again every
// frame; attached_ then keeps the work to a single time. A scene_ that is set also means tutorial_
// exists, as boardBuilt sets both.
void ScenePresentation::ensureAttached() {
  if (attached_ || scene_ == nullptr || scene_->hudLayer() == nullptr) return;
  attached_ = true;
  tutorial_->attach(scene_->background(), scene_->hudLayer(), layer_.get());
  ScoreSprite::warmUp(scene_->hudLayer());
}

// The scene holds its own copy of the flag, so this must follow controller calls that can change
// it, or the scene would act on the old mode.
void ScenePresentation::syncMode() {
  if (scene_ && tutorial_) scene_->tutorialMode = tutorial_->tutorialMode;
}

void ScenePresentation::blocksMoved(GameScene&) {
  ensureAttached();
  layer_->syncFromRules(Director::getInstance()->getDeltaTime());
}

// Returns nullptr both before the layer is made and for a block without a view, so callers must
// check the result.
Node* ScenePresentation::blockPicture(const rules::BlockObject& block) {
  BlockView* view = layer_ ? layer_->viewFor(block) : nullptr;
  return view ? view->body() : nullptr;
}

float ScenePresentation::blockBaseScale(const rules::BlockObject& block) {
  BlockView* view = layer_ ? layer_->viewFor(block) : nullptr;
  return view ? view->baseScale() : rules::BLOCK_WIDTH_LEN * rules::BLOCK_SCALE_VALUE / 70.f;
}

void ScenePresentation::blockKindChanged(GameScene&, rules::BlockObject& block) { layer_->onBlockRecycled(block); }

void ScenePresentation::blockFace(GameScene&, rules::BlockObject& block, int face) {
  // The scene may ask for hurry faces block by block. The first request switches the whole board;
  // once hurry mode is on, later ones fall through and change only the block named.
  if (face == PLAY_FACE_HURRY && !layer_->isHurryMode()) {
    layer_->setHurryMode(true);  // the whole board at once
    return;
  }
  BlockView* view = layer_->viewFor(block);
  if (view == nullptr) return;
  if (face == PLAY_FACE_SELECTED) {
    layer_->onBlockSelected(block);
  } else {
    view->blockFaceChange(face, appInfo.effect_level >= 2);
  }
}

void ScenePresentation::lastDashFaces(GameScene&) { layer_->setHurryMode(true); }

void ScenePresentation::blockLanded(GameScene&, rules::BlockObject& block, bool firstBombLanding) {
  layer_->onBlockLanded(block, firstBombLanding);
}

void ScenePresentation::bombMade(GameScene&, rules::BlockObject& block) { layer_->onBombMade(block); }
void ScenePresentation::bombsRaised(GameScene&) { layer_->onBombsRaised(); }

void ScenePresentation::multiplierLabel(GameScene& scene, rules::BlockObject& block, int n) {
  layer_->onMultiplierLabelChanged(block, n);
  // A label going away (n of 0) must not start the multiplier message. For a positive n the
  // controller decides from the current state, and a yes moves the scene into tutorial state.
  if (n <= 0 || !tutorial_) return;
  const bool inTutorialState = scene.gameState == GAME_STATE_TUTORIAL;
  if (tutorial_->maybeStartMultiplierMessage(scene.gameState == GAME_STATE_PLAY, inTutorialState)) {
    scene.setGameState(GAME_STATE_TUTORIAL);
  }
}

void ScenePresentation::multiplierPopped(GameScene&, rules::BlockObject& block) { layer_->onMultiplierPopped(block); }

void ScenePresentation::blockExploded(GameScene&, rules::BlockObject& block) { layer_->onBlockExploded(block); }
void ScenePresentation::bombSetOff(GameScene&, rules::BlockObject& block) { layer_->onBombSetOff(block); }
void ScenePresentation::blastEffect(GameScene&, int cell, int effectType, float delaySeconds, bool frozen) {
  layer_->onBlastEffect(cell, effectType, delaySeconds, frozen);
}

void ScenePresentation::scorePopup(GameScene& scene, rules::PopupKind, rules::BoardPoint at, int score, int count) {
  Node* hud = scene.hudLayer();
  if (hud == nullptr || board_ == nullptr) return;
  // The rules give the point in board coordinates, but the pop-up is a child of the HUD. Going
  // through world space keeps it over the right cell wherever the two nodes stand.
  const Vec2 onHud = hud->convertToNodeSpace(board_->convertToWorldSpace(Vec2(at.x, at.y)));
  hud->addChild(ScoreSprite::create(onHud, score, count), ScoreSprite::kZOrder);
}

void ScenePresentation::tutorialBegin(GameScene& scene) {
  // Tried first so that the controller has its background, HUD and block nodes before the tutorial
  // UI is set.
  ensureAttached();
  // A tutorial game enters with the scene's first step; a one-time message has set its own.
  if (tutorial_->tutorialStep() != rules::TUTORIAL_STEP_BONUS_TIME_MESSAGE &&
      tutorial_->tutorialStep() != rules::TUTORIAL_STEP_MULTIPLIER_MESSAGE) {
    tutorial_->beginGame(persistedInt("playcnt"));
  }
  tutorial_->setTutorialUi();
  syncMode();
  (void)scene;
}

void ScenePresentation::tutorialUpdate(GameScene&, float dt) { tutorial_->update(dt); }

bool ScenePresentation::tutorialAcceptsCell(GameScene& scene, int cell) {
  if (!tutorial_) return true;
  // Every touch goes to touchBegan, since it may change the tutorial's state as well as give a
  // verdict. The cell is looked at only after an Accept, and by then the mode has been copied to
  // the scene.
  const tutorial::TouchVerdict verdict =
      tutorial_->touchBegan(scene.gameState == GAME_STATE_TUTORIAL, scene.rules().blockIsAllStop());
  syncMode();
  return verdict == tutorial::TouchVerdict::Accept && tutorial_->acceptsCell(cell);
}

bool ScenePresentation::tutorialTouchEnded(GameScene&, int runLength) {
  if (!tutorial_) return true;
  const bool allowed = tutorial_->tutorialTouchEnded(runLength);
  syncMode();
  return allowed;
}

bool ScenePresentation::tutorialTimeStopTouch(GameScene& scene) {
  if (!tutorial_) return true;
  // An ending touch leaves tutorial state through tutorialLeave already.
  tutorial_->touchBegan(true, scene.rules().blockIsAllStop());
  syncMode();
  return false;
}

bool ScenePresentation::tutorialTimeStop(GameScene& scene) {
  if (!tutorial_) return false;
  // Bonus time from the five-second-pause item while the scene is built: the message would sit
  // on screen with no way to leave it, so it waits for the next full board of this device.
  if (scene.gameState == GAME_STATE_NONE || scene.gameState == GAME_STATE_READY) return false;
  // The step is set before the state changes, so that tutorialBegin sees the message step and does
  // not start a tutorial game over it.
  tutorial_->tutorialTypeSet(rules::TUTORIAL_STEP_BONUS_TIME_MESSAGE);
  scene.setGameState(GAME_STATE_TUTORIAL);
  return true;
}

// ---- TutorialHost ----

void ScenePresentation::tutorialPlayMusic() { playSound(SOUND_BGM_PLAY); }

void ScenePresentation::tutorialSetClock(float seconds) {
  if (scene_) scene_->gameTime = seconds;
}

// Score drawing is switched off in both the HUD and the scene, which keep separate flags.
// tutorialFree reverses everything done here.
void ScenePresentation::tutorialHideHud() {
  if (scene_ == nullptr || scene_->hud() == nullptr) return;
  Hud* hud = scene_->hud();
  hud->setScoreDrawEnabled(false);
  scene_->scoreDrawEnabled = false;
  if (hud->pauseMenu()) hud->pauseMenu()->setVisible(false);
  if (hud->multiplierLabel()) hud->multiplierLabel()->setVisible(false);
}

void ScenePresentation::tutorialScoreDrawing(bool on) {
  if (scene_ == nullptr || scene_->hud() == nullptr) return;
  scene_->scoreDrawEnabled = on;
  scene_->hud()->setScoreDrawEnabled(on);
}

void ScenePresentation::tutorialFree() {
  if (scene_ == nullptr || scene_->hud() == nullptr) return;
  Hud* hud = scene_->hud();
  tutorialScoreDrawing(true);
  // The score may have changed while drawing was off, so the HUD is handed the scene's present
  // value.
  hud->scoreSetDraw(scene_->score());
  if (hud->pauseMenu()) hud->pauseMenu()->setVisible(true);
  if (hud->multiplierLabel()) hud->multiplierLabel()->setVisible(true);
}

void ScenePresentation::tutorialBackCellColour(int cell, Color3B colour) {
  if (scene_ == nullptr || scene_->backBoard() == nullptr) return;
  if (BackBlockObject* back = scene_->backBoard()->backCell(cell)) back->setColor(colour);
}

// The mode is copied before tutorialEnd, so the scene leaves the tutorial with the controller's
// latest value. The lead-in argument is ignored because the scene settles that itself.
void ScenePresentation::tutorialLeave(bool) {
  if (scene_ == nullptr) return;
  syncMode();
  // The scene gives play a fresh clock and the lead-in the first time, and resumes it after a
  // one-time message.
  scene_->tutorialEnd();
}

void installScenePresentation() {
  // Each call of the factory gives a new object, so the layer, tutorial and attached_ flag start
  // afresh with it.
  setPlayPresentationFactory([] { return std::make_unique<ScenePresentation>(); });
}

}  // namespace bz::play
