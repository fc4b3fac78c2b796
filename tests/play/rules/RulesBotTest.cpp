/*
 * Tests the bot that plays whole turns for other tests, and uses it to stress the rules.
 * findLongestRun writes a path into the caller's array and returns its length, playRun drags that
 * path, and playTurn does both and lets the board settle. A run length of 0 means that no move is
 * left.
 */
#include <cstdlib>

#include "tests/play/rules/RulesTestSupport.h"

namespace bz::rules::test {
namespace {

using RulesBotTest = RulesTest;

TEST_F(RulesBotTest, FindsTheLongestRun) {
  setNoMoveBoard();
  // The path includes diagonal steps, such as 0 to 7. Cell 22 touches both 23 and 29, so ending in
  // 29, 23 would be just as long; the expected order takes 23 first.
  const int path[] = {0, 7, 8, 15, 22, 23, 29};
  for (int c : path) at(c).setBlockType(5);
  at(33).setBlockType(5);  // a lone kind-5 block elsewhere
  int cells[BLOCK_MAX_CNT];
  ASSERT_EQ(bot.findLongestRun(cells), 7);
  // Both ends of the path are equally good; the search starts from the lowest cell.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cells[i], path[i]);
  EXPECT_TRUE(bot.playRun(cells, 7));
  EXPECT_EQ(host.count(Event::Exploded), 7);
}

TEST_F(RulesBotTest, NoRunOnABoardWithoutMoves) {
  setNoMoveBoard();
  int cells[BLOCK_MAX_CNT];
  EXPECT_EQ(bot.findLongestRun(cells), 0);
  EXPECT_EQ(bot.playTurn().runLength, 0);
}

TEST_F(RulesBotTest, ASearchOnAOneKindBoardStaysWithinItsBudget) {
  // Any path is a valid run here, so trying them all would take far too long. The search may stop
  // short of 36 cells but must still find a good run.
  setBoard(std::vector<int>(36, 2));
  int cells[BLOCK_MAX_CNT];
  const int n = bot.findLongestRun(cells);
  EXPECT_GE(n, 30);
  for (int i = 1; i < n; ++i) EXPECT_TRUE(BlockManager::isCanMove(cells[i - 1], cells[i]));
}

TEST_F(RulesBotTest, WholeTurnsKeepTheBoardSound) {
  int turns = 0;
  int lastScore = 0;
  for (int i = 0; i < 300; ++i) {
    const BotTurn turn = bot.playTurn();
    if (turn.runLength == 0) {
      // The board has no move left, so a new game with another seed takes over and the score
      // starts again from zero.
      newGame({}, 100 + i);
      lastScore = 0;
      continue;
    }
    ++turns;
    ASSERT_TRUE(turn.exploded) << "turn " << i;
    ASSERT_TRUE(boardIsWhole()) << "turn " << i;
    ASSERT_EQ(sched.pending(), 0u);
    ASSERT_FALSE(core.isRefillPending());
    ASSERT_TRUE(core.blockIsAllStop());
    for (const BlockObject& b : core.blocks) {
      ASSERT_FALSE(b.isBoomed || b.isSelected || b.isTriggered || b.isLanding) << "cell " << b.cellIndex;
    }
    const int score = core.score.realMyScoreGet();
    // Even the shortest run pays, so the score must rise strictly with each turn of a game.
    ASSERT_GT(score, lastScore);
    lastScore = score;
  }
  EXPECT_GT(turns, 250);
  // newGame clears the host's records, so these counts cover only the turns since the last
  // restart.
  EXPECT_GT(host.count(Event::BombMade), 0);
  EXPECT_GT(host.count(Event::BombSetOff), 0);
}

TEST_F(RulesBotTest, TheSameSeedPlaysTheSameGame) {
  auto play = [this](long seed) {
    newGame({}, seed);
    std::vector<int> trace;
    for (int i = 0; i < 80; ++i) {
      const BotTurn t = bot.playTurn();
      trace.push_back(t.runLength);
      trace.push_back(t.scoreGained);
      trace.push_back(t.frames);
    }
    // Packs kind and cell into one number: kind 3 in cell 17 gives 317. Cells stay below 100, so
    // different pairs cannot collide.
    for (const BlockObject& b : core.blocks) trace.push_back(b.kind * 100 + b.cellIndex);
    return trace;
  };
  const std::vector<int> first = play(1234);
  EXPECT_EQ(play(1234), first);
  EXPECT_NE(play(4321), first);
}

}  // namespace
}  // namespace bz::rules::test
