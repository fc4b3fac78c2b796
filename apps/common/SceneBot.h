// A bot playing the real game scene with touches: each turn a longest run on the resting board,
// dragged through the engine's input at the cells' design points, one frame of 1/60 s at a time,
// through ready/go, play, time over, the last dash and the finale until the game scene is gone.
// What the headless runner's --bot shows; deterministic for a given srand48 seed.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class GameScene;
class ScriptTarget;

// A longest run on `game`'s board when it is at rest, as design points in drag order; empty
// while anything moves, waits or is scheduled, or when no run of two is left.
std::vector<bz::Vec2> restingLongestRun(GameScene& game);
// Nothing moves, waits or is scheduled on `game`'s board.
bool boardAtRest(GameScene& game);

struct SceneBotResult {
  int turns = 0;
  int longestRun = 0;
  int score = 0;         // the game's score when its scene went away
  int currentScore = 0;  // stored "currentscore" and "highscore" after the game
  int highScore = 0;
  long frames = 0;
  bool ended = false;  // the game scene went away within the frame limit
};

struct SceneBotOptions {
  int thinkFrames = 20;  // a player needs a moment to find the next run
  long maxFrames = 60L * 60 * 10;
};

// Plays the game running on `target` (a game scene must be running or on its way in). Writes a
// line per turn to `log` when given; a turn's line is written once its board has settled.
SceneBotResult playSceneBotGame(ScriptTarget& target, const SceneBotOptions& options, std::string* log);
