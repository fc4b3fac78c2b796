// Start-up to the first frame, cold (no picture decoded yet): the runners' services, the
// application's start-up (the shared block pictures, the first scene, the hub) and its first
// frame drawn, on the recording renderer (argument 0) or the GL renderer (1, uploads included).
// Wall time, since start-up may decode pictures on other threads.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/apps/desktop/GameBenchSupport.h"

namespace bench {
namespace {

void BM_StartUpToFirstFrame(benchmark::State& state) {
  const bool gl = state.range(0) != 0;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    GameWorld::forgetLoadedArt();
    {
      GameWorld world(gl);
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      if (!world.start(RunnerStartMode::OfflineHub)) {
        state.SkipWithError("no start");
        return;
      }
      world.step();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  const Summary s = summarize(ms);
  state.counters["ms_med"] = s.median;
  state.counters["ms_max"] = s.max;
}
BENCHMARK(BM_StartUpToFirstFrame)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
