/*
 * Exercises the persisted-key registry and the helpers that store state through it. The fixture
 * gives each test a private settings file and start-up records, so keys begin absent and read as
 * their defaults. Values are set in the shared settings and read back either directly or after
 * restart(), which reopens the file. A value checked after restart() must therefore have reached
 * the file first, through persistedFlush() or through a helper that writes it out itself.
 */
#include "src/state/PersistedKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "engine/base/Log.h"

namespace {

using PersistedKeysTest = StateTest;

TEST_F(PersistedKeysTest, RegistryNamesEachKeyOnceWithItsType) {
  std::set<std::string> seen;
  for (const PersistedKey& k : persistedKeyList()) {
    // insert() reports false in `second` when the name is already in the set, so a duplicate
    // registration fails here by name.
    EXPECT_TRUE(seen.insert(k.name).second) << "registered twice: " << k.name;
    // Later tests rely on these defaults: after a clear(), "timestoptutorial" has to read 0
    // without having been written.
    EXPECT_EQ(k.intDefault, 0) << k.name;
    EXPECT_STREQ(k.textDefault, "") << k.name;
  }
  for (const char* text : {"firstRun", "brimzoID", "guestID", "product_id"}) {
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_NE(persistedKeyFind(text), nullptr) << text;
    EXPECT_EQ(persistedKeyFind(text)->type, PersistedType::Text) << text;
  }
  // A sample of the integer keys every part of the game reads.
  // clang-format off (a list packed by hand)
  for (const char* key : {"language",
                          "bgm",
                          "effect",
                          "push01",
                          "push02",
                          "push03",
                          "saveOption",
                          "isFirstLogin",
                          "achieveCheck",
                          "reviewok",
                          "playcnt",
                          "timestoptutorial",
                          "multipeblocktutorial",
                          "tutorial",
                          "currentscore",
                          "highscore",
                          "itemUseCnt",
                          "combotype",
                          "gametype",
                          "blockcnt",
                          "blockWidthCnt",
                          "blocktype",
                          "particle",
                          "backonoff",
                          "chartboostTest"}) {
    // clang-format on
    ASSERT_NE(persistedKeyFind(key), nullptr) << key;
    EXPECT_EQ(persistedKeyFind(key)->type, PersistedType::Int) << key;
  }
  // Lookup is exact: number 11 is missing from the achievements, and "playCnt" differs from the
  // registered "playcnt" only in case.
  EXPECT_EQ(persistedKeyFind("achieve11"), nullptr);
  EXPECT_EQ(persistedKeyFind("playCnt"), nullptr);
}

TEST_F(PersistedKeysTest, NumberedKeysMapPositionsAndStayInRange) {
  // `first` and `last` are both valid positions; the ones just outside them must give null.
  struct Case {
    const char* (*fn)(int);
    int first, last;
    const char* firstName;
    const char* lastName;
  };
  // Positions start at 0 while most names start at 01, so itemOpenKey(5) is "item06open";
  // itemUseKey keeps the position as it is. The 26 achievement positions end at "achieve27"
  // because one number is left out.
  const Case cases[] = {
      {itemOpenKey, 0, 5, "item01open", "item06open"},
      {itemBoardKey, 0, 5, "itemOpne01", "itemOpne06"},
      {itemUseKey, 0, 6, "itemUse0", "itemUse6"},
      {achieveKey, 0, 25, "achieve01", "achieve27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstName);
    EXPECT_STREQ(c.fn(c.first), c.firstName);
    EXPECT_STREQ(c.fn(c.last), c.lastName);
    EXPECT_EQ(c.fn(c.first - 1), nullptr);
    EXPECT_EQ(c.fn(c.last + 1), nullptr);
    for (int i = c.first; i <= c.last; ++i) {
      // Ties the name functions to the registry: a name built for a valid position must also be
      // registered, as an integer.
      const PersistedKey* k = persistedKeyFind(c.fn(i));
      ASSERT_NE(k, nullptr) << c.fn(i);
      EXPECT_EQ(k->type, PersistedType::Int);
    }
  }
  // Achievement number 11 is skipped: id 9 is "achieve10", id 10 is "achieve12".
  EXPECT_STREQ(achieveKey(9), "achieve10");
  EXPECT_STREQ(achieveKey(10), "achieve12");
}

TEST_F(PersistedKeysTest, UnregisteredOrMistypedKeyIsLoggedButStillWorks) {
  std::vector<std::string> lines;
  bz::setLogSink([&](const std::string& line) { lines.push_back(line); });
  persistedSetInt("noSuchKey", 4);
  EXPECT_EQ(persistedInt("noSuchKey"), 4);
  // A registered integer key read as text gives the empty string and logs the third line.
  EXPECT_EQ(persistedText("playcnt"), "");
  // The sink holds a reference to the local `lines`, so it is removed before the ASSERT below can
  // leave the test early.
  bz::setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("noSuchKey"), std::string::npos);
  EXPECT_NE(lines[2].find("playcnt"), std::string::npos);
}

TEST_F(PersistedKeysTest, GuestIdIsStoredDurably) {
  setGuestId("guest-8812");
  EXPECT_EQ(getGuestId(), "guest-8812");
  // No persistedFlush() comes before this, so setGuestId() itself must have written the id to the
  // file.
  restart();
  EXPECT_EQ(getGuestId(), "guest-8812");
  setGuestId(nullptr);
  EXPECT_EQ(getGuestId(), "");
}

TEST_F(PersistedKeysTest, FirstRunFollowsTheStoredText) {
  // With nothing stored the check answers true; each call also copies its answer into
  // appInfo.first_run.
  EXPECT_TRUE(firstRunCheck());
  EXPECT_EQ(appInfo.first_run, 1);
  persistedSetText("firstRun", "no");
  EXPECT_FALSE(firstRunCheck());
  EXPECT_EQ(appInfo.first_run, 0);
}

TEST_F(PersistedKeysTest, NotificationDefaultsComeBackUntilTheOptionsAreSaved) {
  // Switched off in the options popup, but the popup was never closed: a restart restores them.
  persistedSetInt("push01", 0);
  persistedSetInt("push02", 1);
  persistedSetInt("push03", 0);
  // Puts the three switched values in the file, so the defaults have stored values to replace
  // after the restart.
  persistedFlush();
  restart();
  // "saveOption" is still 0, so the defaults 1, 0, 1 replace the stored 0, 1, 0.
  EXPECT_TRUE(persistedDefaultsApply());
  restart();  // the defaults were flushed
  EXPECT_EQ(persistedInt("push01"), 1);
  EXPECT_EQ(persistedInt("push02"), 0);
  EXPECT_EQ(persistedInt("push03"), 1);

  // Once saved, the player's choice stays.
  persistedSetInt("push01", 0);
  persistedSetInt("push02", 1);
  persistedSetInt("saveOption", 1);
  EXPECT_FALSE(persistedDefaultsApply());
  EXPECT_EQ(persistedInt("push01"), 0);
  EXPECT_EQ(persistedInt("push02"), 1);
}

TEST_F(PersistedKeysTest, LevelAboveFourSkipsTheTutorials) {
  struct Case {
    int32_t lv;
    bool skipped;
  };
  // 4 and 5 sit on either side of the limit: 4 is the last level that keeps the tutorials, 5 the
  // first that skips them.
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{4, false}, Case{5, true}, Case{30, true}}) {
    SCOPED_TRACE(c.lv);
    // The fixture resets only between tests; without this, the flags set for level 5 would still
    // be there for level 30.
    bz::Settings::shared().clear();
    persistedSetInt("playcnt", 2);
    EXPECT_EQ(levelTutorialSkip(c.lv, false), c.skipped);
    EXPECT_EQ(persistedInt("playcnt"), c.skipped ? 5 : 2);
    EXPECT_EQ(persistedInt("timestoptutorial"), c.skipped ? 1 : 0);
    EXPECT_EQ(persistedInt("multipeblocktutorial"), c.skipped ? 1 : 0);
  }
}

TEST_F(PersistedKeysTest, TutorialSkipWithFlushSurvivesARestart) {
  // The second argument asks for the flush, so the three values survive without a persistedFlush()
  // here.
  levelTutorialSkip(5, true);
  restart();
  EXPECT_EQ(persistedInt("playcnt"), 5);
  EXPECT_EQ(persistedInt("timestoptutorial"), 1);
  EXPECT_EQ(persistedInt("multipeblocktutorial"), 1);
}

}  // namespace
