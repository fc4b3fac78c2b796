// The play scene as the runners run it, with the generated artwork: a whole game played by the
// bot with touches, an idle play frame, and the busiest frame (a colour bomb going off over a full
// board while a column falls in, with its pop-up and blasts), each on the recording renderer
// (argument 0) and on the GL renderer in an offscreen window (argument 1). Frames are measured
// one by one: thread CPU time, heap allocations, quads and (GL) draw calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "apps/common/SceneBot.h"
#include "bench/apps/desktop/GameBenchSupport.h"
#include "bench/play/scene/BusiestBoard.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlRenderer.h"
#include "src/play/parts/GameState.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/play/rules/RulesCore.h"
#include "src/play/scene/GameScene.h"
#include "src/state/PersistedKeys.h"

namespace bench {
namespace {

using bz::rules::BlockObject;

GameScene* playingGame(GameWorld& world) {
  for (int i = 0; i < 600; ++i) {
    GameScene* g = runningGameScene();
    if (g && g->gameState == GAME_STATE_PLAY) return g;
    world.step();
  }
  return nullptr;
}

void BM_RealGameByBot(benchmark::State& state) {
  const bool gl = state.range(0) != 0;
  for (auto _ : state) {
    GameWorld world(gl);
    if (!world.start(RunnerStartMode::OfflineGame)) {
      state.SkipWithError("the game could not start");
      return;
    }
    MeasuredTarget target(world);
    SceneBotResult r = playSceneBotGame(target, SceneBotOptions{}, nullptr);
    if (!r.ended) {
      state.SkipWithError("the game did not end");
      return;
    }
    reportFrames(state, "", target.playFrames, gl);
    if (std::getenv("BZ_DUMP_TEXTURES")) {
      for (const auto& [name, count] : target.texturesDrawn) std::fprintf(stderr, "%8ld %s\n", count, name.c_str());
      for (const std::string& key : bz::TextureCache::shared().keys()) std::fprintf(stderr, "loaded %s\n", key.c_str());
    }
    // Frames with the game not alone on screen: its fade in, and the hub built after it.
    double leaving = 0, loopMs = 0;
    for (const FrameSample& s : target.allFrames) {
      leaving = std::max(leaving, s.cpuMs);
      loopMs += s.cpuMs;
    }
    state.counters["any_frame_ms_max"] = leaving;
    // The game loop alone (every frame and touch of the game, start-up left out).
    state.counters["loop_frames_per_s"] = loopMs > 0 ? static_cast<double>(target.allFrames.size()) * 1000 / loopMs : 0;
    state.counters["turns"] = r.turns;
  }
}
BENCHMARK(BM_RealGameByBot)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// An offline game in play whose clock never runs out; null (the benchmark skipped) without one.
GameScene* gameInPlay(GameWorld& world, benchmark::State& state) {
  GameScene* g = world.start(RunnerStartMode::OfflineGame) ? playingGame(world) : nullptr;
  if (!g) {
    state.SkipWithError("no game in play");
    return nullptr;
  }
  g->gameTime = 1e6f;
  return g;
}

void BM_IdlePlayFrame(benchmark::State& state) {
  const bool gl = state.range(0) != 0;
  GameWorld world(gl);
  GameScene* g = gameInPlay(world, state);
  if (!g) return;
  world.steps(120);  // past the first blinks and any start-up upload
  std::vector<FrameSample> frames;
  for (auto _ : state) frames.push_back(world.step());
  reportFrames(state, "", frames, gl);
}
BENCHMARK(BM_IdlePlayFrame)->Arg(0)->Arg(1)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_BusiestRealFrame(benchmark::State& state) {
  const bool gl = state.range(0) != 0;
  GameWorld world(gl);
  GameScene* g = gameInPlay(world, state);
  if (!g) return;
  std::vector<FrameSample> frames;
  for (auto _ : state) {
    state.PauseTiming();
    world.steps(90);  // the previous bomb's effects and pop-up are over
    bench::armBusiestBoard(*g);
    state.ResumeTiming();
    // The bomb goes off over every block, the column falls, the pop-up and the blasts start; the
    // frames after it carry the effects.
    frames.push_back(world.step());
    for (int i = 0; i < 3; ++i) frames.push_back(world.step());
  }
  reportFrames(state, "", frames, gl);
}
BENCHMARK(BM_BusiestRealFrame)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
