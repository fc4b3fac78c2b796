// Achievements: earned locally, remembered in the settings, reported to the platform's game
// service once. They carry no reward inside the game.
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
  ACHIEVE_DASH_8 = 11,   // a run of exactly n blocks (8..17) earns ACHIEVE_DASH_8 + n - 8
  ACHIEVE_DASH_17 = 20,
  ACHIEVE_DASH_18 = 21,  // a run of more than 17
  ACHIEVE_SCORE_300K = 22,
  ACHIEVE_SCORE_500K = 23,
  ACHIEVE_SCORE_1M = 24,
  ACHIEVE_SCORE_1M5 = 25,
};
inline constexpr int ACHIEVEMENT_CNT = 26;

// The persisted flag of achievement `id` ("achieve01".."achieve10", "achieve12".."achieve27"), or
// nullptr for an id outside 0..25.
const char* achieveSave(int id);

// Marks `id` earned: the first time only, stores the flag, reports it (unlockAchieve) and flushes.
// Ids outside 0..25 are ignored.
void achieveSet(int id);

// Once per installation, when the game service reports the player signed in: reports every earned
// achievement in id order, then remembers ("achieveCheck") that it did.
void achieveCheck();
