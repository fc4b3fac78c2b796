// One game: a one-minute time attack on the board, from the ready/go lead-in through play, time
// over, the last dash and the end-of-game bomb sequence, to the stored result and the score
// request. The scene is a layer under tag 100 in an otherwise empty engine scene; it drives the
// rules core from touches, frames and engine delay actions and hands everything it draws around
// the board to the heads-up display, the back board and the presentation.
//
// Fields are public and read by name like the game's other records; the rules' own flags
// (isFinale, isFinaleStep, isRefillDone, isRefillPending, isLastBoomFinished, tutorialStep, the run
// and the counters) live in rules(), which the scene asks to change them. Where the ending stands
// is the rules' finale phase; the scene's finale flags read it.
//
// Offline play (appInfo.isOfflinePlay): the game ends straight into the ranking hub, or, when no
// hub is registered (the desktop runner), into a new game.
#pragma once

#include <functional>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "src/net/NetHooks.h"
#include "src/play/parts/BackBoard.h"
#include "src/play/parts/GameState.h"
#include "src/play/parts/PlayItems.h"
#include "src/play/rules/RulesCore.h"
#include "src/play/scene/PlayPresentation.h"
#include "src/play/scene/SceneScheduler.h"
#include "src/play/scene/SelectLayer.h"

namespace bz {
class AnimationSymbol;
class Node;
class Scene;
class Touch;
}  // namespace bz

class Hud;
class PauseMenuPopup;
class PlayBackground;

// Makes the presentation of every new game (the plain fallback when none is set).
using PlayPresentationFactory = std::function<std::unique_ptr<PlayPresentation>()>;
void setPlayPresentationFactory(PlayPresentationFactory factory);

class GameScene : public bz::Layer, public bz::rules::RulesHost, public BackBoardHost, public NetworkCallbackTarget {
 public:
  // The design screen touches count on; the strip above it on tall screens is dead.
  static constexpr float kTouchWidth = 320.f;
  static constexpr float kTouchHeight = 480.f;
  static constexpr float kReadySeconds = 2.f;
  static constexpr float kLeadInAt = 0.5f;
  static constexpr float kHurrySeconds = 10.f;
  static constexpr float kTimeOverSeconds = 1.5f;
  static constexpr float kCounterAt = 1.4f;
  static constexpr float kEndSeconds = 1.5f;
  static constexpr float kMultiBoomGap = 0.4f;

  // A new game in a new engine scene (the caller puts it on screen, with a fade).
  static bz::Scene* scene();
  // Registers scene() as the play scene kind with the scene switch.
  static void registerSceneKind();
  static GameScene* create();
  ~GameScene() override;

  // ---- flow ----
  // The only way states 1..5 and 7 are entered (resume and the tutorial restore directly).
  void setGameState(int state);
  void update(float dt) override;
  void gameTimeOver();
  void lastMultiBoom();
  void lastBoom();
  // The allowed last-dash runs are used up: the announcement and the counter go, touches are
  // refused and the finale begins.
  void endLastDash();
  void levelCalc();
  void gameEnd();
  // A pause for the next frame (app shell: background, power key; the pause button). It lapses
  // when by then the state allows no pause (the clock ran out meanwhile) or the scene is leaving.
  void pauseSet();
  void pauseSetCallback();
  // Back from the pause menu into the state before it, without that state's entry actions.
  void pauseResume();
  // The pause button: accepted in none, play and last dash while no pause is on its way.
  void pauseButtonPressed();
  // The pause menu's retry and exit buttons.
  void pauseRetry();
  void pauseExit();
  // The Java side asks for the title: switch next frame, without a transition.
  void replaceTitle();
  void onKeyBackClicked() override;
  void callfunc_network(int packetType, int state) override;
  // Enters play from tutorial state (the tutorial calls it when its message is dismissed): the
  // first time with a fresh clock and the ready/go lead-in, after a one-time message with the
  // clock, time bar and music where they stood.
  void tutorialEnd();

  // ---- touches (screen points) ----
  bool onTouchBegan(bz::Touch* touch) override;
  void onTouchMoved(bz::Touch* touch) override;
  void onTouchEnded(bz::Touch* touch) override;
  void onTouchCancelled(bz::Touch* touch) override;
  bool touchBeganAt(bz::Vec2 p);
  void touchMovedAt(bz::Vec2 p);
  void touchEndedAt(bz::Vec2 p);
  // Redraws the run and the bomb preview.
  void drawSelectLayer();

  // ---- parts ----
  bz::rules::RulesCore& rules() { return core_; }
  const bz::rules::RulesCore& rules() const { return core_; }
  PlayPresentation& presentation() { return *presentation_; }
  SelectLayer& selectLayer() { return select_; }
  SceneScheduler& scheduler() { return scheduler_; }
  const SceneScheduler& scheduler() const { return scheduler_; }
  bz::Node* boardNode() const { return board_; }
  bz::Node* hudLayer() const { return hudLayer_; }
  Hud* hud() const { return hud_; }
  BackBoard* backBoard() const { return backBoard_.get(); }
  PlayBackground* background() const { return background_; }
  PauseMenuPopup* pauseMenu() const { return pauseMenu_; }
  const PlayItems& items() const { return items_; }
  int score() { return core_.score.realMyScoreGet(); }
  bool itemTypeCheck(int type) const;

  // ---- fields ----
  int gameState = GAME_STATE_NONE;
  int prevGameState = GAME_STATE_NONE;
  float gameTime = 0.f;
  int timeLimit = 0;
  bool isHurry = false;
  bool isPauseRequested = false;
  bool tutorialMode = false;
  int selectedItems[3] = {ITEM_NONE, ITEM_NONE, ITEM_NONE};
  float stateTimer = 0.f;
  float lastDashTimer = 0.f;
  int lastDashUsed = 0;
  bool isLastDashCounterShown = false;
  float endTimer = 0.f;
  bool isLevelCalcDone = false;
  bool isScoreReported = false;
  bool isSceneReplaced = false;
  int timeOverScore = 0;
  bool isReadyLeadInShown = false;  // the ready/go symbol has been started
  bool isTitleRequested = false;    // replaceTitle asked for the title
  bool scoreDrawEnabled = false;    // off during tutorials
  bool isTouchTracked = false;      // the finger down was accepted by the drag selection
  bool isPauseDue = false;          // pauseSet asked for the pause in the next frame
  bool isPlayStarted = false;       // play has been entered once (the clock was set)
  bool isLeaving = false;           // a switch to another scene is under way (its fade runs)

  // ---- the ending (read from the rules' finale phase) ----
  // The allowed last-dash runs are used up; touches are refused from now on.
  bool isLastDashOver() const { return finalePhaseReached(bz::rules::FinalePhase::LastDashOver); }
  // The multiplier blocks' pops have begun.
  bool isMultipleBoomDone() const { return finalePhaseReached(bz::rules::FinalePhase::MultipleBoom); }
  // The bombs' turn: lastBoom runs whenever the finale may take its next step.
  bool isLastBoomPhase() const { return finalePhaseReached(bz::rules::FinalePhase::LastBoom); }

  // ---- RulesHost ----
  void playRulesSound(int soundType) override;
  void grantAchievement(int id) override;
  void scorePopup(bz::rules::PopupKind kind, bz::rules::BoardPoint at, int score, int count) override;
  void multiplierLevelChanged(int m) override;
  void multiplierLabelChanged(bz::rules::BlockObject& b, int n) override;
  void backCellColour(int cell) override;
  void blockExploded(bz::rules::BlockObject& b) override;
  void bombSetOff(bz::rules::BlockObject& b) override;
  void blastEffect(int cell, int effectType, float delaySeconds, bool frozen) override;
  void bombMade(bz::rules::BlockObject& b) override;
  void blockRecycled(bz::rules::BlockObject& b) override;
  void bombsRaised() override;
  void blockLanded(bz::rules::BlockObject& b, bool firstBombLanding) override;
  void blockSelected(bz::rules::BlockObject& b) override;
  void blockDeselected(bz::rules::BlockObject& b) override;
  void runChanged() override;
  bool acceptsTouchCell(int cell) override;
  bool tutorialAllowsRelease(int runLength) override;

  // ---- BackBoardHost (bonus time: isTimeStop and timeStopElapsed live in backBoard()) ----
  float backBoardClock() const override;
  bool backBoardInTutorialState() const override;
  bool backBoardTutorialActive() const override;
  bool bonusTimeTutorial() override;

 protected:
  GameScene();
  bool init();

 private:
  bool finalePhaseReached(bz::rules::FinalePhase phase) const { return core_.finalePhase() >= phase; }
  void buildScene();
  void enterState(int state);
  void readyFrame(float dt);
  void playFrame(float dt);
  void timeOverFrame(float dt);
  void lastDashFrame(float dt);
  void startHurry();
  void enterLastDash();
  void afterRelease(bool exploded, bool countLastDash);
  void startReadyLeadIn();
  void openPauseMenu();
  void closePauseMenu();
  void moveBlocks(float dt);
  void allBlocksFace(int face);
  void showLastDashSymbol();
  bool pointInTouchArea(bz::Vec2 p) const;
  bz::rules::BoardPoint toBoard(bz::Vec2 p) const;
  void sceneSwitch(int kind);

  bz::rules::RulesCore core_;
  SceneScheduler scheduler_;
  std::unique_ptr<PlayPresentation> presentation_;
  SelectLayer select_;
  PlayItems items_;
  PlayBackground* background_ = nullptr;  // the nodes are owned by this layer as children
  bz::Node* board_ = nullptr;
  bz::Node* hudLayer_ = nullptr;
  Hud* hud_ = nullptr;
  PauseMenuPopup* pauseMenu_ = nullptr;
  std::unique_ptr<BackBoard> backBoard_;
  bz::AnimationSymbol* lastDashSymbol_ = nullptr;
};
