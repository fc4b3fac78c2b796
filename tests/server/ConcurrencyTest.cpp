// Many clients at once: every game each of them reports is counted exactly once, and gifts
// crossing between the same friends stay one per day.
#include <atomic>
#include <thread>
#include <vector>

#include "tests/server/ServerTestSupport.h"

namespace server_test {
namespace {

// Runs many client threads against one server and then checks the database or the mailbox for lost
// or doubled work. Threads report through atomic counters, and the test joins them before it reads
// any result. The first test gives each thread its own player, while the second lets all threads
// share one sender's session.
class ConcurrencyTest : public ServerTest {};

TEST_F(ConcurrencyTest, ParallelPlayersEachHaveEveryGameCountedOnce) {
  constexpr int kPlayers = 16, kGames = 12;
  std::vector<Player> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(guest());
    // Twelve games need more wobblets than a new guest has, so they are granted before the threads
    // start.
    ASSERT_EQ(grant(players.back(), "life", kGames).status, 200);
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kPlayers; ++i) {
    // The index is captured by value because the loop goes on changing it; the players are
    // captured by reference and no longer move. Failures are counted, since an ASSERT here would
    // leave only the lambda.
    threads.emplace_back([&, i] {
      Client c = newClient();
      for (int g = 0; g < kGames; ++g) {
        Json::Value none(Json::objectValue);
        Json::Value slots(Json::arrayValue);
        for (int k = 0; k < 3; ++k) slots.append(0);
        Json::Value start(Json::objectValue);
        start["item_type"] = 1;
        start["item_code"] = slots;
        Json::Value report = start;
        // The score tells player and game apart: i = 2, g = 3 gives 3003. Scores rise with g, so
        // the last game is also the week's best.
        report["score"] = 1000 * (i + 1) + g;
        report["dash_cnt"] = g;
        if (post(c, "/setGame", &players[i], start).state() != 0) ++failures;
        if (post(c, "/score", &players[i], report)["REWARD"]["state"] != 0) ++failures;
        if (post(c, "/rank", &players[i], none)["RANK"].size() != 9u) ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  for (int i = 0; i < kPlayers; ++i) {
    SCOPED_TRACE(i);
    int64_t sum = 0;
    // For player 0 this is 12 * 1000 + 66 = 12066, and the week's best is 1011. A lost or doubled
    // report would change the count or the sum.
    for (int g = 0; g < kGames; ++g) sum += 1000 * (i + 1) + g;
    EXPECT_EQ(queryInt("SELECT play_cnt FROM account WHERE social_id = ?1", players[i].id), kGames);
    EXPECT_EQ(queryInt("SELECT total_score FROM account WHERE social_id = ?1", players[i].id), sum);
    EXPECT_EQ(queryInt("SELECT week_score FROM account WHERE social_id = ?1", players[i].id),
              1000 * (i + 1) + kGames - 1);
  }
}

TEST_F(ConcurrencyTest, TheSameGiftSentFromManyConnectionsAtOnceGoesOutOnce) {
  Player amy = social("100009000000001", "Amy");
  Player ben = social("100009000000002", "Ben", {amy.id});
  constexpr int kTries = 8;
  std::atomic<int> accepted{0}, refused{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kTries; ++i) {
    threads.emplace_back([&] {
      Client c = newClient();
      Json::Value extra(Json::objectValue);
      extra["friends_id"] = ben.id;
      int state = post(c, "/sendLife", &amy, extra).state();
      (state == 0 ? accepted : refused)++;
    });
  }
  for (std::thread& t : threads) t.join();
  // One winner and seven refusals account for all eight tries; the mailbox check then shows that
  // the single acceptance stored a single message.
  EXPECT_EQ(accepted.load(), 1);
  EXPECT_EQ(refused.load(), kTries - 1);
  EXPECT_EQ(post("/getMessageList", &ben)["MSG"].size(), 1u);
}

}  // namespace
}  // namespace server_test
