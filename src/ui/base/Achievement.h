// Achievements: earned locally, remembered in the settings, reported to the platform's game
// service once. They carry no reward inside the game.
#pragma once

#include "src/play/rules/AchievementType.h"  // ACHIEVEMENT_TYPE, ACHIEVEMENT_CNT

// The persisted flag of achievement `id` ("achieve01".."achieve10", "achieve12".."achieve27"), or
// nullptr for an id outside 0..25.
const char* achieveSave(int id);

// Marks `id` earned: the first time only, stores the flag, reports it (unlockAchieve) and flushes.
// Ids outside 0..25 are ignored.
void achieveSet(int id);

// Once per installation, when the game service reports the player signed in: reports every earned
// achievement in id order, then remembers ("achieveCheck") that it did.
void achieveCheck();
