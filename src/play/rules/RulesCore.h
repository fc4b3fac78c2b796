// The rule half of one game: the board, the run being dragged, the turn (explosions, bomb chains,
// refill), scoring with the multiplier level, and the end-of-game bomb sequence's rule steps.
// Timing goes through a RulesScheduler and everything to show or play through a RulesHost, so
// the core runs headless; the game scene adds the pictures and implements both seams.
//
// The board, the run and the counters are public fields, read by name like the game's other
// records. The settings and the flags that steer the game (tutorial step, the ending's phase,
// the refill flags) are read through const calls and changed only through the methods below, so
// the scene asks the rules to change them instead of writing them. Nothing here allocates after
// newGame().
#pragma once

#include <cstdint>
#include <vector>

#include "src/play/rules/BlockManager.h"
#include "src/play/rules/FinalePhase.h"
#include "src/play/rules/RulesHost.h"
#include "src/play/rules/ScoreStore.h"

namespace bz::rules {

// What the scene passes in for one game: settings and the items in play. The core never reads
// the persisted settings itself.
struct RulesConfig {
  int blockCount = 5;        // "blockcnt"; outside 1..5 counts as 5
  bool patternItem = false;  // start from one of the five start patterns
  bool doubleStart = false;  // multiplier level starts at 1 (x2)
  bool crossBomb = false;    // every earned bomb is a cross bomb
  bool autoBomb = false;     // a run of 5+ turns its last block into the bomb, going off at once
  // A tutorial game, or a one-time tutorial message, is active: touches ask the host which cells
  // they may start on and releases ask whether they may explode; recycled tutorial blocks take
  // the scripted kinds. newGame drops the items when it is set; afterwards the scene keeps it
  // current (off when the tutorial ends, on while a one-time message is up).
  bool tutorialMode = false;
  int playCount = 5;  // "playcnt": picks the tutorial board
};

class RulesCore {
 public:
  RulesCore(RulesHost& host, RulesScheduler& scheduler);
  RulesCore(const RulesCore&) = delete;
  RulesCore& operator=(const RulesCore&) = delete;

  // Starts a game: cell tables from the geometry globals, multiplier threshold and level, score
  // 0, counters, the start board. In tutorial mode the items are ignored.
  void newGame(const RulesConfig& config);

  // ---- settings and flow flags ----
  const RulesConfig& config() const { return config_; }
  // A one-time tutorial message turns the tutorial rules on for its time; the end of the
  // tutorial turns them off.
  void setTutorialMode(bool on) { config_.tutorialMode = on; }
  // Current tutorial step while config().tutorialMode; the scene and the tutorial move it.
  int tutorialStep() const { return tutorialStep_; }
  void setTutorialStep(int step) { tutorialStep_ = step; }

  // The ending, in order: startLastDash when the last dash begins, endLastDash when its runs are
  // used up, then lastMultiBoom and lastBoom move through the finale (they advance the phase
  // themselves), and endFinale as the scene stores the result. A phase never goes back.
  FinalePhase finalePhase() const { return finalePhase_; }
  void startLastDash() { advanceFinale(FinalePhase::LastDash); }
  // The last run is made: the finale begins and may take its first step.
  void endLastDash() {
    advanceFinale(FinalePhase::LastDashOver);
    isFinaleStep_ = true;
  }
  void endFinale() { advanceFinale(FinalePhase::Ended); }
  bool isLastDash() const { return finalePhase_ >= FinalePhase::LastDash; }
  // The end-of-game bomb sequence runs: bombs score by its rule.
  bool isFinale() const { return finalePhase_ >= FinalePhase::LastDashOver; }
  bool isLastBoomFinished() const { return finalePhase_ >= FinalePhase::LastBoomFinished; }
  // Set when a finale chain's refill ran (and by endLastDash); lastBoom clears it.
  bool isFinaleStep() const { return isFinaleStep_; }
  // A refill ran; a last-dash run clears it until its own refill.
  bool isRefillDone() const { return isRefillDone_; }
  // A chain has ended and its refill is scheduled.
  bool isRefillPending() const { return isRefillPending_; }

  // ---- the board ----
  BlockList blocks;

  // ---- the run being dragged ----
  BlockRun selectedList;
  int selectKind = kNoKind;
  BlockObject* lastSelectBlock = nullptr;  // keeps the previous run's end until the next touch
  BoardPoint prevTouchPoint;
  int melodyIndex = 0;

  // ---- turn counters ----
  int this_turn_boom_cnt = 0;
  int selected_cnt = 0;
  int special_block_index = -1;

  // ---- game counters ----
  int brokenCount = 0;        // blocks exploded since the last multiplier block was placed
  int multipleThreshold = 0;  // 40..69
  int multipleLevel = 0;      // m; every score is multiplied by m + 1
  // Runs exploded in this game (the scene copies it into the process-wide count for the score
  // request).
  int explodedRunCount() const { return explodedRunCount_; }

  // ---- scoring turn ----
  BlockRun scoreRun;
  bool isFirstSpecial = false;
  int specialRate = 0;
  int lastRunLength = 0;
  int runEndCell = -1;
  ScoreStore score;

  // ---- drag selection (board coordinates) ----
  // Finger down: clears an old run, hit-tests, and starts a run on a resting block the host
  // accepts (tutorial active cells). Returns whether the touch is claimed.
  bool touchBegan(BoardPoint p);
  // Finger moved: samples the path from prevTouchPoint at eight points and extends or cuts back
  // the run.
  void touchMoved(BoardPoint p);
  // Finger up: with 2 or more blocks the run is scored and exploded; the selection is cleared in
  // every case. Returns whether a run exploded.
  bool touchEnded();
  // The clock ran out with the finger still down: a run of 2 or more explodes as on release
  // (sound, score, auto bomb, explosion) but earns no run-length achievement and asks no tutorial
  // step. The selection is cleared in every case. Returns whether a run exploded.
  bool cutRunAtTimeOver();
  // Starts a run on `b` (draws the melody; plays its first note when `withSound`). A block that
  // refuses selection (its fall pause) starts nothing: false.
  bool startRun(BlockObject& b, bool withSound);
  void deSelectBlockAll();
  // The first bomb of the run in drag order, or nullptr.
  BlockObject* containSpecialBlock() const;

  // ---- the turn ----
  // Resolves a released run: explodes its blocks, queues its bombs or refills at once.
  void boomBlock(const BlockRun& run);
  // Explodes one block (once per turn).
  void boomParticleSet(BlockObject& b);
  // Sets one bomb off; chained bombs follow 0.2 s later, the refill 0.3 s after the last.
  void startSpecialBoom(BlockObject& bomb);
  // Refill after a chain.
  void boomEffectEnd();
  // The refill: recycles every exploded block into the top of its column, places the multiplier
  // block and the earned bomb. A recycled block of the run being dragged cuts the run back.
  void realBoom();
  // A task the scheduler hands back.
  void runTask(const RulesTask& task);

  // ---- scoring ----
  // Starts a scoring turn for the current selection and returns its run score.
  int scoreGet();
  int scoreCalc(int n) const;
  // Does the run score of the turn count (a run through a bomb is paid by the bomb).
  bool runScoreCounts(const BlockRun& run) const;
  int scoreSpecialBoomCalc(int k);
  int scoreLastSpecialBoomCalc(BlockObject& bomb, int k, int L);
  void backBlockMultipleScorePlus();
  // Adds a score (never negative, saturating) and shows its pop-up; 0 adds and shows nothing.
  void addScore(PopupKind kind, BoardPoint at, int value, int count);

  // ---- end of game ----
  // Pops the highest multiplier block (raising the level); nullptr, and on to the bombs' turn
  // (FinalePhase::LastBoom), when none is left. The popped block's label is not reported gone
  // (multiplierLabelChanged): the caller shows its pop.
  BlockObject* lastMultiBoom();
  // Sets off the highest bomb not yet set off, as a fresh scoring turn; false (and
  // isLastBoomFinished) when none is left. Clears isFinaleStep.
  bool lastBoom();

  // ---- frames ----
  // One frame of the falling motion.
  void blockUpdate(float dt) { BlockManager::blockUpdate(blocks, dt, &host_); }
  // Every block held out of sight above its cell with no fall under way (the bonus-time lesson
  // shows the empty board), so the fall starts afresh when the frames move the blocks again,
  // however long the hold lasted.
  void holdBoardAboveCells();
  bool blockIsAllStop() const { return BlockManager::blockIsAllStop(blocks); }

  int slotOf(const BlockObject& b) const { return static_cast<int>(&b - blocks.data()); }

 private:
  void advanceFinale(FinalePhase phase) {
    if (finalePhase_ < phase) finalePhase_ = phase;
  }
  bool releaseRun(bool fingerUp);
  void beginScoringTurn(const BlockRun& run);
  bool inScoreRun(const BlockObject& b) const { return inScoreRun_[slotOf(b)] != 0; }
  bool frozenBlast(int type) const;
  int recycledKind(const BlockObject& b, int newCell) const;
  void scoreBomb(BlockObject& bomb, int k);
  // A block of the run being dragged was exploded by a chain and recycled: it is a new block now,
  // so the run is cut back to the block before it. Returns whether the run changed.
  bool cutRunBefore(BlockObject& b);

  RulesConfig config_;
  int tutorialStep_ = 0;
  FinalePhase finalePhase_ = FinalePhase::None;
  bool isFinaleStep_ = false;
  bool isRefillDone_ = false;
  bool isRefillPending_ = false;
  int explodedRunCount_ = 0;

  RulesHost& host_;
  RulesScheduler& scheduler_;
  std::vector<uint8_t> inScoreRun_;  // by slot
  BlockObject* candidates_[BLOCK_MAX_CNT] = {};
};

}  // namespace bz::rules
