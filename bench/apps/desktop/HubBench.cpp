// The ranking hub with a long weekly ranking (200 and 2,000 rows, argument 0), on the recording
// renderer: building the list, a steady frame, a drag and glide through the list, and leaving the
// hub for the shop (the fade and the hub's teardown). Also the hub built afresh after another
// scene, as after a game. Frames are measured one by one (thread CPU time).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/apps/desktop/GameBenchSupport.h"
#include "engine/director/Director.h"
#include "src/app/core/SceneSwitch.h"
#include "src/scenes/common/ScrollLayer.h"
#include "src/scenes/hub/RankingScene.h"
#include "src/state/AppState.h"
#include "src/state/SceneKinds.h"

namespace bench {
namespace {

RankingScene* runningHub(GameWorld& world) {
  for (int i = 0; i < 120; ++i) {
    if (auto* hub = world.fixture().findByTag<RankingScene>(SCENE_TAG_HUB)) return hub;
    world.step();
  }
  return nullptr;
}

void addRows(int rows) {
  for (int i = 0; i < rows; ++i) {
    const std::string id = i == rows / 2 ? std::string("me") : "f" + std::to_string(i);
    appInfo.ranking_list->addObject(RankingJsonObject::create(id.c_str(), 3, 1000000 - i, nullptr, -999));
    const std::string name = "Friend " + std::to_string(i);
    rankArray->addObject(RankObject::create(nullptr, id.c_str(), name.c_str(), ""));
  }
  appInfo.ranking_loaded = 1;
}

void BM_HubWithRanking(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    GameWorld world(false);
    RankingScene* hub = world.start(RunnerStartMode::OfflineHub) ? runningHub(world) : nullptr;
    if (!hub) {
      state.SkipWithError("no hub");
      return;
    }
    world.steps(60);
    addRows(rows);
    const double b0 = threadCpuMs();
    hub->rankingReset();
    FrameSample first = world.step();
    (void)first;
    state.counters["list_build_ms"] = threadCpuMs() - b0;

    std::vector<FrameSample> steady;
    for (int i = 0; i < 300; ++i) steady.push_back(world.step());
    reportFrames(state, "frame_", steady, false);

    // A drag up through the list, then its glide.
    std::vector<FrameSample> scroll;
    ScrollLayer* list = hub->scrollLayer;
    const bz::Vec2 start = list->convertToWorldSpace({150, 60});
    list->touchBegan(start);
    for (int i = 1; i <= 40; ++i) {
      list->touchMoved({start.x, start.y + 12.f * static_cast<float>(i)});
      scroll.push_back(world.step());
    }
    list->touchEnded({start.x, start.y + 480.f});
    for (int i = 0; i < 120; ++i) scroll.push_back(world.step());
    reportFrames(state, "scroll_", scroll, false);

    // Leaving for the shop: the new scene is built, the fade plays, the hub is torn down.
    std::vector<FrameSample> leaving;
    sceneReplace(SCENE_KIND_SHOP_RESULT, true);
    for (int i = 0; i < 45; ++i) leaving.push_back(world.step());
    reportFrames(state, "leave_", leaving, false);
  }
}
BENCHMARK(BM_HubWithRanking)->Arg(200)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The hub made again while another scene runs, as the game's end does: the frame that builds it
// and the next ones.
void BM_HubBuild(benchmark::State& state) {
  GameWorld world(false);
  if (!world.start(RunnerStartMode::OfflineHub) || !runningHub(world)) {
    state.SkipWithError("no hub");
    return;
  }
  world.steps(60);
  std::vector<FrameSample> frames;
  for (auto _ : state) {
    sceneReplace(SCENE_KIND_HUB, false);
    frames.push_back(world.step());
    state.PauseTiming();
    world.steps(30);
    state.ResumeTiming();
  }
  reportFrames(state, "", frames, false);
}
BENCHMARK(BM_HubBuild)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
