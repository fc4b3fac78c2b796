// Benchmarks of the rules core: the worst turn we can lay (a colour bomb chaining into cross
// bombs over a full board), its refill and fall, single fall frames, whole bot turns, and what a
// steady-state turn allocates (nothing, by design: the board, runs and tasks are sized once).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/play/rules/AllocationCounter.h"
#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesBot.h"
#include "src/play/rules/RulesCore.h"

namespace bz::rules {
namespace {

using Clock = std::chrono::steady_clock;

struct Game {
  RulesHost host;  // hears nothing: the figures are the core's own cost
  ManualScheduler scheduler;
  RulesCore core{host, scheduler};
  RulesBot bot{core, scheduler};

  explicit Game(long seed) {
    setBoardGeometry(6, 6, 53.f, 0);
    scheduler.setTarget(&core);
    srand48(seed);
    core.newGame({});
  }

  // Every block of kind 1: a colour bomb in cell 0 and a plain block in cell 1 make the run; when
  // `crosses` is set every other block is a cross bomb, else only the diagonal cells are.
  void layWorstBoard(bool allCrosses) {
    for (BlockObject& b : core.blocks) {
      const int c = b.cellIndex;
      b = BlockObject(1, false, c);
      if (c == 0) {
        b.setSpecial(SPECIAL_CODE_COLOR);
      } else if (c != 1 && (allCrosses || cellRow(c) == cellColumn(c))) {
        b.setSpecial(SPECIAL_CODE_CROSS);
      }
    }
    core.brokenCount = 0;
    core.touchBegan(BlockManager::getBlockPos(0));
    core.touchMoved(BlockManager::getBlockPos(1));
  }
};

// Release, the whole chain and every refill, with the clock jumping from task to task (no fall
// frames).
void resolveWorstTurn(benchmark::State& state, bool allCrosses) {
  Game g(1);
  int tasks = 0;
  for (auto _ : state) {
    g.layWorstBoard(allCrosses);
    const auto t0 = Clock::now();
    g.core.touchEnded();
    tasks = g.scheduler.runAll();
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    benchmark::DoNotOptimize(g.core.blocks.data());
  }
  state.counters["tasks"] = tasks;
}

void BM_WorstTurnResolution(benchmark::State& state) { resolveWorstTurn(state, true); }
BENCHMARK(BM_WorstTurnResolution)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ColourIntoSixCrossesResolution(benchmark::State& state) { resolveWorstTurn(state, false); }
BENCHMARK(BM_ColourIntoSixCrossesResolution)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same turn played at 60 frames per second until the board is at rest again.
void BM_WorstTurnToRest(benchmark::State& state) {
  Game g(1);
  int frames = 0;
  for (auto _ : state) {
    g.layWorstBoard(true);
    const auto t0 = Clock::now();
    g.core.touchEnded();
    frames = g.bot.settle();
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_WorstTurnToRest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One frame of the fall with every block of the board moving.
void BM_FallFrameFullBoard(benchmark::State& state) {
  Game g(1);
  for (auto _ : state) {
    state.PauseTiming();
    for (BlockObject& b : g.core.blocks) {
      b.pictureY = b.centreY() + 400.f;
      b.isLanding = false;
      b.holdFrame = false;
      b.fallStep = 3.f;
    }
    state.ResumeTiming();
    for (int i = 0; i < 10; ++i) g.core.blockUpdate(1.f / 60.f);
    benchmark::DoNotOptimize(g.core.blocks.data());
  }
  state.SetItemsProcessed(state.iterations() * 10);  // frames
}
BENCHMARK(BM_FallFrameFullBoard)->Unit(benchmark::kMicrosecond);

// 1,000 bot turns from a seeded start: search, drag, release, chain, refill and every fall
// frame. A board without a move starts a new game (counted as no turn).
void BM_BotTurns1000(benchmark::State& state) {
  long seed = 1;
  int64_t turns = 0;
  for (auto _ : state) {
    Game g(seed++);
    int played = 0;
    while (played < 1000) {
      const BotTurn t = g.bot.playTurn();
      if (t.runLength == 0) {
        srand48(seed++);
        g.core.newGame({});
        continue;
      }
      ++played;
    }
    turns += played;
    benchmark::DoNotOptimize(g.core.score.realMyScoreGet());
  }
  state.SetItemsProcessed(turns);
}
BENCHMARK(BM_BotTurns1000)->Unit(benchmark::kMillisecond);

// Heap allocations of steady-state bot turns (touches, chain, refill and every fall frame) after a
// warm-up; "allocs_per_turn" should read 0.
void BM_SteadyTurnAllocations(benchmark::State& state) {
  if (!bench::allocationCounting()) {
    state.SkipWithError("allocation counting is off in this build");
    return;
  }
  Game g(99);
  for (int i = 0; i < 20; ++i) g.bot.playTurn();
  long allocations = 0;
  int64_t turns = 0;
  for (auto _ : state) {
    const long before = bench::allocationCount();
    const BotTurn t = g.bot.playTurn();
    allocations += bench::allocationCount() - before;
    if (t.runLength == 0) {
      g.core.newGame({});
      continue;
    }
    ++turns;
  }
  state.counters["allocs_per_turn"] = turns > 0 ? static_cast<double>(allocations) / static_cast<double>(turns) : 0.0;
  state.SetItemsProcessed(turns);
}
BENCHMARK(BM_SteadyTurnAllocations)->Unit(benchmark::kMicrosecond);

// One bot turn's rule work only: release, chain and refill with the clock jumping, no frames.
void BM_BotTurnResolution(benchmark::State& state) {
  Game g(5);
  int cells[BLOCK_MAX_CNT];
  for (auto _ : state) {
    state.PauseTiming();
    int n = g.bot.findLongestRun(cells);
    if (n == 0) {
      g.core.newGame({});
      n = g.bot.findLongestRun(cells);
    }
    g.core.touchBegan(BlockManager::getBlockPos(cells[0]));
    for (int i = 1; i < n; ++i) g.core.touchMoved(BlockManager::getBlockPos(cells[i]));
    state.ResumeTiming();
    g.core.touchEnded();
    g.scheduler.runAll();
    state.PauseTiming();
    g.bot.settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BotTurnResolution)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bz::rules
