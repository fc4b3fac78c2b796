/*
 * Plays one game in simulated time: playBotGame() joins a counting host, a scheduler and the rules
 * core, then lets the bot take turns until the frame budget is spent or no run is left. The result
 * is read from the core and the host after the loop.
 */
#include "apps/common/BotGame.h"

#include <cstdio>

#include "src/play/rules/BoardGeometry.h"
#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesBot.h"
#include "src/play/rules/RulesCore.h"

namespace {

struct CountingHost : bz::rules::RulesHost {
  int bombs = 0;
  void bombMade(bz::rules::BlockObject&) override { ++bombs; }
};

constexpr float kFrame = 1.f / 60;
constexpr int kThinkFrames = 20;  // a player needs a moment to find the next run

}  // namespace

BotGameResult playBotGame(float seconds, std::string* log) {
  bz::rules::setBoardGeometry(6, 6, 53.f, 0);
  CountingHost host;
  bz::rules::ManualScheduler scheduler;
  bz::rules::RulesCore core(host, scheduler);
  scheduler.setTarget(&core);
  bz::rules::RulesBot bot(core, scheduler, kFrame);
  core.newGame(bz::rules::RulesConfig{});

  BotGameResult r;
  int frames = 0;
  const int limit = static_cast<int>(seconds / kFrame);
  // The budget is checked between turns, so the last turn may run past it and r.seconds can end
  // above `seconds`.
  while (frames < limit) {
    bz::rules::BotTurn turn = bot.playTurn();
    // The turn that finds nothing is not counted, and its frames are left out.
    if (turn.runLength == 0) {
      r.stuck = true;
      break;
    }
    frames += turn.frames + kThinkFrames;
    ++r.turns;
    r.longestRun = std::max(r.longestRun, turn.runLength);
    if (log) {
      char line[120];
      std::snprintf(line, sizeof line, "turn %3d at %5.1f s: run of %d, +%d, score %d\n", r.turns, frames * kFrame,
                    turn.runLength, turn.scoreGained, core.score.realMyScoreGet());
      *log += line;
    }
  }
  r.score = core.score.realMyScoreGet();
  r.bombsMade = host.bombs;
  r.seconds = frames * kFrame;
  return r;
}
