/*
 * Runs a game's turns, from the dragged run through explosions, bomb chains and the refill to the
 * scoring and the closing bomb sequence. A released run marks its blocks as exploded; without a
 * bomb the refill follows at once, otherwise scheduled tasks set off the bombs and the branches of
 * the chain that end schedule the refill. Exploded blocks keep their slot and are reused at the
 * top of their column, so pointers and slot numbers outlive a refill while recycleCount tells the
 * old use from the new. The scoring state must be started before the first bomb of a turn is
 * scored.
 */
#include "src/play/rules/RulesCore.h"

#include <cstdlib>

#include "src/play/rules/AchievementType.h"
#include "src/play/rules/Scoring.h"
#include "src/play/rules/TutorialStep.h"

namespace bz::rules {

namespace {

constexpr float kChainDelay = 0.2f;        // a chained bomb goes off this long after the one that caught it
constexpr float kRefillDelay = 0.3f;       // the refill follows the chain's last bomb after this long
constexpr float kCrossSweepSpeed = 900.f;  // points per second of a cross blast's sweep
constexpr float kPopupRaise = 40.f;        // a bomb pop-up in the run's end cell sits this much higher

// Gives 40 to 69 broken blocks; a new value is drawn at each game start and each time the count is
// reached.
int drawMultipleThreshold() { return 40 + static_cast<int>(lrand48() % 30); }

int explosionSound(int n) { return n < 5 ? RulesSound::ExpMini : n <= 7 ? RulesSound::ExpMedium : RulesSound::ExpMax; }

int bombSound(int type) {
  return type == SPECIAL_SQUARE  ? RulesSound::ExpSquare
         : type == SPECIAL_CROSS ? RulesSound::ExpCross
                                 : RulesSound::ExpSameColor;
}

BoardPoint raised(BoardPoint p, float dy) { return {p.x, p.y + dy}; }

}  // namespace

RulesCore::RulesCore(RulesHost& host, RulesScheduler& scheduler) : host_(host), scheduler_(scheduler) {}

void RulesCore::newGame(const RulesConfig& cfg) {
  // The shop writes the geometry globals right before the game; the cell tables must match them.
  syncBoardGeometry();
  // The items are switched off in the stored copy before anything reads it, so a tutorial game
  // starts at multiplier level 0 even when cfg asks for a double start.
  config_ = cfg;
  if (config_.tutorialMode) {
    config_.patternItem = config_.doubleStart = config_.crossBomb = config_.autoBomb = false;
  }
  tutorialStep_ = 0;
  finalePhase_ = FinalePhase::None;
  isFinaleStep_ = isRefillDone_ = isRefillPending_ = false;

  multipleLevel = config_.doubleStart ? 1 : 0;
  brokenCount = 0;
  multipleThreshold = drawMultipleThreshold();
  explodedRunCount_ = 0;

  this_turn_boom_cnt = 0;
  selected_cnt = 0;
  special_block_index = -1;
  isFirstSpecial = false;
  specialRate = 0;
  lastRunLength = 0;
  runEndCell = -1;
  score.newGameKey();

  const auto total = static_cast<size_t>(BLOCK_TOTAL_CNT);
  selectedList.clear();
  selectedList.reserve(total);
  scoreRun.clear();
  scoreRun.reserve(total);
  // One flag per slot, so asking whether a block is in the scored run needs no search of scoreRun.
  inScoreRun_.assign(total, 0);
  selectKind = kNoKind;
  lastSelectBlock = nullptr;
  prevTouchPoint = {};
  melodyIndex = 0;

  blocks.clear();  // initBlocks reserves one board's room, so pointers into it stay valid
  StartBoardOptions start;
  start.tutorialMode = config_.tutorialMode;
  start.playCount = config_.playCount;
  start.patternItem = config_.patternItem;
  start.blockCount = config_.blockCount;
  BlockManager::initBlocks(blocks, start, &host_);
}

// ---------------------------------------------------------------- drag selection

bool RulesCore::touchBegan(BoardPoint p) {
  if (!selectedList.empty()) deSelectBlockAll();
  prevTouchPoint = p;
  BlockObject* b = BlockManager::getBlock(blocks, p);
  if (!b || b->isMove()) return false;
  if (config_.tutorialMode && !host_.acceptsTouchCell(b->cellIndex)) return false;
  return startRun(*b, true);
}

bool RulesCore::startRun(BlockObject& b, bool withSound) {
  // A block holding its fall pause refuses selection; a refused block never enters the run.
  if (!b.selectBlock()) return false;
  selectKind = b.kind;
  // Drawn once per run and kept until the next one starts, so the notes of a run share one index
  // while their position grows with its length.
  melodyIndex = static_cast<int>(lrand48() % 10);
  if (withSound) {
    host_.playRulesSound(RulesSound::blockNote(BlockManager::blockPlaySound(melodyIndex, 0)));
  }
  host_.blockSelected(b);
  selectedList.push_back(&b);
  lastSelectBlock = &b;
  host_.runChanged();
  return true;
}

void RulesCore::touchMoved(BoardPoint p) {
  const BoardPoint from = prevTouchPoint;
  // The segment is sampled at 0/8 to 7/8 of its length so that a fast drag does not jump over
  // blocks. The end point itself is left out because the next move begins there: going from x 0 to
  // 80 samples 0, 10 and so on up to 70.
  for (int i = 0; i < 8; ++i) {
    const float f = static_cast<float>(i) / 8.f;
    const BoardPoint sample{from.x + (p.x - from.x) * f, from.y + (p.y - from.y) * f};
    const int n = BlockManager::getBlockList(blocks, sample, candidates_);
    if (n == 0) continue;
    if (!lastSelectBlock) {
      for (int c = 0; c < n; ++c) {
        if (startRun(*candidates_[c], false)) return;
      }
      continue;
    }
    for (int c = 0; c < n; ++c) {
      BlockObject& cand = *candidates_[c];
      const BlockObject& last = *lastSelectBlock;
      if (cand.cellIndex == last.cellIndex || cand.kind != last.kind ||
          !BlockManager::isCanMove(last.cellIndex, cand.cellIndex)) {
        continue;
      }
      // A selected candidate is in the run already; any other joins only if it takes the
      // selection (a block in its fall pause refuses), so the run never lists a block twice or
      // holds one that refused.
      const bool inRun = cand.isSelected;
      if (!inRun && !cand.selectBlock()) continue;
      // The list has not grown yet, so the second block of a run plays position 1, after the 0
      // that startRun played.
      host_.playRulesSound(
          RulesSound::blockNote(BlockManager::blockPlaySound(melodyIndex, static_cast<int>(selectedList.size()))));
      // Called for a candidate already in the run as well, before anything is appended; such a
      // block is not pushed a second time but still becomes the last one.
      BlockManager::checkSelectedArray(selectedList, cand.cellIndex, &host_);
      if (!inRun) {
        host_.blockSelected(cand);
        selectedList.push_back(&cand);
      }
      lastSelectBlock = &cand;
      host_.runChanged();
      // One block per sample: the next one has to neighbour the new last block, which the
      // following sample checks.
      break;
    }
  }
  prevTouchPoint = p;
}

bool RulesCore::touchEnded() { return releaseRun(true); }

bool RulesCore::cutRunAtTimeOver() { return releaseRun(false); }

bool RulesCore::releaseRun(bool fingerUp) {
  const int n = static_cast<int>(selectedList.size());
  bool exploded = false;
  if (n >= 2) {
    ++explodedRunCount_;
    const int achievement = fingerUp ? runLengthAchievement(n) : -1;
    if (achievement >= 0) host_.grantAchievement(achievement);
    if (fingerUp && config_.tutorialMode && !host_.tutorialAllowsRelease(n)) {
      deSelectBlockAll();
      return false;
    }
    host_.playRulesSound(explosionSound(n));
    BlockObject& last = *selectedList.back();
    runEndCell = last.cellIndex;
    const bool counts = runScoreCounts(selectedList);
    // Called even when the run itself earns nothing, because scoreGet also starts the scoring
    // turn: it records the run and arms the first-bomb rule that the bombs' scores depend on.
    const int runPoints = scoreGet();
    if (counts) addScore(PopupKind::Run, last.picturePoint(), runPoints, n);
    if (config_.autoBomb && n >= 5) {
      // The bomb is made before boomBlock looks through the run, so it goes off in this same turn.
      // A run of 6 gives code 2, a cross; with crossBomb set, every length from 5 up gives a
      // cross.
      last.setSpecial(config_.crossBomb ? SPECIAL_CODE_CROSS : bombCodeForRun(n));
      host_.bombMade(last);
    }
    if (isLastDash()) {
      // Both are set before boomBlock, since a run without a bomb refills inside that call and
      // realBoom sets isRefillDone_ to true there.
      lastRunLength = n;
      isRefillDone_ = false;
    }
    boomBlock(selectedList);
    exploded = true;
  }
  deSelectBlockAll();
  return exploded;
}

void RulesCore::deSelectBlockAll() {
  // Goes by the blocks' own flags rather than the list, so a selected block that is missing from
  // the list is released too.
  for (BlockObject& b : blocks) {
    if (!b.isSelected) continue;
    b.deSelectBlock();
    host_.blockDeselected(b);
  }
  selectedList.clear();
  host_.runChanged();
}

BlockObject* RulesCore::containSpecialBlock() const {
  for (BlockObject* b : selectedList) {
    if (b->isSpecial) return b;
  }
  return nullptr;
}

// ---------------------------------------------------------------- the turn

void RulesCore::boomBlock(const BlockRun& run) {
  // Cleared before the loop, because boomParticleSet counts the turn's broken blocks into it and
  // realBoom later draws the multiplier's place from that count.
  this_turn_boom_cnt = 0;
  special_block_index = -1;
  selected_cnt = static_cast<int>(run.size());
  BlockObject* bombs[BLOCK_MAX_CNT];
  int bombCount = 0;
  for (size_t i = 0; i < run.size(); ++i) {
    BlockObject& b = *run[i];
    // From 5 blocks up, the run's last cell marks the column in which the refill drops a new bomb.
    if (run.size() > 4 && i + 1 == run.size()) special_block_index = b.cellIndex;
    host_.backCellColour(b.cellIndex);
    boomParticleSet(b);
    if (b.isSpecial && !b.isTriggered) {
      // Marked while still waiting, so that when a run holds two bombs the blast of the first does
      // not queue the second again.
      b.isTriggered = true;
      bombs[bombCount++] = &b;
    }
  }
  if (bombCount == 0) {
    // run may be selectedList itself, which the refill shortens through cutRunBefore; it must not
    // be read after this call.
    realBoom();
    return;
  }
  for (int i = 0; i < bombCount; ++i) {
    RulesTask task;
    task.kind = RulesTaskKind::SpecialBoom;
    task.slot = static_cast<int16_t>(slotOf(*bombs[i]));
    // Lets runTask drop the task if the slot has been recycled by the time it comes due.
    task.generation = bombs[i]->recycleCount;
    scheduler_.schedule(0.f, task);
  }
}

void RulesCore::boomParticleSet(BlockObject& b) {
  // Overlapping blasts reach the same block more than once; it is reported and counted the first
  // time only.
  if (b.isBoomed) return;
  b.isBoomed = true;
  host_.blockExploded(b);
  if (b.isMultiple) {
    host_.playRulesSound(RulesSound::Multi);
    // Cleared before the level goes up, because backBlockMultipleScorePlus writes a new label on
    // every block that still has the flag.
    b.isMultiple = false;
    b.multipleLabel = 0;
    host_.multiplierLabelChanged(b, 0);
    backBlockMultipleScorePlus();
  }
  ++brokenCount;
  ++this_turn_boom_cnt;
}

bool RulesCore::frozenBlast(int type) const {
  if (!config_.tutorialMode) return false;
  return (type == SPECIAL_SQUARE && tutorialStep_ == TUTORIAL_STEP_SQUARE_EXPLAINED) ||
         (type == SPECIAL_CROSS && tutorialStep_ == TUTORIAL_STEP_CROSS_EXPLAINED) ||
         (type == SPECIAL_COLOR && tutorialStep_ == TUTORIAL_STEP_COLOR_EXPLAINED);
}

// Explodes the bomb and what its blast reaches, queues the bombs it catches, and scores last.
// Multiplier blocks hit on the way have raised the level by then, so the bomb's own score already
// profits from them.
void RulesCore::startSpecialBoom(BlockObject& bomb) {
  isRefillPending_ = false;
  const int type = bomb.specialType;
  const bool frozen = frozenBlast(type);
  host_.backCellColour(bomb.cellIndex);
  boomParticleSet(bomb);
  bomb.isTriggered = true;
  host_.bombSetOff(bomb);

  // k counts the blocks this bomb adds to the turn. Members of the scored run are left out because
  // the first bomb adds the run's length itself: a run of 4 with a bomb that reaches 5 plain
  // blocks outside it has k = 5 and scores for 9.
  int k = inScoreRun(bomb) ? 0 : 1;
  host_.playRulesSound(bombSound(type));
  BlockObject* chain[BLOCK_MAX_CNT];
  int chainCount = 0;
  const int bombColumn = cellColumn(bomb.cellIndex);
  const int bombRow = cellRow(bomb.cellIndex);
  const float sweepPerCell = BLOCK_WIDTH_LEN / kCrossSweepSpeed;
  for (BlockObject& r : blocks) {
    if (&r == &bomb || !BlockManager::isBoomBlock(type, bomb, r)) continue;
    const bool rIsColourBomb = r.isSpecial && r.specialType == SPECIAL_COLOR;
    // A caught bomb is neither exploded nor counted here; it counts itself when its own task runs.
    // A colour bomb caught by a colour bomb is the exception: it is destroyed on the spot and pays
    // a bonus instead of chaining.
    if (r.isSpecial && !r.isTriggered && !(type == SPECIAL_COLOR && rIsColourBomb)) {
      r.isTriggered = true;
      chain[chainCount++] = &r;
      continue;
    }
    if (!inScoreRun(r) && !r.isTriggered) {
      // The mark keeps a block that two blasts of the turn reach from being counted by both.
      r.isTriggered = true;
      ++k;
    }
    if (type == SPECIAL_COLOR && rIsColourBomb) {
      addScore(PopupKind::ColourBonus, r.picturePoint(), colourOnColourBonus(multipleLevel), 1);
    }
    host_.backCellColour(r.cellIndex);
    boomParticleSet(r);
    float delay = 0.f;
    if (type == SPECIAL_CROSS) {
      // Same row or column: the distance is whole cells.
      const int cells = std::abs(cellColumn(r.cellIndex) - bombColumn) + std::abs(cellRow(r.cellIndex) - bombRow);
      // Delays only the effect; the block has already exploded for the rules. With a 53-point
      // pitch, a block 3 cells away shows its effect after about 0.18 s.
      delay = static_cast<float>(cells) * sweepPerCell;
    }
    host_.blastEffect(r.cellIndex, type, delay, frozen);
  }

  if (chainCount > 0) {
    host_.grantAchievement(ACHIEVE_CHAIN_BOMB);
    for (int i = 0; i < chainCount; ++i) {
      // In the finale this flag makes a bomb score as the start of a chain; a caught bomb has to
      // score as a follower.
      chain[i]->isLastChain = false;
      RulesTask task;
      task.kind = RulesTaskKind::SpecialBoom;
      task.slot = static_cast<int16_t>(slotOf(*chain[i]));
      task.generation = chain[i]->recycleCount;
      scheduler_.schedule(kChainDelay, task);
    }
  } else {
    // This branch of the chain ends here. Several branches can each schedule an ending; the first
    // refill recycles what has exploded so far, and a later one with nothing to recycle returns
    // early from realBoom.
    isRefillPending_ = true;
    RulesTask task;
    task.kind = RulesTaskKind::BoomEffectEnd;
    scheduler_.schedule(kRefillDelay, task);
  }
  scoreBomb(bomb, k);
}

void RulesCore::scoreBomb(BlockObject& bomb, int k) {
  const bool inEndCell = bomb.cellIndex == runEndCell;
  const BoardPoint bombAt = raised(bomb.picturePoint(), inEndCell ? kPopupRaise : 0.f);
  if (isFinale()) {
    // Copied first, because the score call resets lastRunLength and the pop-up still needs the
    // length.
    const int L = lastRunLength;
    const int value = scoreLastSpecialBoomCalc(bomb, k, L);
    addScore(PopupKind::Bomb, bombAt, value, k + L);
    return;
  }
  // Read before scoreSpecialBoomCalc, which clears the flag. The first bomb's score includes the
  // run, so its pop-up appears at the run's last block.
  const bool first = isFirstSpecial;
  const int value = scoreSpecialBoomCalc(k);
  if (first) {
    const int t = k + static_cast<int>(scoreRun.size());
    const BoardPoint at = scoreRun.empty() ? bombAt : scoreRun.back()->picturePoint();
    addScore(PopupKind::Bomb, at, value, t);
  } else {
    addScore(PopupKind::Bomb, bombAt, value, k);
  }
}

void RulesCore::boomEffectEnd() {
  realBoom();
  // lastBoom clears this flag when it sets off a bomb, so it shows that a refill has followed
  // since.
  if (isFinale()) isFinaleStep_ = true;
  isRefillPending_ = false;
}

int RulesCore::recycledKind(const BlockObject& b, int newCell) const {
  // Only blocks made for a tutorial board follow the script, and only at the step that expects the
  // new bomb; the rest get a random kind.
  if (config_.tutorialMode && b.isTutorialBlock) {
    const int w = BLOCK_WIDTH_CNT;
    const int top = (BLOCK_HEIGHT_CNT - 1) * w;
    const int sbi = special_block_index;
    const bool inBombColumn = sbi > 0 && cellColumn(newCell) == cellColumn(sbi);
    if (config_.playCount == 1 && tutorialStep_ == TUTORIAL_STEP_SQUARE_DROPPED) {
      if (sbi < 1) return 5;
      // On a 6 x 6 board top is 30, so a bomb column of 2 gives kind 1 to the block entering cell
      // 32 and kind 5 to the others.
      if (cellColumn(sbi) == 2 && newCell == top + 2) return 1;
      if (cellColumn(sbi) == 3 && newCell == top + 3) return 4;
      return 5;
    }
    if (config_.playCount == 2 && tutorialStep_ == TUTORIAL_STEP_CROSS_DROPPED) return inBombColumn ? 1 : 5;
    if (config_.playCount == 3 && tutorialStep_ == TUTORIAL_STEP_COLOR_DROPPED) return inBombColumn ? 4 : 5;
  }
  return BlockManager::blockTypeRandomGet(config_.blockCount);
}

void RulesCore::realBoom() {
  isRefillDone_ = true;
  int pick = -1;
  if (brokenCount >= multipleThreshold) {
    // The count restarts even if no block can be picked or the last dash keeps the multiplier from
    // appearing.
    brokenCount = 0;
    multipleThreshold = drawMultipleThreshold();
    // No exploded block this turn means nothing to pick from.
    if (this_turn_boom_cnt > 0) pick = static_cast<int>(lrand48() % this_turn_boom_cnt);
  }

  bool anyExploded = false;
  for (const BlockObject& b : blocks) anyExploded = anyExploded || b.isBoomed;
  if (!anyExploded) {
    // A later branch of a chain: an earlier refill recycled everything already, and the board is
    // the one that refill checked for a move.
    host_.refilled(false);
    return;
  }

  const int w = BLOCK_WIDTH_CNT;
  const int h = BLOCK_HEIGHT_CNT;
  const float pitch = BLOCK_WIDTH_LEN;
  // Which slot holds each cell, kept current while the columns shift.
  int at[BLOCK_MAX_CNT];
  for (int c = 0; c < BLOCK_TOTAL_CNT; ++c) at[c] = -1;
  for (size_t s = 0; s < blocks.size(); ++s) {
    const int c = blocks[s].cellIndex;
    if (c >= 0 && c < BLOCK_TOTAL_CNT) at[c] = static_cast<int>(s);
  }

  int recycled = 0;
  bool runCut = false;
  bool bombPlaced = false;
  bool multiplierPlaced = false;
  for (int r = 0; r < h; ++r) {
    for (int k = 0; k < w; ++k) {
      const int cell = r * w + k;
      // A loop, not a single test, because the block that drops into this cell may have exploded
      // as well. Rows go from bottom to top, so the cells below are already settled when a row is
      // handled.
      while (at[cell] >= 0 && blocks[static_cast<size_t>(at[cell])].isBoomed) {
        const int slot = at[cell];
        BlockObject& b = blocks[static_cast<size_t>(slot)];
        // Used as it is when the exploded block sits in the top row and nothing lies above it.
        float topY = b.pictureY;
        for (int l = r + 1; l < h; ++l) {
          const int s = at[l * w + k];
          at[(l - 1) * w + k] = s;
          if (s < 0) continue;
          BlockObject& above = blocks[static_cast<size_t>(s)];
          // The cell changes at once while the picture stays behind and falls after it.
          above.cellIndex -= w;
          above.setBoom();
          if (l == h - 1) topY = above.pictureY;
        }
        const int top = (h - 1) * w + k;
        at[top] = slot;
        // Asked for while special_block_index is still set, since the tutorial kinds depend on the
        // bomb's column.
        const int kind = recycledKind(b, top);
        b.cellIndex = top;
        // Must come before setBoom, setSpecial and multipleBlockGen: it clears the hold, bomb and
        // multiplier flags that they set.
        b.setBlockType(kind);
        ++b.recycleCount;
        // Stacks the newcomer one pitch above the column's highest picture. Two blocks recycled in
        // one resting column thus start 53 and 106 points above the old top picture and fall in
        // one line.
        b.pictureY = topY + pitch;
        b.setBoom();
        host_.blockRecycled(b);
        // The call stands on the left so that it runs for every recycled block, even after an
        // earlier one has cut the run.
        runCut = cutRunBefore(b) || runCut;

        if (recycled == pick && !isLastDash()) {
          // At level 0 the label is x2, the same level + 2 that backBlockMultipleScorePlus writes.
          b.multipleBlockGen(multipleLevel + 2);
          host_.multiplierLabelChanged(b, b.multipleLabel);
          multiplierPlaced = true;
        }
        if (special_block_index >= 0 && cellColumn(top) == cellColumn(special_block_index)) {
          if (!config_.autoBomb) {
            // The first block recycled into the marked column becomes the bomb: a run of 7 gives
            // code 3, a colour bomb. With autoBomb the run's last block was the bomb already, so
            // only the mark is cleared.
            b.setSpecial(config_.crossBomb ? SPECIAL_CODE_CROSS : bombCodeForRun(selected_cnt));
            host_.bombMade(b);
            bombPlaced = true;
          }
          special_block_index = -1;
        }
        // Ends the loop above: a recycled block that kept this flag would be recycled again
        // without end once it came down to the cell.
        b.isBoomed = false;
        ++recycled;
      }
    }
  }
  if (bombPlaced) host_.bombsRaised();
  if (runCut) host_.runChanged();
  // Comes after all columns are filled, so the check sees the final kinds and bombs.
  BlockManager::noBlockAllBoomCheck(blocks, &host_);
  host_.refilled(multiplierPlaced);
}

bool RulesCore::cutRunBefore(BlockObject& b) {
  if (!b.isSelected) return false;
  size_t i = 0;
  while (i < selectedList.size() && selectedList[i] != &b) ++i;
  b.deSelectBlock();
  host_.blockDeselected(b);
  // The run is a chain of neighbours, so what follows the lost block goes with it: in a run A, B,
  // C, D, losing B leaves only A.
  while (selectedList.size() > i) {
    BlockObject* gone = selectedList.back();
    selectedList.pop_back();
    if (gone == &b) continue;
    gone->deSelectBlock();
    host_.blockDeselected(*gone);
  }
  // With nothing left, the finger's next move starts a fresh run where it is.
  lastSelectBlock = selectedList.empty() ? nullptr : selectedList.back();
  return true;
}

void RulesCore::runTask(const RulesTask& task) {
  switch (task.kind) {
    case RulesTaskKind::SpecialBoom: {
      if (task.slot < 0 || static_cast<size_t>(task.slot) >= blocks.size()) return;
      BlockObject& bomb = blocks[static_cast<size_t>(task.slot)];
      // A queued bomb that another blast exploded can be recycled by an earlier branch's refill
      // before its turn comes; it no longer exists as that bomb.
      if (bomb.recycleCount != task.generation || !bomb.isSpecial) return;
      startSpecialBoom(bomb);
      return;
    }
    case RulesTaskKind::BoomEffectEnd:
      boomEffectEnd();
      return;
  }
}

// ---------------------------------------------------------------- scoring

void RulesCore::beginScoringTurn(const BlockRun& run) {
  // The old run's flags are cleared through the old list, so this has to precede the assignment
  // that replaces it.
  for (BlockObject* b : scoreRun) inScoreRun_[static_cast<size_t>(slotOf(*b))] = 0;
  scoreRun.assign(run.begin(), run.end());
  for (BlockObject* b : scoreRun) inScoreRun_[static_cast<size_t>(slotOf(*b))] = 1;
  isFirstSpecial = true;
  specialRate = 0;
}

int RulesCore::scoreGet() {
  beginScoringTurn(selectedList);
  return scoreCalc(static_cast<int>(selectedList.size()));
}

int RulesCore::scoreCalc(int n) const { return runScore(n, multipleLevel); }

bool RulesCore::runScoreCounts(const BlockRun& run) const {
  // Under autoBomb a run of 5 or more always ends in a bomb, whose score covers the run; paying
  // the run here too would count it twice.
  if (config_.autoBomb) return run.size() <= 4;
  for (const BlockObject* b : run) {
    if (b->isSpecial) return false;
  }
  return true;
}

int RulesCore::scoreSpecialBoomCalc(int k) {
  if (isFirstSpecial) {
    const int t = k + static_cast<int>(scoreRun.size());
    // The rate is fixed by the first bomb, run included, and reused for later bombs of the turn,
    // which count only their own k.
    specialRate = specialRateFor(t);
    isFirstSpecial = false;
    return bombScore(t, specialRate, multipleLevel);
  }
  return bombScore(k, specialRate, multipleLevel);
}

int RulesCore::scoreLastSpecialBoomCalc(BlockObject& bomb, int k, int L) {
  int value;
  if (isFirstSpecial || bomb.isLastChain) {
    bomb.isLastChain = true;
    isFirstSpecial = false;
    const int t = k + L;
    specialRate = specialRateFor(t);
    value = bombScore(t, specialRate, multipleLevel);
  } else {
    value = bombScore(k, specialRate, multipleLevel);
  }
  // Spent by the first finale bomb that scores, so the dash's length is not added again for later
  // ones.
  lastRunLength = 0;
  return value;
}

void RulesCore::backBlockMultipleScorePlus() {
  // Raised before relabelling: going from level 0 to 1 turns the remaining x2 labels into x3.
  ++multipleLevel;
  host_.multiplierLevelChanged(multipleLevel);
  for (BlockObject& b : blocks) {
    if (!b.isMultiple) continue;
    b.multipleLabel = multipleLevel + 2;
    host_.multiplierLabelChanged(b, b.multipleLabel);
  }
}

void RulesCore::addScore(PopupKind kind, BoardPoint at, int value, int count) {
  // A value of zero or less changes no score and shows no pop-up; the sum goes through
  // addScoreSaturated.
  if (value <= 0) return;
  score.realMyScoreSet(addScoreSaturated(score.realMyScoreGet(), value));
  host_.scorePopup(kind, at, value, count);
}

// ---------------------------------------------------------------- frames

void RulesCore::holdBoardAboveCells() {
  BlockManager::blockUp(blocks);
  for (BlockObject& b : blocks) {
    // With a zero step and no hold, a picture above its cell starts to fall at the next update,
    // without the pause and the small rise that setBoom gives.
    b.fallStep = 0;
    b.fallTime = 0;
  }
}

// ---------------------------------------------------------------- end of game

BlockObject* RulesCore::lastMultiBoom() {
  // Each call pops at most one block and returns it; the call that finds none moves the ending on
  // to the bombs and returns null.
  advanceFinale(FinalePhase::MultipleBoom);
  for (int cell = BLOCK_TOTAL_CNT - 1; cell >= 0; --cell) {
    BlockObject* b = BlockManager::getBlockWithBlockNum(blocks, cell);
    if (!b || !b->isMultiple) continue;
    host_.playRulesSound(RulesSound::Multi);
    // No label-gone call for this block: the caller shows the pop (the label floats away), which
    // a removal first would cut short.
    b->isMultiple = false;
    b->multipleLabel = 0;
    backBlockMultipleScorePlus();
    return b;
  }
  advanceFinale(FinalePhase::LastBoom);
  return nullptr;
}

bool RulesCore::lastBoom() {
  advanceFinale(FinalePhase::LastBoom);
  // Cleared before the bomb goes off, so that only a refill after this point can raise it.
  isFinaleStep_ = false;
  for (int cell = BLOCK_TOTAL_CNT - 1; cell >= 0; --cell) {
    BlockObject* b = BlockManager::getBlockWithBlockNum(blocks, cell);
    if (!b || !b->isSpecial || b->isTriggered) continue;
    b->isTriggered = true;
    // Makes the bomb score as the start of its own chain, with a rate of its own.
    b->isLastChain = true;
    // A bomb the finale sets off by itself is a turn of its own: a last-dash run that went
    // through no bomb left its length behind, and it must not count here.
    lastRunLength = 0;
    // With an empty run the bomb counts itself, so one that reaches 8 plain blocks has k = 9.
    beginScoringTurn(BlockRun{});
    startSpecialBoom(*b);
    return true;
  }
  advanceFinale(FinalePhase::LastBoomFinished);
  return false;
}

}  // namespace bz::rules
