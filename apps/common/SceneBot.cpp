/*
 * Plays a game by polling it once a frame and sending touches through the target. Each pass looks
 * the scene up, waits until the board has rested long enough, then drags one run and remembers the
 * turn. That turn is logged on a later pass, once the board is at rest again and the score
 * includes it.
 */
#include "apps/common/SceneBot.h"

#include <algorithm>
#include <cstdio>

#include "apps/common/PlayStart.h"
#include "apps/common/RunnerScript.h"
#include "engine/scene/Node.h"
#include "src/play/parts/GameState.h"
#include "src/play/rules/BlockManager.h"
#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesBot.h"
#include "src/play/scene/GameScene.h"
#include "src/state/PersistedKeys.h"

bool boardAtRest(GameScene& game) {
  const bz::rules::RulesCore& core = game.rules();
  return core.blockIsAllStop() && !core.isRefillPending() && game.scheduler().pending() == 0;
}

std::vector<bz::Vec2> restingLongestRun(GameScene& game) {
  std::vector<bz::Vec2> points;
  if (!boardAtRest(game)) return points;
  // Only the search is used: it reads the core and drives nothing.
  bz::rules::ManualScheduler unused;
  bz::rules::RulesBot bot(game.rules(), unused);
  // The search is given no size, so this buffer must have room for the longest run it can write.
  int cells[bz::rules::BLOCK_MAX_CNT];
  const int n = bot.findLongestRun(cells);
  if (n < 2) return points;
  // Cell positions are relative to the board node: with the node at (10, 60), a cell at (20, 20)
  // is touched at (30, 80).
  const bz::Vec2 origin = game.boardNode()->getPosition();
  for (int i = 0; i < n; ++i) {
    const bz::rules::BoardPoint p = bz::rules::BlockManager::getBlockPos(cells[i]);
    points.emplace_back(origin.x + p.x, origin.y + p.y);
  }
  return points;
}

namespace {

const char* stateName(int state) {
  switch (state) {
    case GAME_STATE_PLAY:
      return "play";
    case GAME_STATE_LAST_DASH:
      return "last dash";
    default:
      return "other";
  }
}

struct PendingTurn {
  long frame = 0;
  float clock = 0;
  int state = 0;
  int run = 0;
};

void writeTurn(std::string* log, int turn, const PendingTurn& t, int score) {
  if (!log) return;
  char line[160];
  std::snprintf(line, sizeof line, "turn %3d at %6.2f s (clock %5.2f, %s): run of %2d, score %d\n", turn,
                t.frame / 60.0, t.clock, stateName(t.state), t.run, score);
  *log += line;
}

}  // namespace

SceneBotResult playSceneBotGame(ScriptTarget& target, const SceneBotOptions& options, std::string* log) {
  SceneBotResult r;
  bool seenGame = false, pending = false;
  PendingTurn last;
  int restFrames = 0;
  // The frame is stepped in the loop header, so each `continue` below still advances the game by
  // one frame.
  for (; r.frames < options.maxFrames; target.step(1), ++r.frames) {
    // Fetched anew on each pass, because a step may have removed the scene.
    GameScene* game = runningGameScene();
    if (!game) {
      if (seenGame) {
        r.ended = true;
        break;
      }
      continue;  // still fading in
    }
    seenGame = true;
    // Copied while the scene exists, as it can no longer be asked after the loop.
    r.score = game->score();
    const bool playing = game->gameState == GAME_STATE_PLAY || game->gameState == GAME_STATE_LAST_DASH;
    if (!boardAtRest(*game)) {
      restFrames = 0;
      continue;
    }
    // The previous turn has settled: its score is in.
    if (pending) {
      writeTurn(log, r.turns, last, r.score);
      pending = false;
    }
    // With thinkFrames at 20, the search runs on the 21st resting frame. The count stands still
    // while the game is not in a playing state.
    if (!playing || ++restFrames <= options.thinkFrames) continue;
    // The board has not moved while the bot thought: one search, when it is time to play.
    std::vector<bz::Vec2> run = restingLongestRun(*game);
    restFrames = 0;
    if (run.empty()) continue;
    // A refused touch sends no move or lift and counts no turn; the bot tries again after another
    // full wait.
    if (!target.touchDown(run.front())) continue;
    for (size_t i = 1; i < run.size(); ++i) target.touchMove(run[i]);
    target.touchUp(run.back());
    ++r.turns;
    r.longestRun = std::max(r.longestRun, static_cast<int>(run.size()));
    last = {r.frames, game->gameTime, game->gameState, static_cast<int>(run.size())};
    pending = true;
  }
  // The loop can end before the last turn's board settles, so that turn is logged here with the
  // last score seen.
  if (pending) writeTurn(log, r.turns, last, r.score);
  r.currentScore = persistedInt("currentscore");
  r.highScore = persistedInt("highscore");
  return r;
}
