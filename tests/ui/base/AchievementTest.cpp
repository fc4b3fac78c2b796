// Achievements: their persisted keys, reported once per installation, and the one-time re-send
// when the player first signs in to the game service.
#include <set>
#include <string>
#include <vector>

#include "engine/services/Settings.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Achievement.h"
#include "tests/ui/UiServicesTestSupport.h"

namespace {

using AchievementTest = UiServicesTest;

std::vector<int> unlocked(const bz::JavaStandIn& activity) {
  std::vector<int> ids;
  for (const auto& call : activity.callsTo("unlockAchieve")) ids.push_back(std::get<int>(call.args.at(0)));
  return ids;
}

TEST_F(AchievementTest, KeysSkipNumberEleven) {
  const struct {
    int id;
    const char* key;
  } cases[] = {{0, "achieve01"}, {9, "achieve10"}, {10, "achieve12"}, {11, "achieve13"}, {25, "achieve27"}};
  for (const auto& c : cases) EXPECT_STREQ(achieveSave(c.id), c.key) << c.id;
  EXPECT_EQ(achieveSave(-1), nullptr);
  EXPECT_EQ(achieveSave(ACHIEVEMENT_CNT), nullptr);

  std::set<std::string> keys;
  for (int id = 0; id < ACHIEVEMENT_CNT; ++id) keys.insert(achieveSave(id));
  EXPECT_EQ(keys.size(), 26u);
  EXPECT_EQ(keys.count("achieve11"), 0u);
}

TEST_F(AchievementTest, EarnedTwiceIsReportedOnceAndSurvivesARestart) {
  achieveSet(ACHIEVE_CHAIN_BOMB);
  achieveSet(ACHIEVE_CHAIN_BOMB);
  achieveSet(ACHIEVE_SCORE_1M5);
  achieveSet(ACHIEVEMENT_CNT);  // no such achievement
  EXPECT_EQ(unlocked(*activity), (std::vector<int>{9, 25}));

  bz::Settings::shared().open(settingsPath_);  // read back from the file, as the next start does
  EXPECT_EQ(persistedInt("achieve10"), 1);
  EXPECT_EQ(persistedInt("achieve27"), 1);
  achieveSet(ACHIEVE_CHAIN_BOMB);
  EXPECT_EQ(unlocked(*activity).size(), 2u);
}

TEST_F(AchievementTest, CheckResendsEarnedOnesOnceWhenSignedIn) {
  achieveSet(ACHIEVE_TUTORIAL_FINISHED);
  achieveSet(ACHIEVE_DASH_8);
  achieveSet(ACHIEVE_FRIENDS_10);
  activity->clearCalls();

  achieveCheck();  // not signed in: nothing, and the re-send is still owed
  EXPECT_TRUE(unlocked(*activity).empty());
  EXPECT_EQ(persistedInt("achieveCheck"), 0);

  activity->setIntAnswer("isGameServiceLogin", 1);
  achieveCheck();
  EXPECT_EQ(unlocked(*activity), (std::vector<int>{0, 6, 11}));
  bz::Settings::shared().open(settingsPath_);
  EXPECT_EQ(persistedInt("achieveCheck"), 1);

  activity->clearCalls();
  achieveCheck();
  EXPECT_TRUE(unlocked(*activity).empty());
}

}  // namespace
