// The headless runner as a player starts it: `brimzo-headless --bot --seed 2`, the whole process
// from exec to exit (loading, start-up, the bot's game of about 5,400 frames, the hub after it,
// teardown), timed from outside. frames_per_s is the game's frames over that wall time; the
// children's CPU time shows how much of the wall the process spent computing. BZ_HEADLESS_BIN
// names another build's runner to compare with.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/apps/desktop/GameBenchSupport.h"

namespace bench {
namespace {

double childCpuMs() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// The frames of the game the runner printed ("game ended after 90.33 s: ..."); 0 when it did not end.
long framesOfGame(const std::string& out) {
  const size_t at = out.rfind("game ended after ");
  double seconds = 0;
  if (at == std::string::npos || std::sscanf(out.c_str() + at, "game ended after %lf s", &seconds) != 1) return 0;
  return std::lround(seconds * 60);
}

void BM_HeadlessBotGameProcess(benchmark::State& state) {
  const char* other = std::getenv("BZ_HEADLESS_BIN");
  const std::string command =
      std::string(other && other[0] ? other : BRIMZO_HEADLESS_BIN) + " --bot --seed 2 2>/dev/null";
  std::vector<double> wallMs, cpuMs, rates;
  for (auto _ : state) {
    const double cpu0 = childCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
      state.SkipWithError("cannot start the headless runner");
      return;
    }
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const long frames = framesOfGame(out);
    if (status != 0 || frames == 0) {
      state.SkipWithError("the runner's game did not end");
      return;
    }
    wallMs.push_back(ms);
    cpuMs.push_back(childCpuMs() - cpu0);
    rates.push_back(frames * 1000.0 / ms);
    state.counters["frames"] = static_cast<double>(frames);
  }
  const Summary wall = summarize(wallMs), rate = summarize(rates);
  state.counters["process_ms_med"] = wall.median;
  state.counters["process_ms_max"] = wall.max;
  state.counters["cpu_ms_med"] = summarize(cpuMs).median;
  state.counters["frames_per_s_med"] = rate.median;
  state.counters["frames_per_s_best"] = rate.max;
}
BENCHMARK(BM_HeadlessBotGameProcess)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
