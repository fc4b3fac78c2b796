// What the real-game benchmarks share: the game started as the runners start it (generated
// artwork, offline play, a data folder of its own), on the recording renderer or on the GL
// renderer in an offscreen window, and per-frame samples (thread CPU time, heap allocations,
// quads and draw calls) summed up as median, p99 and max.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/PlayStart.h"
#include "apps/common/RunnerScript.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
class DesktopWindow;
class GlRenderer;
}  // namespace bz

namespace bench {

// CPU time of the calling thread, in milliseconds (a GL driver's own threads are not counted).
double threadCpuMs();
// Heap allocations so far: by C++ code (operator new: the game and the engine), and all of them
// (malloc and friends, the GL driver's included).
long allocations();
long mallocs();
// Shows what the shared offscreen window has drawn (GL benchmarks).
void swapSharedWindow();

struct FrameSample {
  double cpuMs = 0;
  long allocations = 0;  // operator new
  long mallocs = 0;      // everything, the driver's too
  int quads = 0;
  int drawCalls = 0;  // GL only
};

struct Summary {
  double median = 0, p99 = 0, max = 0;
};
Summary summarize(std::vector<double> values);

// The whole game process as the runners have it, torn down again at the end. With `gl` the frames
// are drawn by the GL renderer into an offscreen window (SDL_VIDEODRIVER=offscreen unless the
// environment names another driver) as well as counted.
class GameWorld {
 public:
  explicit GameWorld(bool gl);
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  bool ok() const { return ok_; }
  // Services and the application's start-up in `mode`; false when a step failed.
  bool start(RunnerStartMode mode);
  // One frame, measured.
  FrameSample step();
  void steps(int frames) {
    for (int i = 0; i < frames; ++i) step();
  }
  bz::HeadlessFixture& fixture() { return *fixture_; }
  bz::GlRenderer* gl() { return gl_.get(); }
  // Forgets every texture, the shared block pictures and the launch, so the next start is cold.
  static void forgetLoadedArt();

 private:
  bool ok_ = true;
  std::string dataDir_;
  std::unique_ptr<bz::GlRenderer> gl_;
  std::unique_ptr<bz::HeadlessFixture> fixture_;
};

// A script target over a GameWorld that keeps a sample of every frame the game scene is on
// screen (not fading), so the bot's game can be measured frame by frame.
class MeasuredTarget : public ScriptTarget {
 public:
  explicit MeasuredTarget(GameWorld& world) : world_(world) {}
  void step(int frames) override;
  bool touchDown(bz::Vec2 point) override;
  void touchMove(bz::Vec2 point) override;
  void touchUp(bz::Vec2 point) override;
  void backKey() override;
  size_t lastFrameQuads() const override { return static_cast<size_t>(last_.quads); }

  std::vector<FrameSample> playFrames;  // the game scene alone on screen
  std::vector<FrameSample> allFrames;
  // With BZ_DUMP_TEXTURES set: quads per picture name over the play frames (recording renderer).
  std::map<std::string, long> texturesDrawn;
  // The touch handling done between frames counts towards the next frame.
  double pendingCpuMs = 0;
  long pendingAllocations = 0;
  long pendingMallocs = 0;

 private:
  GameWorld& world_;
  FrameSample last_;
};

// Puts median / p99 / max of `samples` into the benchmark's counters under `prefix`.
void reportFrames(benchmark::State& state, const std::string& prefix, const std::vector<FrameSample>& samples, bool gl);

}  // namespace bench
