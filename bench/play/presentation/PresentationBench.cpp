// The block pictures at their busiest: a full board in which every block is playing its landing
// squash and one block is a colour bomb cycling its colours. One frame of the mirror alone
// (BlockLayer::syncFromRules), and the mirror with the engine's frame (actions and drawing with
// the recording renderer).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/play/presentation/BlockArt.h"
#include "src/play/presentation/BlockLayer.h"
#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesCore.h"
#include "src/state/AppState.h"

namespace {

using bz::rules::BlockObject;

// Frames between fresh landings: well inside the squash's 0.5 s, so every block is always landing.
constexpr int kRelandEvery = 20;

struct BoardWorld {
  BoardWorld() {
    bz::setLogSink([](const std::string&) {});  // missing artwork logs a line per picture
    bz::FileUtils::shared().setWritablePath("/tmp/brimzo_presentation_bench_" + std::to_string(::getpid()) + "/");
    bz::Settings::shared().clear();
    appStateReset();
    srand48(11);
    bz::rules::setBoardGeometry(6, 6, 53, 0);
    bz::Scene* scene = bz::Scene::create();
    bz::Layer* gameLayer = bz::Layer::create();
    scene->addChild(gameLayer, 0, 100);
    fixture.run(scene);
    board = bz::play::BlockLayer::create(0);
    board->setPosition(1, 43);
    gameLayer->addChild(board.get(), 1);
    host = std::make_unique<bz::play::BlockLayerHost>(*board, nullptr);
    core = std::make_unique<bz::rules::RulesCore>(*host, scheduler);
    scheduler.setTarget(core.get());
    core->newGame({});
    board->buildBoard(core->blocks);
    BlockObject& bomb = *bz::rules::BlockManager::getBlockWithBlockNum(core->blocks, 14);
    bomb.setSpecial(bz::rules::SPECIAL_CODE_COLOR);
    board->syncFromRules(fixture.dt());
    landAll();
  }
  ~BoardWorld() {
    board = nullptr;
    core.reset();
    bz::Director::getInstance()->reset();
    bz::play::releaseBlockFaceAni();
    bz::Settings::shared().clear();
    bz::setLogSink(nullptr);
  }
  void landAll() {
    for (BlockObject& b : core->blocks) {
      b.isLanding = true;
      board->onBlockLanded(b, b.isSpecial);
    }
  }

  // How many views are mid-squash, and whether the bomb overlay shows: the scene as described.
  void report(benchmark::State& state) const {
    int landing = 0, bombs = 0;
    for (size_t i = 0; i < board->viewCount(); ++i) {
      landing += board->viewAt(i)->isLandingShown();
      bombs += board->viewAt(i)->isBomb();
    }
    state.counters["landing"] = landing;
    state.counters["bombs"] = bombs;
  }

  bz::HeadlessFixture fixture;
  bz::RefPtr<bz::play::BlockLayer> board;
  bz::rules::ManualScheduler scheduler;
  std::unique_ptr<bz::play::BlockLayerHost> host;
  std::unique_ptr<bz::rules::RulesCore> core;
};

void BM_SyncFromRulesAllLanding(benchmark::State& state) {
  BoardWorld world;
  const float dt = world.fixture.dt();
  int frame = 0;
  for (auto _ : state) {
    world.board->syncFromRules(dt);
    if (++frame % kRelandEvery == 0) {
      state.PauseTiming();
      world.fixture.step();  // let the squashes and the colour cycle move on
      world.landAll();
      state.ResumeTiming();
    }
  }
  world.report(state);
}
BENCHMARK(BM_SyncFromRulesAllLanding)->Unit(benchmark::kMicrosecond);

void BM_SyncAndDrawFrameAllLanding(benchmark::State& state) {
  BoardWorld world;
  const float dt = world.fixture.dt();
  int frame = 0;
  size_t quads = 0;
  for (auto _ : state) {
    world.board->syncFromRules(dt);
    world.fixture.step();
    quads = world.fixture.drawList().size();
    if (++frame % kRelandEvery == 0) {
      state.PauseTiming();
      world.landAll();
      state.ResumeTiming();
    }
  }
  state.counters["quads"] = static_cast<double>(quads);
  world.report(state);
}
BENCHMARK(BM_SyncAndDrawFrameAllLanding)->Unit(benchmark::kMicrosecond);

}  // namespace
