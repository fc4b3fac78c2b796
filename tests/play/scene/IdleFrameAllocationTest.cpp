// A quiet play frame allocates nothing: the real game scene with its pictures, effects and idle
// blinks, stepped through many frames with nobody touching the board. This binary counts every
// operator new (its own replacement below), so it holds only this test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "src/play/parts/GameState.h"
#include "src/play/scene/ScenePresentation.h"
#include "tests/play/scene/GameSceneTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define BZ_COUNTS_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BZ_COUNTS_NEW 0
#endif
#endif
#ifndef BZ_COUNTS_NEW
#define BZ_COUNTS_NEW 1
#endif

namespace {
std::atomic<long> g_news{0};
}

#if BZ_COUNTS_NEW
// GCC mistakes the free() inside a replaced operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace {

class IdleFrameTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    bz::play::installScenePresentation();
  }
};

TEST_F(IdleFrameTest, AQuietBoardAllocatesNothing) {
  if (!BZ_COUNTS_NEW) GTEST_SKIP() << "the sanitizer keeps its own allocator";
  GameScene* g = start();
  playWithClock(1e6f);  // the clock never reaches the hurry time here
  fixture.step(120);    // the lead-in's effects are over
  ASSERT_EQ(g->gameState, GAME_STATE_PLAY);
  // Ten seconds: every block blinks a few times (one in a thousand a frame each).
  const long before = g_news.load();
  fixture.step(600);
  EXPECT_EQ(g_news.load() - before, 0);
  EXPECT_EQ(g->gameState, GAME_STATE_PLAY);
}

}  // namespace
