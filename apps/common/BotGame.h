// One timed game played by the rules core's bot, with no scene and no drawing: the fallback of
// scripts/play on a machine without a display, and a quick end-to-end check of the rules.
#pragma once

#include <string>

struct BotGameResult {
  int turns = 0;
  int score = 0;
  int longestRun = 0;
  int bombsMade = 0;
  float seconds = 0;   // game time the turns took
  bool stuck = false;  // the board had no run of two left
};

// Plays `seconds` of game time (each turn costs the frames it took to settle, plus a short
// think). Writes a line per turn to `log` when given. Deterministic for a given srand48 seed.
BotGameResult playBotGame(float seconds, std::string* log);
