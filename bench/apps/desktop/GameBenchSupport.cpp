/*
 * Runs the real game one frame at a time and measures what each frame costs the calling thread. A
 * GameWorld is constructed, started and then stepped; a failure on the way clears ok_, and start
 * then refuses. MeasuredTarget lets a script or bot drive that world, adding the cost of touches
 * to the frame that follows them, and reportFrames boils the collected samples down to counters.
 * GL worlds share one window that lives until the process ends, while each has a renderer of its
 * own.
 */
#include "bench/apps/desktop/GameBenchSupport.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "apps/common/RunnerServices.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/platform/desktop/DesktopWindow.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "src/app/AppDelegate.h"
#include "src/app/core/GraphicInfo.h"
#include "src/play/presentation/BlockArt.h"

namespace bench {

// Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2500.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long mallocCount();
long newCount();
long allocations() { return newCount(); }
long mallocs() { return mallocCount(); }

// Takes a copy because sorting reorders it. With 150 samples the median is v[75], p99 is v[148]
// (148.5 cut down) and max is v[149]; an empty set gives zeros.
Summary summarize(std::vector<double> v) {
  Summary s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * 0.99))];
  s.max = v.back();
  return s;
}

namespace {

// One window for the whole run: SDL's video starts once, each world makes its own renderer.
bz::DesktopWindow* sharedWindow() {
  // Opened on first use and kept, a failed open included, so later calls do not try again. The 0
  // given to setenv keeps a driver the environment already names.
  static std::unique_ptr<bz::DesktopWindow> window = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bz::WindowConfig config;
    config.vsync = false;
    return bz::DesktopWindow::open(config);
  }();
  return window.get();
}

}  // namespace

void swapSharedWindow() {
  if (bz::DesktopWindow* w = sharedWindow()) w->swap();
}

void GameWorld::forgetLoadedArt() {
  bz::play::releaseBlockFaceAni();
  bz::TextureCache::shared().removeAllTextures();
  appDelegateResetForTests();
}

// A failure clears ok_ and returns early, leaving fixture_ null if no window or renderer came, so
// ok() has to be checked before fixture() or step(). Log output is swallowed until the destructor.
GameWorld::GameWorld(bool gl) {
  bz::setLogSink([](const std::string&) {});
  bz::HeadlessFixture::Options fo;
  fo.frameSize = bz::Size(640, 960);
  fo.designSize = bz::Size(DESIGN_WIDTH, DESIGN_HEIGHT);
  fo.contentScaleFactor = 2;
  if (gl) {
    bz::DesktopWindow* window = sharedWindow();
    if (!window) {
      ok_ = false;
      return;
    }
    gl_ = bz::GlRenderer::create();
    if (!gl_) {
      ok_ = false;
      return;
    }
    gl_->setFramebufferSize(640, 960);
  }
  fixture_ = std::make_unique<bz::HeadlessFixture>(fo);
  // The director gets a bare pointer while gl_ keeps ownership, so the renderer must outlive the
  // fixture.
  if (gl_) fixture_->director().setRenderer(gl_.get());
  appGraphicInfoSet(fo.frameSize, fo.designSize);
  bz::Audio::shared().setBackend(nullptr);
  char pattern[] = "/tmp/brimzo-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    ok_ = false;
    return;
  }
  dataDir_ = pattern;
}

// Also copes with a half-made world, whose pointers may be null and whose dataDir_ is empty. The
// loaded art is forgotten after the fixture is gone and while the renderer still exists.
GameWorld::~GameWorld() {
  fixture_.reset();  // the director lets go of every scene before the renderer goes
  forgetLoadedArt();
  gl_.reset();
  bz::setLogSink(nullptr);
  if (!dataDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

bool GameWorld::start(RunnerStartMode mode) {
  if (!ok_) return false;
  // The fixed seed gives each world the same random sequence, so runs can be compared.
  srand48(2);
  RunnerSetup setup;
  setup.dataDir = dataDir_;
  setup.online = false;  // offline play: no development server in this process
  setup.networkState = 0;
  setup.phoneLanguage = 1;
  setup.skipTutorial = true;
  std::string error;
  // The game is started only if the services came up, and a failure sticks in ok_.
  ok_ = runnerServicesSetUp(setup, error) && runnerStart(mode);
  // As the desktop runner does: the atlas pages are uploaded with start-up.
  if (ok_ && gl_) {
    for (const auto& page : bz::TextureCache::shared().atlasPages()) gl_->prepareTexture(page.get());
  }
  return ok_;
}

FrameSample GameWorld::step() {
  FrameSample s;
  const long allocationsBefore = allocations(), mallocsBefore = mallocs();
  const double before = threadCpuMs();
  fixture_->step(1);
  // Read before the swap below, so cpuMs and the counts leave out showing the frame.
  s.cpuMs = threadCpuMs() - before;
  s.allocations = allocations() - allocationsBefore;
  s.mallocs = mallocs() - mallocsBefore;
  if (gl_) {
    s.quads = gl_->lastFrameStats().quads;
    s.drawCalls = gl_->lastFrameStats().drawCalls;
    sharedWindow()->swap();
  } else {
    s.quads = static_cast<int>(fixture_->drawList().size());
  }
  return s;
}

// Touch costs wait in the pending fields and go to the first frame only: after a 0.4 ms touch,
// step(3) adds 0.4 to one sample and nothing to the other two.
void MeasuredTarget::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    last_ = world_.step();
    last_.cpuMs += pendingCpuMs;
    last_.allocations += pendingAllocations;
    last_.mallocs += pendingMallocs;
    pendingCpuMs = 0;
    pendingAllocations = 0;
    pendingMallocs = 0;
    allFrames.push_back(last_);
    bz::Scene* running = bz::Director::getInstance()->getRunningScene();
    if (runningGameScene() && !dynamic_cast<bz::TransitionFade*>(running)) {
      playFrames.push_back(last_);
      if (std::getenv("BZ_DUMP_TEXTURES") && !world_.gl()) {
        for (const bz::RecordedQuad& q : world_.fixture().drawList()) {
          ++texturesDrawn[q.texture ? bz::TextureCache::shared().keyFor(q.texture) : std::string("(colour)")];
        }
      }
    }
  }
}

// Adds with +=, so several touches before one frame sum up. It declares locals, so it fits once in
// a scope, and its last statement takes its semicolon from the call.
#define BZ_MEASURED(expr)                        \
  const long a0 = allocations(), m0 = mallocs(); \
  const double t0 = threadCpuMs();               \
  expr;                                          \
  pendingCpuMs += threadCpuMs() - t0;            \
  pendingAllocations += allocations() - a0;      \
  pendingMallocs += mallocs() - m0

bool MeasuredTarget::touchDown(bz::Vec2 p) {
  bool claimed = false;
  BZ_MEASURED(claimed = world_.fixture().touchDown(p));
  return claimed;
}
void MeasuredTarget::touchMove(bz::Vec2 p) { BZ_MEASURED(world_.fixture().touchMove(p)); }
void MeasuredTarget::touchUp(bz::Vec2 p) { BZ_MEASURED(world_.fixture().touchUp(p)); }
void MeasuredTarget::backKey() { BZ_MEASURED(world_.fixture().backKey()); }
#undef BZ_MEASURED

void reportFrames(benchmark::State& state, const std::string& prefix, const std::vector<FrameSample>& samples,
                  bool gl) {
  std::vector<double> ms, allocs, mallocsAll, draws, quads;
  for (const FrameSample& s : samples) {
    ms.push_back(s.cpuMs);
    allocs.push_back(static_cast<double>(s.allocations));
    mallocsAll.push_back(static_cast<double>(s.mallocs));
    draws.push_back(s.drawCalls);
    quads.push_back(s.quads);
  }
  const Summary t = summarize(ms), a = summarize(allocs), d = summarize(draws), q = summarize(quads);
  state.counters[prefix + "frames"] = static_cast<double>(samples.size());
  state.counters[prefix + "ms_med"] = t.median;
  state.counters[prefix + "ms_p99"] = t.p99;
  state.counters[prefix + "ms_max"] = t.max;
  double allocSum = 0;
  for (double v : allocs) allocSum += v;
  state.counters[prefix + "allocs_mean"] = allocs.empty() ? 0 : allocSum / static_cast<double>(allocs.size());
  state.counters[prefix + "allocs_max"] = a.max;
  double mallocSum = 0;
  for (double v : mallocsAll) mallocSum += v;
  state.counters[prefix + "mallocs_mean"] = mallocsAll.empty() ? 0 : mallocSum / static_cast<double>(mallocsAll.size());
  state.counters[prefix + "quads_max"] = q.max;
  // Without GL the draw calls stay 0 in each sample, so these counters would say nothing.
  if (gl) {
    state.counters[prefix + "draws_med"] = d.median;
    state.counters[prefix + "draws_p99"] = d.p99;
    state.counters[prefix + "draws_max"] = d.max;
  }
}

}  // namespace bench
