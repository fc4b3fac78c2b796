/*
 * Checks that the score store returns what was set while keeping it masked in memory. One case
 * alters the masked word directly and expects the store to notice on the next read, log it once
 * and restore the value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "src/play/rules/ScoreStore.h"

namespace bz::rules {
namespace {

TEST(ScoreStoreTest, KeepsWhatWasSet) {
  ScoreStore store;
  EXPECT_EQ(store.realMyScoreGet(), 0);
  for (int32_t v : {1, 280, 123456789, std::numeric_limits<int32_t>::max(), 0}) {
    store.realMyScoreSet(v);
    EXPECT_EQ(store.realMyScoreGet(), v);
  }
}

TEST(ScoreStoreTest, TheValueDoesNotLieInMemoryAsItself) {
  ScoreStore a;
  ScoreStore b;
  a.realMyScoreSet(4000);
  b.realMyScoreSet(4000);
  EXPECT_NE(*a.maskedWordForTest(), 4000u);
  // Equal scores must still give different words, so the mask cannot be one constant shared by all
  // stores.
  EXPECT_NE(*a.maskedWordForTest(), *b.maskedWordForTest());  // each store has its own key
}

TEST(ScoreStoreTest, TamperingIsLoggedAndTheLastGoodValueKept) {
  ScoreStore store;
  store.realMyScoreSet(5600);
  std::vector<std::string> lines;
  bz::setLogSink([&lines](const std::string& l) { lines.push_back(l); });
  *store.maskedWordForTest() ^= 0x00100000u;
  EXPECT_EQ(store.realMyScoreGet(), 5600);
  EXPECT_EQ(store.realMyScoreGet(), 5600);  // repaired: no second complaint
  // The sink holds a reference to the local lines, so it has to be removed before the test
  // returns.
  bz::setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("5600"), std::string::npos);
  store.realMyScoreSet(6000);
  EXPECT_EQ(store.realMyScoreGet(), 6000);
}

TEST(ScoreStoreTest, ANewGameStartsAtZeroWithNewKeys) {
  ScoreStore store;
  store.realMyScoreSet(777);
  const uint32_t before = *store.maskedWordForTest();
  store.newGameKey();
  EXPECT_EQ(store.realMyScoreGet(), 0);
  // The same score as before, so a different masked word can only come from the new key.
  store.realMyScoreSet(777);
  EXPECT_NE(*store.maskedWordForTest(), before);
}

}  // namespace
}  // namespace bz::rules
