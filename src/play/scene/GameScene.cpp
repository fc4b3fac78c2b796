/*
 * Runs the flow of a single game as a state machine: setGameState() remembers the previous state
 * and performs the new one's entry actions, and update() advances the current state by one frame.
 * Touches become board points for core_, which answers through the RulesHost methods; these pass
 * the news on to the presentation, the HUD and the back board. buildScene() has to make those
 * parts before it enters the first state, since entry actions use them without a null test. Pause
 * and title requests are only flagged when they arrive and are carried out at the start of a
 * frame.
 */
#include "src/play/scene/GameScene.h"

#include <climits>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/fx/AnimationProject.h"
#include "engine/input/Touch.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Ads.h"
#include "src/bridge/calls/Social.h"
#include "src/net/NetworkManager.h"
#include "src/play/parts/BackBoard.h"
#include "src/play/parts/Hud.h"
#include "src/play/parts/PauseMenuPopup.h"
#include "src/play/parts/PlayBackground.h"
#include "src/play/rules/TutorialStep.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/state/ShopView.h"
#include "src/ui/base/Achievement.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "src/ui/popup/PopupCommon.h"

using bz::rules::BlockObject;
using bz::rules::BoardPoint;

namespace {

constexpr const char* kProject = "APP10001";
// Height of the board above the screen's bottom edge. The HUD receives the same value as
// boardBottom, so the two move together when it changes.
constexpr float kBoardY = 43.f;
constexpr int kHudSymbolZ = 3;
// Compared with the points gained after time over, and strictly: a gain of 200000 is not enough,
// 200001 is.
constexpr int kLastDashBonusAchievementScore = 200000;

// A function-local static is constructed on first use, so a factory can be set even during another
// file's static initialisation.
PlayPresentationFactory& presentationFactory() {
  static PlayPresentationFactory factory;
  return factory;
}

// The states in which the board takes touches, and those a pause may interrupt.
bool touchState(int state) {
  // Ready is included, so a run can be drawn before the clock starts. Pause and time over are
  // missing, so touches then never reach the rules.
  return state == GAME_STATE_NONE || state == GAME_STATE_READY || state == GAME_STATE_PLAY ||
         state == GAME_STATE_LAST_DASH || state == GAME_STATE_TUTORIAL;
}

bool pauseState(int state) {
  return state == GAME_STATE_NONE || state == GAME_STATE_PLAY || state == GAME_STATE_LAST_DASH;
}

}  // namespace

// Affects games constructed from now on; a running game keeps the presentation it was built with.
void setPlayPresentationFactory(PlayPresentationFactory factory) { presentationFactory() = std::move(factory); }

// ---------------------------------------------------------------- building

bz::Scene* GameScene::scene() {
  bz::Scene* s = bz::Scene::create();
  GameScene* layer = GameScene::create();
  // Without a layer the caller still gets a scene, only an empty one that is not registered as the
  // play scene.
  if (!layer) return s;
  sceneMainLayerRegister(s, layer, SCENE_KIND_PLAY);
  return s;
}

void GameScene::registerSceneKind() {
  // Once this is registered, sceneSwitch(SCENE_KIND_PLAY) can start a fresh game, which the
  // offline retry and the offline ending without a hub rely on.
  setSceneFactory(SCENE_KIND_PLAY, [] { return GameScene::scene(); });
}

GameScene* GameScene::create() {
  auto* scene = new GameScene();
  if (!scene->init()) {
    delete scene;
    return nullptr;
  }
  return bz::autoreleased(scene);
}

// The core and the scheduler need each other: the core takes the scheduler here, and the scheduler
// learns of the core through attach().
GameScene::GameScene() : core_(*this, scheduler_) {
  scheduler_.attach(this, &core_);
  presentation_ = presentationFactory() ? presentationFactory()() : nullptr;
  // Covers both an unset factory and one that returns null, so presentation_ can be dereferenced
  // everywhere else without a test.
  if (!presentation_) presentation_ = std::make_unique<PlayPresentation>();
}

GameScene::~GameScene() {
  // During a switch from one game to the next, the new scene may already have entered itself here
  // before the old one is destroyed; the comparison keeps the old one from erasing that entry.
  if (appInfo.scene_layer == this) appInfo.scene_layer = nullptr;
}

bool GameScene::init() {
  buildScene();
  return true;
}

void GameScene::buildScene() {
  if (appInfo.isOfflinePlay) showAdMob(true);

  setKeypadEnabled(true);
  currentDashCnt = 0;
  appInfo.scene_type = SCENE_KIND_PLAY;
  appInfo.scene_layer = this;
  before_lv_percent = appUserInfo.exp_percent;
  bz::AnimationProject* project = bz::AnimationProject::load(kProject);
  (void)project;

  const int playCount = persistedInt("playcnt");
  // Whether the chosen items can be taken over decides the kind of game: when takeOver() refuses,
  // this is a tutorial game.
  tutorialMode = !items_.takeOver(playCount);
  for (int k = 0; k < PLAY_ITEM_SLOTS; ++k) selectedItems[k] = items_.selectedItems[k];
  items_.recordUsage();

  bz::rules::RulesConfig config;
  config.blockCount = persistedInt("blockcnt");
  config.tutorialMode = tutorialMode;
  config.playCount = playCount;
  // The items get the last word on the configuration: rulesConfig() receives the stored block
  // count and tutorial settings and returns what the rules start with.
  core_.newGame(items_.rulesConfig(config));
  setTouchEnabled(true);
  timeLimit = 60;

  const bz::Size win = bz::Director::getInstance()->getVisibleSize();
  background_ = PlayBackground::create(win);
  addChild(background_, PlayBackground::kZOrder);
  using bz::rules::BLOCK_WIDTH_CNT;
  using bz::rules::BLOCK_WIDTH_LEN;
  board_ = presentation_->makeBoardNode();
  // Half of the width left over goes to each side, which centres the board. toBoard() later
  // subtracts this same position from touches.
  board_->setPosition((win.width - static_cast<float>(BLOCK_WIDTH_CNT) * BLOCK_WIDTH_LEN) / 2.f, kBoardY);
  addChild(board_, 1);
  presentation_->boardBuilt(*this, board_);
  select_.build(board_);

  HudSetup hudSetup;
  hudSetup.screen = win;
  hudSetup.boardBottom = kBoardY;
  for (int k = 0; k < PLAY_ITEM_SLOTS; ++k) hudSetup.items[k] = items_.selectedItems[k];
  hudSetup.tutorialMode = tutorialMode;
  hudSetup.multipleLevel = core_.multipleLevel;
  hud_ = Hud::create(hudSetup);
  hudLayer_ = hud_;
  addChild(hud_, Hud::kZOrder);
  hud_->setPauseCallback([this] { pauseButtonPressed(); });
  hud_->setScoreDrawEnabled(!tutorialMode);

  BackBoardSetup backSetup;
  backSetup.boardOrigin = board_->getPosition();
  backSetup.screenWidth = win.width;
  backSetup.autoBomb = items_.previewAutoBomb();
  backSetup.crossBomb = items_.previewCrossBomb();
  // Made after the board and the HUD because attach() takes both nodes.
  backBoard_ = std::make_unique<BackBoard>(*this, backSetup);
  backBoard_->attach(this, board_, hud_);

  if (items_.startsWithTimeStop()) backBoard_->backBlockActiveAll();

  if (tutorialMode) {
    // A count below 0 (a damaged setting) starts as the first tutorial game.
    core_.setTutorialStep(bz::rules::firstTutorialStep(playCount < 0 ? 0 : playCount));
    // Entering the state calls tutorialBegin() at once, so the tutorial step and all parts of the
    // scene must already be in place.
    setGameState(GAME_STATE_TUTORIAL);
  } else {
    scoreDrawEnabled = true;
    setGameState(GAME_STATE_READY);
  }
  scheduleUpdate();
}

bool GameScene::itemTypeCheck(int type) const { return items_.itemTypeCheck(static_cast<Item_Type>(type)); }

// ---------------------------------------------------------------- states

void GameScene::setGameState(int state) {
  // A second pause would store PAUSE as the previous state, and pauseResume() would then restore
  // PAUSE and never get back to the game.
  if (state == GAME_STATE_PAUSE && gameState == GAME_STATE_PAUSE) return;
  prevGameState = gameState;
  gameState = state;
  enterState(state);
}

void GameScene::enterState(int state) {
  switch (state) {
    case GAME_STATE_READY:
      isReadyLeadInShown = false;
      // gameTime has two meanings: in ready it counts up from 0, and on entering play it is set to
      // 60 and counts down.
      gameTime = 0.f;
      break;
    case GAME_STATE_PLAY:
      // Back from a one-time tutorial message: the clock, the time bar and the music carry on
      // where they stood (under 10 s the bar must stay the hurry one).
      if (prevGameState == GAME_STATE_TUTORIAL && isPlayStarted) break;
      if (prevGameState == GAME_STATE_READY || prevGameState == GAME_STATE_TUTORIAL) {
        gameTime = static_cast<float>(timeLimit);
        // A tutorial game skips the ready state, so its lead-in is started here, while the clock
        // is already set.
        if (prevGameState == GAME_STATE_TUTORIAL) startReadyLeadIn();
        isPlayStarted = true;
        if (!appInfo.music_started) playSound(SOUND_BGM_PLAY);
        hud_->showDimLayer(false);
        hud_->setPauseButtonEnabled(true);
        // With bonus time running from the start the clock stands still, and the bar is left alone
        // here.
        if (!backBoard_->isTimeStop) hud_->setTimeBar(TIME_BAR_NORMAL, gameTime);
      }
      break;
    // update() has no case for this state, so the clock, the timers and the blocks stand still
    // until the state changes.
    case GAME_STATE_PAUSE:
      board_->setVisible(false);
      hud_->showDimLayer(true);
      openPauseMenu();
      break;
    case GAME_STATE_TIME_OVER:
      // Must come before the time-over sound, which it would otherwise cut off.
      playSoundStopAll();
      playSound(SOUND_TIME_OVER);
      showLastDashSymbol();
      hud_->showTimeOverLayer(true);
      stateTimer = 0.f;
      allBlocksFace(PLAY_FACE_END);
      break;
    case GAME_STATE_LAST_DASH:
      enterLastDash();
      break;
    case GAME_STATE_TUTORIAL:
      presentation_->tutorialBegin(*this);
      break;
    default:
      break;
  }
}

// Order matters: leaving for the title comes first and ends the frame, then a due pause changes
// the state, so that the switch below already sees PAUSE and moves nothing.
void GameScene::update(float dt) {
  // A request stuck behind the loading overlay for a minute: the overlay goes and the network
  // popup (text 45) opens; the game remembers that it showed it.
  if (loadingWatchdogUpdate(SCENE_KIND_PLAY, dt)) appInfo.network_error_shown = 1;

  if (isTitleRequested) {
    isTitleRequested = false;
    // isLeaving is set only when the switch succeeds; otherwise the request is dropped and the
    // game goes on with the next frame.
    if (sceneReplace(SCENE_KIND_TITLE, false)) isLeaving = true;
    return;
  }
  if (isPauseDue) {
    isPauseDue = false;
    pauseSetCallback();
  }

  // Once the result is stored and the board is at rest, no state frame runs any more; the scene
  // only waits for the score reply. Offline, isScoreReported stays false here, so this branch does
  // not compete with the switch made by gameEnd().
  if (isLastDashOver() && core_.isLastBoomFinished() && isLevelCalcDone && !core_.isRefillPending()) {
    if (getScoreReult && isScoreReported && !isSceneReplaced) {
      // Frames keep coming while the transition runs; the flag makes the switch happen once.
      isSceneReplaced = true;
      sceneSwitch(SCENE_KIND_SHOP_RESULT);
    }
    return;
  }

  switch (gameState) {
    case GAME_STATE_READY:
      readyFrame(dt);
      break;
    case GAME_STATE_PLAY:
      playFrame(dt);
      break;
    case GAME_STATE_TIME_OVER:
      timeOverFrame(dt);
      break;
    case GAME_STATE_LAST_DASH:
      lastDashFrame(dt);
      break;
    case GAME_STATE_TUTORIAL:
      presentation_->tutorialUpdate(*this, dt);
      select_.selectBlockScaleProcess(dt, core_.selectedList, *presentation_);
      moveBlocks(dt);
      break;
    default:
      break;
  }
}

// From the ready state this begins just after 0.5 s: the go sound follows at about 1.5 s, play
// starts at 2 s, and the symbol is removed at about 2.5 s, already inside play. Without the symbol
// the sounds still play.
void GameScene::startReadyLeadIn() {
  isReadyLeadInShown = true;
  playSound(SOUND_READY);
  bz::AnimationProject* project = bz::AnimationProject::load(kProject);
  bz::AnimationSymbol* symbol = project ? project->createSymbol("Symbol1") : nullptr;
  if (symbol) {
    hudLayer_->addChild(symbol->getNode(), kHudSymbolZ);
    symbol->play();
    symbol->runAction(bz::Sequence::create(bz::DelayTime::create(2.f), bz::RemoveSelf::create()));
  }
  runAction(bz::Sequence::create(bz::DelayTime::create(1.f), bz::CallFunc::create([] { playSound(SOUND_GO); })));
}

void GameScene::readyFrame(float dt) {
  gameTime += dt;
  if (gameTime > kLeadInAt && !isReadyLeadInShown) startReadyLeadIn();
  if (gameTime > kReadySeconds) {
    hud_->showDimLayer(false);
    // Entering play replaces gameTime with the full time limit, so the ready count is gone after
    // this call.
    setGameState(GAME_STATE_PLAY);
  }
  if (scoreDrawEnabled) hud_->scoreSetDraw(score());
  select_.selectBlockScaleProcess(dt, core_.selectedList, *presentation_);
  moveBlocks(dt);
}

void GameScene::playFrame(float dt) {
  hud_->labelSetting(gameTime, score(), tutorialMode);
  select_.selectBlockScaleProcess(dt, core_.selectedList, *presentation_);
  // Runs before the clock is touched, so a change of isTimeStop made in this call already counts
  // for this frame.
  backBoard_->playFrame(dt);
  if (!backBoard_->isTimeStop) gameTime -= dt;
  // With 10.01 s left and a frame of 0.02 s the clock falls to 9.99 and the hurry phase begins.
  // isHurry keeps it from starting again on later frames.
  if (gameTime < kHurrySeconds && !isHurry) startHurry();
  if (gameTime < 0.f && gameState != GAME_STATE_TIME_OVER) {
    gameTimeOver();
    // The last step usually overshoots below zero; the labels drawn in the last dash use this
    // value, so it is put back to exactly 0.
    gameTime = 0.f;
    hud_->showHurry(false);
  }
  moveBlocks(dt);
}

void GameScene::startHurry() {
  playSound(SOUND_BGM_WARNING);
  background_->frameHurryTintStart();
  hud_->showHurry(true);
  // Stays set through the last dash: deselected blocks return to the hurry face, and pauseResume()
  // uses it to choose the music.
  isHurry = true;
  allBlocksFace(PLAY_FACE_HURRY);
}

void GameScene::timeOverFrame(float dt) {
  // Taken anew each frame because chains can still score during time over. The value of the final
  // frame, read before the state changes, is the base for the last-dash achievement.
  timeOverScore = score();
  stateTimer += dt;
  if (stateTimer > kTimeOverSeconds) setGameState(GAME_STATE_LAST_DASH);
  moveBlocks(dt);
}

void GameScene::enterLastDash() {
  playSound(SOUND_LAST_DASH);
  lastDashUsed = 0;
  lastDashTimer = 0.f;
  isLastDashCounterShown = false;
  isLevelCalcDone = false;
  // The counters above are reset first and the rules then open the last dash, so runs are counted
  // from zero.
  core_.startLastDash();
  background_->frameHurryTintStop();
  hud_->showHurry(false);
  background_->showLastDashSky();
  hud_->showTimeOverLayer(false);
  hud_->showDimLayer(false);
  backBoard_->enterLastDash();
  presentation_->lastDashFaces(*this);
}

void GameScene::lastDashFrame(float dt) {
  lastDashTimer += dt;
  if (lastDashTimer > kCounterAt && !isLastDashCounterShown && !isLastDashOver()) {
    isLastDashCounterShown = true;
    hud_->showLastDashCounter(itemTypeCheck(ITEM_LAST_DASH_3));
    // Runs made before the counter came up already count: it shows the runs left, not three.
    if (lastDashUsed > 0) hud_->setLastDashCounterUiId(items_.lastDashCounterUiId(lastDashUsed));
  }
  // A branching chain refills once per branch, and the first refill already sets isFinaleStep:
  // the next finale step also waits until no task of the chain is left.
  if (core_.isRefillDone() && core_.isFinale() && core_.isFinaleStep() && core_.blockIsAllStop() &&
      scheduler_.pending() == 0) {
    // lastMultiBoom() is started from here once; as soon as the pops have begun this test fails,
    // and the chain continues through its own delayed calls. Later frames go to lastBoom() when
    // the bombs' turn has come.
    if (!isMultipleBoomDone()) {
      lastMultiBoom();
    } else if (isLastBoomPhase()) {
      lastBoom();
    }
  }
  hud_->labelSetting(gameTime, score(), tutorialMode);
  if (isLastDashOver() && core_.isLastBoomFinished() && !core_.isRefillPending()) {
    endTimer += dt;
    // The board must have been finished for more than 1.5 s in total. endFinale() moves the phase
    // to Ended, so the block below runs a single time.
    if (endTimer > kEndSeconds && !finalePhaseReached(bz::rules::FinalePhase::Ended)) {
      core_.endFinale();
      // The result has to be stored before gameEnd(), which offline leaves the scene immediately.
      levelCalc();
      gameEnd();
    }
  }
  select_.selectBlockScaleProcess(dt, core_.selectedList, *presentation_);
  moveBlocks(dt);
}

void GameScene::moveBlocks(float dt) {
  // The rules move the blocks first, and the presentation then brings its pictures to the new
  // places.
  core_.blockUpdate(dt);
  presentation_->blocksMoved(*this);
}

void GameScene::allBlocksFace(int face) {
  for (BlockObject& b : core_.blocks) presentation_->blockFace(*this, b, face);
}

void GameScene::showLastDashSymbol() {
  bz::AnimationProject* project = bz::AnimationProject::load(kProject);
  // The picture depends on the chosen items and the language. The pointer is kept so that
  // endLastDash() can take the symbol down; a missing project or symbol simply leaves it null.
  lastDashSymbol_ = project ? project->createSymbol(items_.lastDashSymbol(getLanguage())) : nullptr;
  if (!lastDashSymbol_) return;
  hudLayer_->addChild(lastDashSymbol_->getNode(), kHudSymbolZ);
  lastDashSymbol_->play();
}

// ---------------------------------------------------------------- the finale

void GameScene::gameTimeOver() {
  // A run of 2 or more that the finger still holds explodes and scores as if released, but it is
  // no release: no run-length achievement, no tutorial verdict. Any shorter selection is cleared.
  const bool exploded = core_.cutRunAtTimeOver();
  // Passing false keeps this forced explosion out of the last-dash count.
  afterRelease(exploded, false);
  backBoard_->backBoomBlockClear();
  setGameState(GAME_STATE_TIME_OVER);
}

void GameScene::lastMultiBoom() {
  BlockObject* b = core_.lastMultiBoom();
  if (b) {
    presentation_->multiplierPopped(*this, *b);
    // Each call pops one multiplier block and books the next call. With three blocks the pops come
    // at 0, 0.4 and 0.8 s, and the call at 1.2 s finds none and goes on to the bombs.
    runAction(bz::Sequence::create(bz::DelayTime::create(kMultiBoomGap),
                                   bz::CallFunc::create(this, &GameScene::lastMultiBoom)));
    return;
  }
  lastBoom();  // the rules moved on to the bombs' turn when no multiplier block was left
}

void GameScene::lastBoom() { core_.lastBoom(); }

// Stores the result and checks achievements, then reports the score. A game left through the pause
// menu does not come through here, so it does not raise the play count.
void GameScene::levelCalc() {
  const int s = score();
  if (s > persistedInt("highscore")) persistedSetInt("highscore", s);
  const int playCount = persistedInt("playcnt");
  // playCount is still the number stored before this game is added: a stored 5 passes, a stored 4
  // does not, even though 5 is written back below.
  if (playCount > 4 && persistedInt("timestoptutorial") == 1 && persistedInt("multipeblocktutorial") == 1) {
    achieveSet(ACHIEVE_TUTORIAL_FINISHED);
  }
  bool everyItem = true;
  for (int type = 1; type <= 6; ++type) {
    const int used = persistedInt(itemUseKey(type));
    // The game's own log line (the device's log readers look for it), not a debug leftover.
    bz::log("data:%d", used);
    // One item type that was never used is enough to make this false for good; the loop still goes
    // through all six so that each count is logged.
    everyItem = everyItem && used != 0;
  }
  if (everyItem) achieveSet(ACHIEVE_BUY_EACH_ITEM);
  // Widened to long long before subtracting, so the difference cannot overflow an int.
  if (static_cast<long long>(s) - timeOverScore > kLastDashBonusAchievementScore) {
    achieveSet(ACHIEVE_LAST_DASH_SCORE);
  }
  persistedSetInt("currentscore", s);
  // At INT_MAX the count stays where it is, as one more would overflow and could turn it negative.
  persistedSetInt("playcnt", playCount < INT_MAX ? playCount + 1 : playCount);
  persistedFlush();

  isSceneReplaced = false;
  // The reply flags are cleared before the request goes out; clearing them afterwards could wipe
  // an answer, and old values could make update() switch too early.
  getScoreReult = 0;
  isScoreReported = false;
  isLevelCalcDone = true;
  if (appInfo.isOfflinePlay) {
    // Offline there is no server to report to (the hub ranks the stored score); a request would
    // only end in the network error popup over the hub.
  } else if (isNetworkConntect()) {
    packetRequest(PacketType_score);
  } else {
    appInfo.network_error_shown = 1;
    boundedTextCopy(appInfo.error_text, getText(TEXT_NO_NETWORK));
    popupCommonAdd(this, POPUP_COMMON_NETWORK_ERROR, POPUP_Z_NETWORK_ERROR);
  }
}

// Online this only chooses the view to open; the switch itself waits in update() until the score
// has been reported.
void GameScene::gameEnd() {
  shopResultInitState = SHOP_VIEW_RESULT;
  if (!appInfo.isOfflinePlay) return;
  // Offline, nothing waits for the server; without a hub (the desktop runner) the next game
  // follows.
  sceneSwitch(hasSceneFactory(SCENE_KIND_HUB) ? SCENE_KIND_HUB : SCENE_KIND_PLAY);
}

void GameScene::callfunc_network(int packetType, int state) {
  // Other packets and a score reply with a nonzero state are ignored. The reply only sets flags,
  // and the scene change is left to the next frame.
  if (packetType == PacketType_score && state == 0) {
    isScoreReported = true;
    shopResultInitState = SHOP_VIEW_RESULT;
  }
}

void GameScene::sceneSwitch(int kind) {
  if (sceneReplace(kind, true)) {
    // Set only on success, because isLeaving blocks pause, resume, retry, exit and the back key.
    isLeaving = true;
  } else {
    bz::log("GameScene: no scene of kind %d to switch to", kind);
  }
}

void GameScene::replaceTitle() { isTitleRequested = true; }

// ---------------------------------------------------------------- pause

void GameScene::openPauseMenu() {
  if (pauseMenu_) return;
  // The popup keeps this callback, which may outlive the scene; the weak pointer then yields null
  // and the tap does nothing.
  bz::WeakPtr<GameScene> self(this);
  pauseMenu_ = PauseMenuPopup::create(bz::Director::getInstance()->getVisibleSize(), [self](int tag) {
    GameScene* scene = self.get();
    if (!scene) return;
    if (tag == PauseMenuPopup::kResumeTag) scene->pauseResume();
    if (tag == PauseMenuPopup::kRetryTag) scene->pauseRetry();
    if (tag == PauseMenuPopup::kExitTag) scene->pauseExit();
  });
  addChild(pauseMenu_, PauseMenuPopup::kZOrder);
  pauseMenu_->openPopup();
}

void GameScene::closePauseMenu() {
  if (!pauseMenu_) return;
  pauseMenu_->closePopup();  // it removes itself when it has slid out
  // Forgotten at once although the popup is still sliding out, so a new pause in that time can
  // open a menu of its own.
  pauseMenu_ = nullptr;
}

void GameScene::pauseSet() {
  isPauseRequested = true;
  isPauseDue = true;
}

void GameScene::pauseSetCallback() {
  // Cleared before the test, so a request that lapses does not block the pause button for the rest
  // of the game.
  isPauseRequested = false;
  // The pause button's pulse takes 0.2 s: the clock may have run out meanwhile. Pausing time over
  // would bring the hurry music back on resume, so a request the state no longer allows lapses.
  if (!pauseState(gameState) || isLeaving) return;
  playSoundStopBgm();
  setGameState(GAME_STATE_PAUSE);
}

void GameScene::pauseButtonPressed() {
  if (isButtonLock() || isPauseRequested || isLeaving || !pauseState(gameState)) return;
  // Set at the press, not when the pulse ends, so further presses and the back key cannot queue a
  // second pause in between.
  isPauseRequested = true;
  bz::Node* button = hud_->pauseButton();
  if (!button) {
    pauseSet();
    return;
  }
  button->runAction(bz::Sequence::create(bz::ScaleTo::create(0.1f, 1.2f), bz::ScaleTo::create(0.1f, 1.f),
                                         bz::CallFunc::create(this, &GameScene::pauseSet)));
}

void GameScene::pauseResume() {
  if (gameState != GAME_STATE_PAUSE || isLeaving) return;
  if (!isHurry) {
    // The last dash gets no background music back: isHurry is set by then, and the second branch
    // leaves that state out.
    playSound(SOUND_BGM_PLAY);
  } else if (prevGameState != GAME_STATE_LAST_DASH) {
    playSound(SOUND_BGM_WARNING);
  }
  closePauseMenu();
  board_->setVisible(true);
  hud_->showDimLayer(false);
  hud_->setPauseButtonEnabled(true);
  // Assigned directly on purpose: setGameState() would enter the last dash anew, set lastDashUsed
  // back to 0 and hand out the used runs again.
  gameState = prevGameState;
}

void GameScene::pauseRetry() {
  if (isLeaving) return;
  // The state stays PAUSE and the board hidden, so the abandoned game stands still while the
  // switch runs.
  closePauseMenu();
  if (appInfo.isOfflinePlay) {
    sceneSwitch(SCENE_KIND_PLAY);
  } else {
    shopResultInitState = SHOP_VIEW_SHOP;
    sceneSwitch(SCENE_KIND_SHOP_RESULT);
  }
}

void GameScene::pauseExit() {
  if (isLeaving) return;
  closePauseMenu();
  sceneSwitch(SCENE_KIND_HUB);
}

void GameScene::onKeyBackClicked() {
  // During the fade out of an abandoned game the back key must not resume it.
  if (isButtonLock() || isLeaving) return;
  switch (gameState) {
    case GAME_STATE_PAUSE:
      pauseResume();
      break;
    case GAME_STATE_NONE:
    case GAME_STATE_PLAY:
    case GAME_STATE_LAST_DASH:
      if (!isPauseRequested) pauseSet();
      break;
    default:
      break;  // ready, time over and tutorial keep going
  }
}

// The previous state becomes TUTORIAL, and together with isPlayStarted that tells enterState()
// whether to set a fresh clock or carry on.
void GameScene::tutorialEnd() { setGameState(GAME_STATE_PLAY); }

// ---------------------------------------------------------------- touches

bool GameScene::pointInTouchArea(bz::Vec2 p) const { return p.x <= kTouchWidth && p.y <= kTouchHeight; }

// The rules count from the board's corner: with the board at height 43, a touch at screen height
// 100 becomes 57.
BoardPoint GameScene::toBoard(bz::Vec2 p) const {
  const bz::Vec2 origin = board_->getPosition();
  return {p.x - origin.x, p.y - origin.y};
}

bool GameScene::onTouchBegan(bz::Touch* touch) { return touchBeganAt(touch->getLocation()); }
void GameScene::onTouchMoved(bz::Touch* touch) { touchMovedAt(touch->getLocation()); }
void GameScene::onTouchEnded(bz::Touch* touch) { touchEndedAt(touch->getLocation()); }
void GameScene::onTouchCancelled(bz::Touch*) { isTouchTracked = false; }

// Returning true claims the finger, false refuses it. The tests run from general to special, and
// core_ decides last whether the point starts a run.
bool GameScene::touchBeganAt(bz::Vec2 p) {
  isTouchTracked = false;
  if (isButtonLock() || !pointInTouchArea(p) || isLevelCalcDone) return false;
  if (!touchState(gameState)) return true;  // claimed, so the finger goes nowhere else
  if (isLastDashOver()) return false;
  if (gameState == GAME_STATE_TUTORIAL && core_.tutorialStep() == bz::rules::TUTORIAL_STEP_BONUS_TIME) {
    // In this step a touch answers the message instead of selecting a block; the tutorial ends
    // only if the presentation accepts it.
    if (presentation_->tutorialTimeStopTouch(*this)) tutorialEnd();
    return false;
  }
  if (gameState != GAME_STATE_TUTORIAL && core_.tutorialStep() == bz::rules::TUTORIAL_STEP_BONUS_TIME) {
    // The blocks are still falling in after the bonus-time message.
    if (!core_.blockIsAllStop()) return false;
    core_.setTutorialStep(bz::rules::TUTORIAL_STEP_NONE);
  }
  isTouchTracked = core_.touchBegan(toBoard(p));
  return isTouchTracked;
}

void GameScene::touchMovedAt(bz::Vec2 p) {
  if (isButtonLock() || !pointInTouchArea(p) || !touchState(gameState)) return;
  core_.touchMoved(toBoard(p));
}

void GameScene::touchEndedAt(bz::Vec2 p) {
  if (isButtonLock() || !pointInTouchArea(p) || !touchState(gameState)) return;
  isTouchTracked = false;
  const bool exploded = core_.touchEnded();
  afterRelease(exploded, true);
}

void GameScene::afterRelease(bool exploded, bool countLastDash) {
  // Updated even when nothing exploded, so the count always reflects the latest release.
  currentDashCnt = core_.explodedRunCount();
  if (!exploded) return;
  if (!countLastDash || gameState != GAME_STATE_LAST_DASH || isLastDashOver()) return;
  // With three runs allowed, the first two explosions show counter pictures for 1 and 2 used, and
  // the third ends the last dash. Before the counter is up only the number grows, and
  // lastDashFrame() catches up when it appears.
  ++lastDashUsed;
  const bool threeDashes = itemTypeCheck(ITEM_LAST_DASH_3);
  if (lastDashUsed >= items_.lastDashRuns()) {
    endLastDash();
  } else if (threeDashes && isLastDashCounterShown) {
    hud_->setLastDashCounterUiId(items_.lastDashCounterUiId(lastDashUsed));
  }
}

void GameScene::endLastDash() {
  if (lastDashSymbol_) {
    lastDashSymbol_->removeFromParent();
    // The layer's child list owned the symbol, so the pointer must not be used after the removal.
    lastDashSymbol_ = nullptr;
  }
  hud_->hideLastDashCounter();
  core_.endLastDash();
}

void GameScene::drawSelectLayer() {
  select_.drawSelectLayer(core_.selectedList, appInfo.effect_level);
  // The back board is made late in buildScene(); a redraw before that draws just the run.
  if (backBoard_) backBoard_->backBoomBlockUpdate(core_.blocks, core_.selectedList);
}

// ---------------------------------------------------------------- RulesHost

void GameScene::playRulesSound(int soundType) { playSound(soundType); }

void GameScene::grantAchievement(int id) { achieveSet(id); }

void GameScene::scorePopup(bz::rules::PopupKind kind, BoardPoint at, int value, int count) {
  presentation_->scorePopup(*this, kind, at, value, count);
}

void GameScene::multiplierLevelChanged(int m) { hud_->multiplierRaised(m); }

void GameScene::multiplierLabelChanged(BlockObject& b, int n) { presentation_->multiplierLabel(*this, b, n); }

void GameScene::backCellColour(int cell) {
  // The back board keeps its own conditions ("backonoff", bonus time, the last dash).
  backBoard_->backBlockActiveSet(cell);
}

void GameScene::blockExploded(BlockObject& b) { presentation_->blockExploded(*this, b); }
void GameScene::bombSetOff(BlockObject& b) { presentation_->bombSetOff(*this, b); }
void GameScene::blastEffect(int cell, int effectType, float delaySeconds, bool frozen) {
  presentation_->blastEffect(*this, cell, effectType, delaySeconds, frozen);
}
void GameScene::bombMade(BlockObject& b) { presentation_->bombMade(*this, b); }
void GameScene::blockRecycled(BlockObject& b) { presentation_->blockKindChanged(*this, b); }
void GameScene::bombsRaised() { presentation_->bombsRaised(*this); }
void GameScene::blockLanded(BlockObject& b, bool firstBombLanding) {
  presentation_->blockLanded(*this, b, firstBombLanding);
}

void GameScene::blockSelected(BlockObject& b) {
  if (bz::Node* picture = presentation_->blockPicture(b)) {
    // Actions are stopped before scale and position are set, since one still running would
    // overwrite them on its next step. This puts a picture caught in mid-animation exactly on its
    // block.
    picture->stopAllActions();
    picture->setScale(presentation_->blockBaseScale(b));
    const BoardPoint c = b.picturePoint();
    picture->setPosition(c.x, c.y);
  }
  presentation_->blockFace(*this, b, PLAY_FACE_SELECTED);
}

void GameScene::blockDeselected(BlockObject& b) {
  // The face depends on the phase, so a block let go in the last ten seconds does not fall back to
  // the normal look.
  presentation_->blockFace(*this, b, isHurry ? PLAY_FACE_HURRY : PLAY_FACE_NORMAL);
  if (bz::Node* picture = presentation_->blockPicture(b)) {
    picture->setScale(presentation_->blockBaseScale(b));
    picture->stopAllActions();
  }
}

void GameScene::runChanged() { drawSelectLayer(); }

float GameScene::backBoardClock() const { return gameTime; }
// Not the same as tutorialMode: a tutorial game stays in that mode after it has moved on to play,
// while a one-time message puts an ordinary game into this state.
bool GameScene::backBoardInTutorialState() const { return gameState == GAME_STATE_TUTORIAL; }
bool GameScene::backBoardTutorialActive() const { return tutorialMode; }
bool GameScene::bonusTimeTutorial() { return presentation_->tutorialTimeStop(*this); }

// The presentation can refuse a cell or, below, a release, which lets a tutorial limit the player
// to the moves it is teaching.
bool GameScene::acceptsTouchCell(int cell) { return presentation_->tutorialAcceptsCell(*this, cell); }

bool GameScene::tutorialAllowsRelease(int runLength) { return presentation_->tutorialTouchEnded(*this, runLength); }
