/*
 * Runs the tutorial as a step machine: the current step selects the lit cells, the hand's path,
 * the panel texts and which touches pass. beginGame or maybeStartMultiplierMessage picks a step,
 * setTutorialUi builds the pieces for it, update runs the timer and the tints, and the touch
 * methods decide what a finger may do. A long enough run advances the step, partly from callbacks
 * inside the panel's action sequence, until releaseStepOne or endByTouch switches the mode off and
 * hands the game back. attach has to come before setTutorialUi, since the pieces join the layers
 * only when they are made.
 */
#include "src/play/tutorial/TutorialController.h"

#include "data/tutorial_tables.h"
#include "engine/action/Actions.h"
#include "src/play/presentation/BlockLayer.h"
#include "src/play/rules/RulesCore.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Text.h"
#include "src/ui/sprites/UiSprites.h"
#include "src/ui/sprites/UiTables.h"

namespace bz::tutorial {

namespace {

using namespace rules;  // the TUTORIAL_STEP_ names

// Tint of the cells where no run may start; white is the untinted look, so tintAllWhite undoes the
// greying with it.
const Color3B kGrey(100, 100, 100);
const Color3B kWhite = Color3B::white();
// How far the pieces travel when they leave: the character goes from x 56 to -94, the panel up by
// the same 150.
constexpr float kSlide = 150.f;

const Vec2 kCharacterAt(56, 396);
const Vec2 kPanelCorner(114, 355);

// Null means the step has no fixed pattern, and tutorialActiveBlockMake goes on to its rules for
// bombs and messages.
const int* highlightTable(int step) {
  switch (step) {
    case TUTORIAL_STEP_BASIC:
      return data::tutorialBlockTypeHighlight0;
    case TUTORIAL_STEP_SQUARE_CONNECT:
      return data::tutorialBlockTypeHighlight1;
    case TUTORIAL_STEP_CROSS_CONNECT:
      return data::tutorialBlockTypeHighlight2;
    case TUTORIAL_STEP_COLOR_CONNECT:
      return data::tutorialBlockTypeHighlight3;
    default:
      return nullptr;
  }
}

// One stroke of the hand: a start point and `count` relative moves, each with its own duration.
// `count` must not exceed 6, the size of both arrays.
struct HandPath {
  Vec2 start;
  int count;
  Vec2 moves[6];
  float seconds[6];
};

// The moves are multiples of 53, so the square path of 53 + 106 + 53 makes four steps through five
// points. The cross path passes six points and the colour path seven, the same numbers
// tutorialTouchEnded asks for as the shortest run, so change them together.
const HandPath* handPath(int step) {
  static const HandPath kStep1{{26, 280}, 4, {{53, -53}, {159, 0}, {53, -53}, {-53, -53}}, {0.5f, 1.f, 0.5f, 0.5f}};
  static const HandPath kStep2{{132, 280}, 3, {{53, 0}, {0, -106}, {-53, 0}}, {0.5f, 1.f, 0.5f}};
  static const HandPath kStep6{{132, 280}, 3, {{0, -106}, {53, 0}, {0, 106}}, {0.5f, 0.5f, 0.5f}};
  static const HandPath kStep10{{26, 227},
                                6,
                                {{53, -53}, {53, 53}, {53, 53}, {53, -53}, {53, -53}, {0, -53}},
                                {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}};
  switch (step) {
    case TUTORIAL_STEP_BASIC:
      return &kStep1;
    case TUTORIAL_STEP_SQUARE_CONNECT:
      return &kStep2;
    case TUTORIAL_STEP_CROSS_CONNECT:
      return &kStep6;
    case TUTORIAL_STEP_COLOR_CONNECT:
      return &kStep10;
    default:
      return nullptr;
  }
}

// Title and body texts of the steps that open a game or a message.
struct StepTexts {
  int title;
  int body;
};
// For the bonus-time lesson this gives only the first body line; setTutorialUi joins the second
// itself. Steps without an opening text get -1, which setTutorialUi does not look up.
StepTexts openingTexts(int step) {
  switch (step) {
    case TUTORIAL_STEP_BASIC:
      return {TEXT_TUTORIAL_BASIC_TITLE, TEXT_TUTORIAL_BASIC_BODY};
    case TUTORIAL_STEP_SQUARE_CONNECT:
      return {TEXT_TUTORIAL_SQUARE_TITLE, TEXT_TUTORIAL_SQUARE_BODY};
    case TUTORIAL_STEP_CROSS_CONNECT:
      return {TEXT_TUTORIAL_CROSS_TITLE, TEXT_TUTORIAL_CROSS_BODY};
    case TUTORIAL_STEP_COLOR_CONNECT:
      return {TEXT_TUTORIAL_COLOR_TITLE, TEXT_TUTORIAL_COLOR_BODY};
    case TUTORIAL_STEP_BONUS_TIME:
      return {TEXT_TUTORIAL_BONUS_TITLE, TEXT_TUTORIAL_BONUS_BODY_1};
    case TUTORIAL_STEP_BONUS_TIME_MESSAGE:
      return {TEXT_TUTORIAL_BONUS_TITLE, TEXT_TUTORIAL_BONUS_EARNED};
    case TUTORIAL_STEP_MULTIPLIER_MESSAGE:
      return {TEXT_TUTORIAL_MULTIPLIER_TITLE, TEXT_TUTORIAL_MULTIPLIER_BODY};
    default:
      return {-1, -1};
  }
}

// The bomb has just dropped: no touch until the panel moves on.
bool isBombDroppedStep(int step) {
  return step == TUTORIAL_STEP_SQUARE_DROPPED || step == TUTORIAL_STEP_CROSS_DROPPED ||
         step == TUTORIAL_STEP_COLOR_DROPPED;
}

// Steps whose panel waits for a touch to dismiss it. acceptsCell refuses every cell here, so no
// run can start meanwhile.
bool isMessageStep(int step) {
  return step == TUTORIAL_STEP_SQUARE_EXPLAINED || step == TUTORIAL_STEP_CROSS_EXPLAINED ||
         step == TUTORIAL_STEP_COLOR_EXPLAINED || step == TUTORIAL_STEP_BONUS_TIME ||
         step == TUTORIAL_STEP_BONUS_TIME_MESSAGE || step == TUTORIAL_STEP_MULTIPLIER_MESSAGE;
}

}  // namespace

TutorialController::TutorialController(TutorialHost& host, rules::RulesCore& core) : host_(host), core_(core) {}

TutorialController::~TutorialController() {
  // The pieces live on the scene's layers; their sequences call back into this object.
  for (Node* n :
       {static_cast<Node*>(panel_.get()), static_cast<Node*>(character_.get()), static_cast<Node*>(hand_.get())}) {
    if (n) n->stopAllActions();
  }
}

void TutorialController::attach(Node* backgroundLayer, Node* hudLayer, play::BlockLayer* board) {
  backgroundLayer_ = backgroundLayer;
  hudLayer_ = hudLayer;
  board_ = board;
}

// Clears what an earlier game left. The cells need this because tutorialActiveBlockMake leaves
// them alone for steps it has no rule for, the bonus-time lesson among them, which therefore
// starts with nothing lit. A game without a tutorial also gets its step and mode reset here.
bool TutorialController::beginGame(int playCount) {
  const int step = firstTutorialStep(playCount);
  isMessageDone = false;
  isMessageTimerRunning = false;
  messageTimer = 0;
  for (bool& c : activeCells) c = false;
  setMode(step != TUTORIAL_STEP_NONE);
  setStep(step);
  if (step != TUTORIAL_STEP_NONE) tutorialActiveBlockMake();
  return step != TUTORIAL_STEP_NONE;
}

int TutorialController::tutorialStep() const { return core_.tutorialStep(); }

void TutorialController::setStep(int step) { core_.setTutorialStep(step); }

// Both copies change together here; writing tutorialMode directly would leave the core on the old
// mode.
void TutorialController::setMode(bool on) {
  tutorialMode = on;
  core_.setTutorialMode(on);
}

// The step has to be set first, as the marking reads it back from the core.
void TutorialController::tutorialTypeSet(int step) {
  setStep(step);
  tutorialActiveBlockMake();
}

// Rebuilds activeCells for the current step: from a table for the basic and connect steps, from
// the bombs for the dropped and blow-up steps, from the multiplier blocks for their message. Other
// steps, such as the explained ones, keep the marks they find.
void TutorialController::tutorialActiveBlockMake() {
  const int total = rules::BLOCK_TOTAL_CNT;
  const int step = tutorialStep();
  if (const int* table = highlightTable(step)) {
    for (bool& c : activeCells) c = false;
    // The tables are 6 x 6; on any other board no cell is marked.
    if (total != 36) return;
    // Table entry j need not belong to cell j: convertBuffer gives the cell it marks.
    for (int j = 0; j < total; ++j) activeCells[rules::convertBuffer(j)] = table[j] != 0;
    return;
  }
  const bool bombSteps = isBombDroppedStep(step);
  const bool bombAndBelow = step == TUTORIAL_STEP_SQUARE_BLOW_UP || step == TUTORIAL_STEP_CROSS_BLOW_UP ||
                            step == TUTORIAL_STEP_COLOR_BLOW_UP;
  if (bombSteps || bombAndBelow) {
    for (bool& c : activeCells) c = false;
    int lastBomb = -1;
    for (const rules::BlockObject& b : core_.blocks) {
      if (!b.isSpecial || b.cellIndex < 0 || b.cellIndex >= total) continue;
      activeCells[b.cellIndex] = true;
      lastBomb = b.cellIndex;
    }
    // One row down is one board width less: on a board 6 wide, a bomb in cell 14 also lights cell
    // 8. A bomb in cells 0 to 5 has no row below it, and with several bombs only the last one
    // found gets this second cell.
    if (bombAndBelow && lastBomb >= rules::BLOCK_WIDTH_CNT) activeCells[lastBomb - rules::BLOCK_WIDTH_CNT] = true;
    return;
  }
  if (step == TUTORIAL_STEP_BONUS_TIME_MESSAGE) {
    for (bool& c : activeCells) c = false;
  } else if (step == TUTORIAL_STEP_MULTIPLIER_MESSAGE) {
    for (bool& c : activeCells) c = false;
    for (const rules::BlockObject& b : core_.blocks) {
      if (b.isMultiple && b.cellIndex >= 0 && b.cellIndex < total) activeCells[b.cellIndex] = true;
    }
  }
}

void TutorialController::makePieces() {
  // The pieces are made once and then reused. An earlier exit or a half-done text change can leave
  // them shifted, shrunk or still moving, so their actions are stopped before place and scale are
  // restored.
  if (panel_) {
    for (Node* n : {static_cast<Node*>(panel_.get()), static_cast<Node*>(character_.get())}) n->stopAllActions();
    character_->setPosition(kCharacterAt);
    panel_->setScale(1);
    panel_->setPosition(kPanelCorner + Vec2(panel_->getContentSize().width / 2, panel_->getContentSize().height / 2));
    return;
  }
  character_ = uiSpriteGet(UI_GUIDE_CHARACTER);
  character_->setPosition(kCharacterAt);
  if (backgroundLayer_) backgroundLayer_->addChild(character_.get(), kCharacterZ);

  // Centre-anchored so that it shrinks and grows in place; its lower-left corner is kPanelCorner.
  panel_ = uiSpriteGet(UI_MESSAGE_PANEL);
  const Size size = panel_->getContentSize();
  panel_->setPosition(kPanelCorner + Vec2(size.width / 2, size.height / 2));
  if (hudLayer_) hudLayer_->addChild(panel_.get(), kPanelZ);

  title_ = Label::create("", kFont, 14);
  title_->setColor(Color3B::black());
  title_->setPosition(115, 100);
  panel_->addChild(title_.get());
  body_ = Label::create("", kFont, 10, Size(170, 100), TextHAlignment::Center, TextVAlignment::Center);
  body_->setColor(Color3B::black());
  body_->setPosition(115, 65);
  panel_->addChild(body_.get());
  // Both arrows sit on the same spot; update shows them in turn, which makes the blink.
  const char* arrowFiles[2] = {"next_01.png", "next_02.png"};
  for (int i = 0; i < 2; ++i) {
    arrows_[i] = Sprite::create(arrowFiles[i]);
    arrows_[i]->setPosition(180, 45);
    arrows_[i]->setVisible(false);
    panel_->addChild(arrows_[i].get());
  }
}

void TutorialController::setTitle(const std::string& text) {
  if (title_) title_->setString(text);
}

// The body's height depends on whether a title is set, 75 without one and 65 with one, so setTitle
// has to run first.
void TutorialController::tutorialStringSet(const std::string& text) {
  if (!body_) return;
  body_->setString(text);
  const bool noTitle = title_ == nullptr || title_->getString().empty();
  body_->setPosition(115, noTitle ? 75 : 65);
}

void TutorialController::setTutorialUi() {
  host_.tutorialHideHud();
  isMessageDone = false;
  // Has to precede the arrow loop, which uses the arrows without a null check.
  makePieces();
  for (auto& arrow : arrows_) arrow->setVisible(false);
  const int step = tutorialStep();
  const StepTexts texts = openingTexts(step);
  switch (step) {
    case TUTORIAL_STEP_BASIC:
    case TUTORIAL_STEP_SQUARE_CONNECT:
    case TUTORIAL_STEP_CROSS_CONNECT:
    case TUTORIAL_STEP_COLOR_CONNECT:
      host_.tutorialPlayMusic();
      setTitle(getText(texts.title));
      tutorialStringSet(getText(texts.body));
      host_.tutorialSetClock(kTutorialClock);
      startHand();
      break;
    case TUTORIAL_STEP_BONUS_TIME:
      host_.tutorialPlayMusic();
      setTitle(getText(TEXT_TUTORIAL_BONUS_TITLE));
      tutorialStringSet(std::string(getText(TEXT_TUTORIAL_BONUS_BODY_1)) + "\n" + getText(TEXT_TUTORIAL_BONUS_BODY_2));
      body_->setPosition(115, 65);
      host_.tutorialSetClock(kTutorialClock);
      messageTimer = 0;
      isMessageTimerRunning = true;
      break;
    case TUTORIAL_STEP_BONUS_TIME_MESSAGE:
    case TUTORIAL_STEP_MULTIPLIER_MESSAGE:
      setTitle(getText(texts.title));
      tutorialStringSet(getText(texts.body));
      body_->setPosition(115, 65);
      messageTimer = 0;
      isMessageTimerRunning = true;
      // These messages break into a running game, so they turn the mode on here; for the lessons
      // beginGame has already done it.
      setMode(true);
      break;
    default:
      break;
  }
}

void TutorialController::startHand() {
  const HandPath* path = handPath(tutorialStep());
  if (path == nullptr || hudLayer_ == nullptr) return;
  if (!hand_) {
    hand_ = Sprite::create("tutorial_finger.png");
    hand_->setAnchorPoint({0, 1});  // the path is given for the picture's top-left corner
    hudLayer_->addChild(hand_.get(), kHandZ);
  }
  // A loop already running would otherwise move the hand along with the new one.
  hand_->stopAllActions();
  hand_->setVisible(true);
  tutorialHandReset();
  std::vector<FiniteTimeAction*> steps;
  for (int i = 0; i < path->count; ++i) steps.push_back(MoveBy::create(path->seconds[i], path->moves[i]));
  steps.push_back(FadeOut::create(0.5f));
  steps.push_back(DelayTime::create(0.5f));
  steps.push_back(CallFunc::create([this] { tutorialHandReset(); }));
  hand_->runAction(RepeatForever::create(Sequence::create(steps)));
}

void TutorialController::tutorialHandReset() {
  const HandPath* path = handPath(tutorialStep());
  if (!hand_ || path == nullptr) return;
  hand_->setPosition(path->start);
  hand_->setOpacity(255);
}

// Clearing hand_ also makes startHand create a new hand the next time one is needed.
void TutorialController::removeHand() {
  if (!hand_) return;
  hand_->stopAllActions();
  hand_->removeFromParent();
  hand_ = nullptr;
}

void TutorialController::tutorialFree() { host_.tutorialFree(); }

void TutorialController::update(float dt) {
  if (isMessageTimerRunning) {
    messageTimer += dt;
    // isMessageDone then does two things: touchBegan may end the message, and the arrows start to
    // blink.
    if (messageTimer > kMessageSeconds) {
      isMessageTimerRunning = false;
      isMessageDone = true;
    }
  }
  if (arrows_[0]) {
    // At 620 ms the remainder is 120 and the first arrow shows; at 800 ms it is 300 and the second
    // does.
    const bool second = millisecondNow() % 500 >= 250;
    arrows_[0]->setVisible(isMessageDone && !second);
    arrows_[1]->setVisible(isMessageDone && second);
  }
  // Repeated every frame because a block can change cells, and its colour belongs to the cell it
  // is in now.
  tintBoard();
  if (tutorialStep() == TUTORIAL_STEP_BONUS_TIME) core_.holdBoardAboveCells();
}

// Walks the blocks, not the cells, so a back cell with no block on it keeps the colour it had. A
// block outside the board's cells counts as unlit.
void TutorialController::tintBoard() {
  for (const rules::BlockObject& b : core_.blocks) {
    const bool lit = b.cellIndex >= 0 && b.cellIndex < rules::BLOCK_TOTAL_CNT && activeCells[b.cellIndex];
    const Color3B colour = lit ? kWhite : kGrey;
    if (board_) board_->blockSetColor(b, colour);
    host_.tutorialBackCellColour(b.cellIndex, colour);
  }
}

// Goes over the cells themselves, so that back cells without a block are restored too.
void TutorialController::tintAllWhite() {
  if (board_) board_->tintAll(kWhite);
  for (int c = 0; c < rules::BLOCK_TOTAL_CNT; ++c) host_.tutorialBackCellColour(c, kWhite);
}

// With the mode off every touch passes, except after the bonus-time lesson: endByTouch leaves that
// step set, touches are refused until the blocks rest, and the first one after that clears the
// step. With the mode on, dropped steps refuse, message steps refuse until the timer has run out,
// and the remaining steps leave the choice to acceptsCell.
TouchVerdict TutorialController::touchBegan(bool inTutorialState, bool boardAtRest) {
  if (!tutorialMode) {
    if (!inTutorialState && tutorialStep() == TUTORIAL_STEP_BONUS_TIME) {
      // The blocks are still falling in after the bonus-time lesson.
      if (!boardAtRest) return TouchVerdict::Refuse;
      setStep(TUTORIAL_STEP_NONE);
    }
    return TouchVerdict::Accept;
  }
  const int step = tutorialStep();
  if (isBombDroppedStep(step)) return TouchVerdict::Refuse;
  // Outside tutorial state the bonus-time lesson is not ended by a touch. The touch is accepted
  // here, but acceptsCell still turns down every cell while the mode is on.
  if (isMessageStep(step) && (step != TUTORIAL_STEP_BONUS_TIME || inTutorialState)) {
    if (!isMessageDone) return TouchVerdict::Refuse;
    endByTouch();
    return TouchVerdict::EndsMessage;
  }
  return TouchVerdict::Accept;
}

bool TutorialController::acceptsCell(int cell) const {
  if (!tutorialMode) return true;
  const int step = tutorialStep();
  if (isBombDroppedStep(step) || isMessageStep(step)) return false;
  return cell >= 0 && cell < rules::BLOCK_TOTAL_CNT && activeCells[cell];
}

// Judges the run and moves the lesson on. The basic lesson ends on a release of whatever length,
// the bomb lessons ask for a minimum, and steps not listed cancel the run.
bool TutorialController::tutorialTouchEnded(int runLength) {
  if (!tutorialMode) return true;
  switch (tutorialStep()) {
    case TUTORIAL_STEP_BASIC:
      releaseStepOne();
      return true;
    case TUTORIAL_STEP_SQUARE_CONNECT:
    case TUTORIAL_STEP_CROSS_CONNECT:
    case TUTORIAL_STEP_COLOR_CONNECT: {
      const int step = tutorialStep();
      const int need = step == TUTORIAL_STEP_SQUARE_CONNECT ? 5 : (step == TUTORIAL_STEP_CROSS_CONNECT ? 6 : 7);
      // A square run of 4 is cancelled and changes nothing, so the hand keeps playing and the
      // player can try again; a run of 5 goes on.
      if (runLength < need) return false;
      // This relies on consecutive values for connect, dropped, blow-up and explained within each
      // lesson; a step inserted between them would break the chain.
      const int next = step + 1;  // ..._DROPPED, then ..._BLOW_UP
      const int text = step == TUTORIAL_STEP_SQUARE_CONNECT  ? TEXT_TUTORIAL_SQUARE_DROPPED
                       : step == TUTORIAL_STEP_CROSS_CONNECT ? TEXT_TUTORIAL_CROSS_DROPPED
                                                             : TEXT_TUTORIAL_COLOR_DROPPED;
      removeHand();
      // Set before panelTwoStage, whose first callback marks the cells of this step.
      setStep(next);
      panelTwoStage(text, next + 1);
      return true;
    }
    case TUTORIAL_STEP_SQUARE_BLOW_UP:
    case TUTORIAL_STEP_CROSS_BLOW_UP:
    case TUTORIAL_STEP_COLOR_BLOW_UP: {
      const int step = tutorialStep();
      const int text = step == TUTORIAL_STEP_SQUARE_BLOW_UP  ? TEXT_TUTORIAL_SQUARE_EXPLODES
                       : step == TUTORIAL_STEP_CROSS_BLOW_UP ? TEXT_TUTORIAL_CROSS_EXPLODES
                                                             : TEXT_TUTORIAL_COLOR_EXPLODES;
      // The step moves on (to ..._EXPLAINED) before the bomb goes off, so its blast is the frozen one.
      setStep(step + 1);
      panelOneStage(text);
      // The timer starts together with the panel change. That takes 1.2 s, so the new text is
      // fully open before the 2 s are over and a touch can dismiss it.
      messageTimer = 0;
      isMessageTimerRunning = true;
      return true;
    }
    default:
      return false;
  }
}

// Swaps the text twice, each time while the panel is scaled to 0, so the change is not seen. The
// first text is set at 0.5 + 0.2 = 0.7 s, is fully open at 1.2 s and stays 1.8 s; the second
// follows at 3.0 + 0.7 = 3.7 s together with nextStep. Until then the step is a dropped one and
// touches are refused.
void TutorialController::panelTwoStage(int firstText, int nextStep) {
  if (!panel_) {
    tutorialActiveBlockMake();
    tutorialStringSet(getText(firstText));
    return;
  }
  // Ends an unfinished change so that two sequences never scale the panel at once. Callbacks still
  // pending in it, a step change included, are lost.
  panel_->stopAllActions();
  panel_->runAction(Sequence::create(
      CallFunc::create([this] { tutorialActiveBlockMake(); }), EaseBackIn::create(ScaleTo::create(0.5f, 0)),
      DelayTime::create(0.2f), CallFunc::create([this, firstText] { tutorialStringSet(getText(firstText)); }),
      EaseBackOut::create(ScaleTo::create(0.5f, 1)), DelayTime::create(1.8f),
      EaseBackIn::create(ScaleTo::create(0.5f, 0)), DelayTime::create(0.2f), CallFunc::create([this, nextStep] {
        tutorialStringSet(getText(TEXT_TUTORIAL_BLOW_UP_BOMBS));
        tutorialTypeSet(nextStep);
      }),
      EaseBackOut::create(ScaleTo::create(0.5f, 1))));
}

void TutorialController::panelOneStage(int text) {
  if (!panel_) {
    tutorialActiveBlockMake();
    tutorialStringSet(getText(text));
    return;
  }
  panel_->stopAllActions();
  panel_->runAction(Sequence::create(CallFunc::create([this] { tutorialActiveBlockMake(); }),
                                     EaseBackIn::create(ScaleTo::create(0.5f, 0)), DelayTime::create(0.2f),
                                     CallFunc::create([this, text] { tutorialStringSet(getText(text)); }),
                                     EaseBackOut::create(ScaleTo::create(0.5f, 1))));
}

// Ends the basic lesson with both exits timed together: the character waits 3 s, the panel's text
// change takes 0.5 + 0.2 + 0.5 + 1.8 = 3 s, and then both slide for 1.5 s. tutorialLeave is called
// at once, while tutorialFree follows when the character is gone, at 4.5 s.
void TutorialController::releaseStepOne() {
  host_.tutorialScoreDrawing(false);
  tintAllWhite();
  if (character_) {
    character_->stopAllActions();
    character_->runAction(Sequence::create(DelayTime::create(3.f),
                                           EaseBackInOut::create(MoveBy::create(1.5f, Vec2(-kSlide, 0))),
                                           CallFunc::create([this] { tutorialFree(); })));
  } else {
    // Without a character there is no sequence to carry this call, so it is made directly.
    tutorialFree();
  }
  if (panel_) {
    const std::string text = std::string(getText(TEXT_TUTORIAL_DONE_1)) + "\n\n" + getText(TEXT_TUTORIAL_DONE_2);
    panel_->stopAllActions();
    panel_->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.5f, 0)), DelayTime::create(0.2f),
                                       CallFunc::create([this, text] { tutorialStringSet(text); }),
                                       EaseBackOut::create(ScaleTo::create(0.5f, 1)), DelayTime::create(1.8f),
                                       EaseBackInOut::create(MoveBy::create(1.5f, Vec2(0, kSlide)))));
  }
  setMode(false);
  removeHand();
  host_.tutorialLeave(true);
}

// Leaves the step as it is, because touchBegan still needs it after the bonus-time lesson. The
// pieces slide out without a wait, and tutorialFree follows after 1.5 s.
void TutorialController::endByTouch() {
  const int step = tutorialStep();
  host_.tutorialScoreDrawing(false);
  tintAllWhite();
  if (character_) {
    character_->stopAllActions();
    character_->runAction(Sequence::create(EaseBackInOut::create(MoveBy::create(1.5f, Vec2(-kSlide, 0))),
                                           CallFunc::create([this] { tutorialFree(); })));
  } else {
    tutorialFree();
  }
  if (panel_) {
    panel_->stopAllActions();
    panel_->runAction(EaseBackInOut::create(MoveBy::create(1.5f, Vec2(0, kSlide))));
  }
  if (arrows_[0]) {
    arrows_[0]->setVisible(false);
    arrows_[1]->setVisible(false);
  }
  isMessageTimerRunning = false;
  setMode(false);
  // Takes away the blast that was frozen for an explained step.
  if (board_) board_->hideAllBlastSlots();
  host_.tutorialLeave(step != TUTORIAL_STEP_BONUS_TIME_MESSAGE && step != TUTORIAL_STEP_MULTIPLIER_MESSAGE);
}

// Sets only the step and its cells; the panel and the mode follow when setTutorialUi runs.
bool TutorialController::maybeStartMultiplierMessage(bool inPlay, bool inTutorialState) {
  if (inTutorialState || !inPlay) return false;
  if (persistedInt("multipeblocktutorial") != 0) return false;
  // Stored and flushed before anything is shown, so the message is not repeated if the app stops
  // while it is up. A call refused for the game state leaves the flag alone, and the message can
  // still come later.
  persistedSetInt("multipeblocktutorial", 1);
  persistedFlush();
  tutorialTypeSet(TUTORIAL_STEP_MULTIPLIER_MESSAGE);
  return true;
}

}  // namespace bz::tutorial
