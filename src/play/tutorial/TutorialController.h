// The tutorial: the five scripted first games (basic rule, square, cross and colour bomb, bonus
// time) and the two one-time messages of later games (bonus time, multiplier block).
//
// The controller keeps the tutorial's state (mode, active cells, message timer), owns the
// message pieces (guide character, panel with title and body, next arrows, hand) and answers the
// scene's questions about touches and releases. The scene keeps the game state and the clock; it
// hears what to do through TutorialHost. The step is the rules core's tutorialStep, read and set
// through the controller; the core's config().tutorialMode is kept equal to the controller's mode
// (setTutorialMode), so the refill and the blasts follow the tutorial.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/play/rules/TutorialStep.h"

namespace bz::rules {
class RulesCore;
}
namespace bz::play {
class BlockLayer;
}

namespace bz::tutorial {

// What the scene does for the tutorial. Every call has an empty default.
class TutorialHost {
 public:
  virtual ~TutorialHost() = default;
  virtual void tutorialPlayMusic() {}  // "bgm_play.ogg"
  virtual void tutorialSetClock(float /*seconds*/) {}
  virtual void tutorialHideHud() {}  // score, pause button and xm label hidden
  virtual void tutorialScoreDrawing(bool /*on*/) {}
  // The tutorial is over: score drawing on, the score drawn, pause button and xm label shown.
  virtual void tutorialFree() {}
  virtual void tutorialBackCellColour(int /*cell*/, Color3B /*colour*/) {}
  // Leave tutorial state for play. `leadIn`: the ready/go lead-in and a fresh 60 s clock;
  // otherwise play goes on where the clock stood (the one-time messages).
  virtual void tutorialLeave(bool /*leadIn*/) {}
};

// The scene's question on a finger down.
enum class TouchVerdict {
  Refuse,       // the touch is not followed
  Accept,       // go on; the rules then ask acceptsCell for the cell hit
  EndsMessage,  // the touch ended the tutorial message and selects nothing
};

class TutorialController {
 public:
  static constexpr float kMessageSeconds = 2.f;
  static constexpr float kTutorialClock = 60.f;
  static constexpr int kCharacterZ = -1;
  static constexpr int kPanelZ = 10;
  static constexpr int kHandZ = 3;
  static constexpr const char* kFont = "Arial Rounded MT Bold";

  TutorialController(TutorialHost& host, rules::RulesCore& core);
  ~TutorialController();
  TutorialController(const TutorialController&) = delete;
  TutorialController& operator=(const TutorialController&) = delete;

  // Where the pieces go: the character on `backgroundLayer`, panel and hand on `hudLayer`; the
  // board is tinted and its blasts hidden. Any may be null (nothing is drawn there).
  void attach(Node* backgroundLayer, Node* hudLayer, play::BlockLayer* board);

  // A new game: for a tutorial game (playCount 0..4) the mode goes on, the first step
  // (rules::firstTutorialStep) is set and its cells marked; returns whether the game starts in
  // tutorial state.
  bool beginGame(int playCount);

  // The step lives in the rules core alone, so that the scene's own step changes (the first
  // touch after the bonus-time lesson) are the tutorial's too.
  int tutorialStep() const;

  // ---- state, read by name ----
  bool tutorialMode = false;
  bool activeCells[rules::BLOCK_MAX_CNT] = {};
  float messageTimer = 0.f;
  bool isMessageTimerRunning = false;
  bool isMessageDone = false;

  // Entering tutorial state: hides the HUD pieces, makes or resets the message pieces, and sets
  // up the step's texts, music, clock, hand and timer.
  void setTutorialUi();
  void tutorialActiveBlockMake();
  void tutorialTypeSet(int step);
  // Body text, placed for an empty or a non-empty title.
  void tutorialStringSet(const std::string& text);
  void tutorialHandReset();
  void tutorialFree();
  // Every frame in tutorial state: the message timer, the next arrows, the tints, and in the
  // bonus-time lesson (TUTORIAL_STEP_BONUS_TIME) the board held out of sight.
  void update(float dt);

  // ---- touches ----
  // A finger down. `inTutorialState`: the game state is tutorial; `boardAtRest`: no block moves
  // (the blocks falling in after the bonus-time lesson must land first).
  TouchVerdict touchBegan(bool inTutorialState, bool boardAtRest);
  // May a run start on `cell` (the rules ask through RulesHost::acceptsTouchCell)?
  bool acceptsCell(int cell) const;
  // A run of `runLength` is released in tutorial mode: true lets it explode, false cancels it.
  bool tutorialTouchEnded(int runLength);

  // ---- the one-time messages ----
  // (The bonus-time message, TUTORIAL_STEP_BONUS_TIME_MESSAGE, is decided by the back board when it
  // fills; the scene then sets the step with tutorialTypeSet.)
  // A refill placed a multiplier block: the multiplier message (TUTORIAL_STEP_MULTIPLIER_MESSAGE)
  // once per device.
  bool maybeStartMultiplierMessage(bool inPlay, bool inTutorialState);

  // ---- the pieces (tests and the scene read them) ----
  Sprite* character() const { return character_.get(); }
  Sprite* panel() const { return panel_.get(); }
  Label* titleLabel() const { return title_.get(); }
  Label* bodyLabel() const { return body_.get(); }
  Sprite* nextArrow(int i) const { return arrows_[i & 1].get(); }
  Sprite* hand() const { return hand_.get(); }

 private:
  void setStep(int step);
  void setMode(bool on);
  void makePieces();
  void startHand();
  void removeHand();
  void setTitle(const std::string& text);
  void tintBoard();
  void tintAllWhite();
  void endByTouch();
  void releaseStepOne();
  void panelTwoStage(int firstText, int nextStep);
  void panelOneStage(int text);

  TutorialHost& host_;
  rules::RulesCore& core_;
  RefPtr<Node> backgroundLayer_;
  RefPtr<Node> hudLayer_;
  RefPtr<play::BlockLayer> board_;
  RefPtr<Sprite> character_;
  RefPtr<Sprite> panel_;
  RefPtr<Label> title_;
  RefPtr<Label> body_;
  RefPtr<Sprite> arrows_[2];
  RefPtr<Sprite> hand_;
};

}  // namespace bz::tutorial
