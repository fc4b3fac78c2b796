/*
 * Plays turns by searching the resting blocks for a long run, feeding its cell centres to the core
 * as touches, and stepping frames until the board is quiet. The search reads only a snapshot of
 * kinds by cell, so it never disturbs the core. Bombs and the refill run as scheduled tasks, which
 * is why a turn's score is known only after settle.
 */
#include "src/play/rules/RulesBot.h"

namespace bz::rules {

namespace {

struct Search {
  const int* kinds;  // by cell; 0 = not usable
  int budget;
  int path[BLOCK_MAX_CNT];
  bool used[BLOCK_MAX_CNT];
  int best[BLOCK_MAX_CNT];
  int bestLen;

  void dfs(int cell, int len) {
    path[len - 1] = cell;
    // Only a strictly longer path replaces the best, so among equal runs the first one in visit
    // order wins and the result is repeatable.
    if (len > bestLen) {
      bestLen = len;
      for (int i = 0; i < len; ++i) best[i] = path[i];
    }
    if (--budget <= 0 || bestLen == BLOCK_TOTAL_CNT) return;
    const int w = BLOCK_WIDTH_CNT;
    // right, up-right, up, up-left, left, down-left, down, down-right
    const int around[8] = {cell + 1, cell + w + 1, cell + w, cell + w - 1,
                           cell - 1, cell - w - 1, cell - w, cell - w + 1};
    for (int n : around) {
      // The range test does not catch a step over the side edge: from cell 5 of a 6-wide board,
      // cell + 1 is 6, in the next row. That is left to isCanMove.
      if (n < 0 || n >= BLOCK_TOTAL_CNT || used[n] || kinds[n] != kinds[cell]) continue;
      if (!BlockManager::isCanMove(cell, n)) continue;
      used[n] = true;
      dfs(n, len + 1);
      used[n] = false;
      if (budget <= 0 || bestLen == BLOCK_TOTAL_CNT) return;
    }
  }
};

}  // namespace

RulesBot::RulesBot(RulesCore& core, ManualScheduler& scheduler, float frameSeconds, float landingSeconds)
    : core_(core), scheduler_(scheduler), dt_(frameSeconds), landingSeconds_(landingSeconds) {}

int RulesBot::findLongestRun(int* cellsOut) const {
  int kinds[BLOCK_MAX_CNT];
  for (int c = 0; c < BLOCK_TOTAL_CNT; ++c) kinds[c] = 0;
  for (const BlockObject& b : core_.blocks) {
    if (!b.isMoveAndAni() && !b.holdFrame) kinds[b.cellIndex] = b.kind;
  }
  Search s{};
  s.kinds = kinds;
  // One budget serves all start cells together; when it runs out, the longest run found so far is
  // the answer.
  s.budget = searchBudget;
  s.bestLen = 0;
  for (int c = 0; c < BLOCK_TOTAL_CNT && s.budget > 0; ++c) {
    if (kinds[c] == 0) continue;
    s.used[c] = true;
    s.dfs(c, 1);
    s.used[c] = false;
  }
  if (s.bestLen < 2) return 0;
  for (int i = 0; i < s.bestLen; ++i) cellsOut[i] = s.best[i];
  return s.bestLen;
}

bool RulesBot::playRun(const int* cells, int n) {
  if (n < 1 || !core_.touchBegan(BlockManager::getBlockPos(cells[0]))) return false;
  for (int i = 1; i < n; ++i) core_.touchMoved(BlockManager::getBlockPos(cells[i]));
  bool same = static_cast<int>(core_.selectedList.size()) == n;
  // The core picks blocks by its own rules along the drag, so the order is compared cell by cell
  // before anything is released.
  for (int i = 0; same && i < n; ++i) same = core_.selectedList[static_cast<std::size_t>(i)]->cellIndex == cells[i];
  if (!same) {
    core_.deSelectBlockAll();
    return false;
  }
  return core_.touchEnded();
}

void RulesBot::frame() {
  scheduler_.advance(dt_);
  core_.blockUpdate(dt_);
  for (std::size_t s = 0; s < core_.blocks.size(); ++s) {
    // Landing times are kept by slot, not by cell, and restart from zero whenever the block is
    // seen not landing.
    BlockObject& b = core_.blocks[s];
    if (!b.isLanding) {
      landingTime_[s] = 0.f;
      continue;
    }
    landingTime_[s] += dt_;
    if (landingTime_[s] >= landingSeconds_) {
      landingTime_[s] = 0.f;
      b.landingFinished();
    }
  }
}

int RulesBot::settle(int maxFrames) {
  int frames = 0;
  while (frames < maxFrames && (scheduler_.pending() > 0 || core_.isRefillPending() || !core_.blockIsAllStop())) {
    frame();
    ++frames;
  }
  return frames;
}

BotTurn RulesBot::playTurn() {
  BotTurn turn;
  int cells[BLOCK_MAX_CNT];
  turn.runLength = findLongestRun(cells);
  if (turn.runLength == 0) return turn;
  // Read before the release, because the run's own points are added during playRun.
  const int before = core_.score.realMyScoreGet();
  turn.exploded = playRun(cells, turn.runLength);
  turn.frames = settle();
  turn.scoreGained = core_.score.realMyScoreGet() - before;
  return turn;
}

}  // namespace bz::rules
