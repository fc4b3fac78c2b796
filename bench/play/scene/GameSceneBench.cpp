// The play scene on the headless engine with the recording renderer: its busiest frame (a colour
// bomb going off over a full board of one kind while a column falls) and a whole game played by
// the bot at a fixed frame time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/play/scene/BusiestBoard.h"
#include "engine/base/Log.h"
#include "engine/services/Audio.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/core/SceneSwitch.h"
#include "src/net/NetHooks.h"
#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesBot.h"
#include "src/play/scene/GameScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"

namespace {

using bz::rules::BlockObject;

// Sets up the process-wide services a play scene uses and puts the Java backend and log sink back
// to null at the end. Both benchmarks declare it before their fixture, so it is destroyed after
// the fixture and the scene never outlives these services.
struct BenchWorld {
  BenchWorld() {
    // The process id in the name keeps two runs at the same time from sharing a settings file.
    path = "/tmp/brimzo_scene_bench_" + std::to_string(::getpid()) + ".txt";
    bz::Settings::shared().open(path);
    appStateReset();
    bz::setLogSink([](const std::string&) {});
    activity = std::make_shared<bz::JavaStandIn>();
    activity->setIntAnswer("getNetworkState", 1);
    bz::setJavaBackend(activity);
    bz::Audio::shared().reset();
    resetNetHooks();
    netHooks().send = [](bz::HttpRequest*) {};
    bz::rules::setBoardGeometry(6, 6, 53.f, 0);
    persistedSetInt("playcnt", 5);
    GameScene::registerSceneKind();
  }
  ~BenchWorld() {
    bz::setJavaBackend(nullptr);
    bz::setLogSink(nullptr);
    bz::Settings::removeFiles(path);
  }
  // Runs the scene and looks the game node up by its tag. The caller gets a plain pointer and must
  // not use it after the fixture is gone.
  GameScene* start(bz::HeadlessFixture& f) {
    f.run(GameScene::scene());
    return f.findByTag<GameScene>(SCENE_TAG_PLAY);
  }
  std::string path;
  std::shared_ptr<bz::JavaStandIn> activity;
};

void BM_BusiestPlayFrame(benchmark::State& state) {
  BenchWorld world;
  bz::HeadlessFixture fixture;
  GameScene* g = world.start(fixture);
  while (g->gameState != GAME_STATE_PLAY) fixture.step();
  g->gameTime = 1e6f;  // the clock never runs out here
  persistedSetInt("backonoff", 1);
  for (auto _ : state) {
    state.PauseTiming();
    // The blast uses up the board, so it is laid again before each measured frame, with the timer
    // paused.
    bench::armBusiestBoard(*g);
    state.ResumeTiming();
    fixture.step();  // the bomb goes off over every block, the column falls, the frame is drawn
  }
  state.counters["quads"] = static_cast<double>(fixture.drawList().size());
}
BENCHMARK(BM_BusiestPlayFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeGameByBot(benchmark::State& state) {
  BenchWorld world;
  int64_t frames = 0;
  for (auto _ : state) {
    bz::HeadlessFixture fixture;
    // Seeding again before each game starts every iteration from the same random sequence, so
    // their times can be compared.
    srand48(5);
    appStateReset();
    persistedSetInt("playcnt", 5);
    GameScene* g = world.start(fixture);
    // The bot's constructor needs a scheduler, but here the bot only searches for runs; the tasks
    // go through the scene's own scheduler.
    bz::rules::ManualScheduler unused;
    bz::rules::RulesBot bot(g->rules(), unused);
    int cells[bz::rules::BLOCK_MAX_CNT];
    // The limit of 10000 frames keeps a game that never ends from hanging the benchmark; the check
    // after the loop reports it as an error.
    for (int i = 0; i < 10000 && !g->isLevelCalcDone; ++i) {
      const int s = g->gameState;
      const bool canPlay = s == GAME_STATE_PLAY || (s == GAME_STATE_LAST_DASH && !g->isLastDashOver());
      // A drag starts only on a board at rest, with no refill or task outstanding, so the cells
      // found are still in place when the touches arrive.
      if (canPlay && g->rules().blockIsAllStop() && !g->rules().isRefillPending() && g->scheduler().pending() == 0) {
        const int n = bot.findLongestRun(cells);
        if (n >= 2) {
          // Block positions are relative to the board node, while touches are given with its
          // offset added: a board at (10, 20) and a block at (5, 7) give a touch at (15, 27).
          const bz::Vec2 o = g->boardNode()->getPosition();
          auto at = [&](int c) {
            const auto p = bz::rules::BlockManager::getBlockPos(c);
            return bz::Vec2(o.x + p.x, o.y + p.y);
          };
          fixture.touchDown(at(cells[0]));
          for (int k = 1; k < n; ++k) fixture.touchMove(at(cells[k]));
          fixture.touchUp(at(cells[n - 1]));
        }
      }
      fixture.step();
      ++frames;
    }
    if (!g->isLevelCalcDone) state.SkipWithError("the game did not finish");
  }
  // The same total is reported in two ways: divided by time, and divided by iterations. Three
  // games of 2000 frames each give 6000 in total and 2000 as "frames".
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGameByBot)->Unit(benchmark::kMillisecond);

}  // namespace
