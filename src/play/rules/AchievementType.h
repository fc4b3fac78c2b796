// Achievement ids, shared by everything that grants one: the rules (chained bombs, run lengths),
// the scenes and the bridge. They carry no reward inside the game; src/ui/base/Achievement.h stores
// and reports them. Kept here, at the bottom, because the engine-free rules grant some.
#pragma once

enum ACHIEVEMENT_TYPE : int {
  ACHIEVE_TUTORIAL_FINISHED = 0,
  ACHIEVE_CONNECT_SOCIAL = 1,
  ACHIEVE_LIKE_PAGE = 2,
  ACHIEVE_BUY_EACH_ITEM = 3,
  ACHIEVE_FRIEND_OVERTAKEN = 4,
  ACHIEVE_TOURNAMENT_RESULTS = 5,
  ACHIEVE_FRIENDS_10 = 6,
  ACHIEVE_FRIENDS_50 = 7,
  ACHIEVE_FRIENDS_100 = 8,
  ACHIEVE_CHAIN_BOMB = 9,
  ACHIEVE_LAST_DASH_SCORE = 10,
  ACHIEVE_DASH_8 = 11,  // a run of exactly n blocks (8..17) earns ACHIEVE_DASH_8 + n - 8
  ACHIEVE_DASH_17 = 20,
  ACHIEVE_DASH_18 = 21,  // a run of more than 17
  ACHIEVE_SCORE_300K = 22,
  ACHIEVE_SCORE_500K = 23,
  ACHIEVE_SCORE_1M = 24,
  ACHIEVE_SCORE_1M5 = 25,
};
inline constexpr int ACHIEVEMENT_CNT = 26;

static_assert(ACHIEVE_DASH_17 == ACHIEVE_DASH_8 + (17 - 8) && ACHIEVE_DASH_18 == ACHIEVE_DASH_17 + 1,
              "the run-length achievements are one id per length, 8..17, then one for longer runs");

// The achievement a released run of n blocks earns: ACHIEVE_DASH_8 .. ACHIEVE_DASH_17 for 8..17,
// ACHIEVE_DASH_18 above; -1 below 8.
constexpr int runLengthAchievement(int n) { return n < 8 ? -1 : (n > 17 ? ACHIEVE_DASH_18 : ACHIEVE_DASH_8 + (n - 8)); }
