// One engine frame with 500 sprites, each running a move + scale + fade sequence for ever:
// timers, actions and the draw list (recording renderer). Also counts heap allocations per frame,
// which should be none once the scene is in its steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessFixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Replacing the global allocation functions is how the count is taken; GCC mistakes the free()
// inside a replaced operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace bz {
namespace {

void BM_Frame500Sprites(benchmark::State& state) {
  HeadlessFixture fx;
  Scene* scene = Scene::create();
  fx.run(scene);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Sprite* s = Sprite::create("block.png", Rect(0, 0, 50, 50));
    s->setPosition(static_cast<float>(20 + (i * 7) % 280), static_cast<float>(20 + (i * 13) % 440));
    // Each sprite starts at a different point of its cycle, so the sequence changes part on
    // different frames, as in play.
    s->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.001f * static_cast<float>(i % 50)),
                                                        MoveBy::create(0.4f, {20, 10}), ScaleTo::create(0.3f, 1.2f),
                                                        FadeTo::create(0.3f, 120), MoveBy::create(0.4f, {-20, -10}),
                                                        ScaleTo::create(0.3f, 1.f), FadeTo::create(0.3f, 255))));
    scene->addChild(s, i % 5);
  }
  fx.step(120);  // past every first round

  long allocationsBefore = g_allocations.load();
  int64_t frames = 0;
  for (auto _ : state) {
    fx.step(1);
    ++frames;
  }
  state.counters["quads"] = static_cast<double>(fx.drawList().size());
  state.counters["allocs/frame"] =
      static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_Frame500Sprites)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bz
