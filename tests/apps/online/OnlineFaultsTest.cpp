// What the player sees when the game server misbehaves, through the real programs: a slow answer,
// an error status, a redirect to plain http and a server killed with a request in hand. The server
// plays each fault on request of the test (its admin endpoint); the runner is the player's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "tests/apps/online/OnlineProcesses.h"

namespace online_test {
namespace {

constexpr long long kMonday = 1766394000;  // 2025-12-22 09:00 UTC

// A new guest on the hub, the check-in board and its message closed.
const char* kFirstVisit =
    "wait net 20\nwait scene title 5\npress 1\nframes 30\npress 1\nwait net 20\nwait scene hub 10\nwait net 20\n"
    "press -1\nframes 30\npress 1\nframes 30\ndump player\n";
// The same guest later the same day: no check-in board.
const char* kLaterVisit =
    "wait net 20\nwait scene title 5\npress 1\nframes 30\npress 1\nwait net 20\nwait scene hub 10\nwait net 20\n";
const char* kNetworkError = "The network is unstable. Please check network connectivity.";

std::string idIn(const std::string& text) {
  size_t at = text.find("\nlogin ");
  if (at == std::string::npos) return "";
  at = text.find(" id ", at);
  return text.substr(at + 4, text.find(' ', at + 4) - at - 4);
}

// The fields of the last "dump player" in the text.
std::string lastPlayer(const std::string& text) {
  size_t at = text.rfind("\nlogin ");
  return at == std::string::npos ? "" : text.substr(at + 1);
}

class OnlineFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir + "/server");
    server = std::make_unique<ServerProcess>(dir + "/server");
    ASSERT_TRUE(server->start(0, kMonday)) << server->log();
    Output first = play(kFirstVisit);
    ASSERT_EQ(first.status, 0) << first.text;
    me = idIn(first.text);
    ASSERT_FALSE(me.empty()) << first.text;
    coins = fieldOf(lastPlayer(first.text), "coin");
    // A friend's gift of 100 coins waits in the mailbox.
    ASSERT_NE(server->admin("/admin/mail", "{\"id\": \"" + me +
                                               "\", \"from\": \"100004181920311\", \"name\": "
                                               "\"Mina Holt\", \"coin\": 100}"),
              "");
  }
  Output play(const std::string& script) {
    return headless(script, dir + "/player", server.get(), "--seed 3 --no-tutorial");
  }
  void fault(const std::string& json) { ASSERT_NE(server->admin("/admin/fault", json), "") << json; }

  std::string dir, me;
  long coins = 0;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(OnlineFaults, ASlowAnswerKeepsTheOverlayUpThenArrivesAndAnErrorStatusOffersARetry) {
  fault(R"({"path": "/getMessageList", "kind": "delay", "seconds": 2})");
  fault(R"({"path": "/getMessage", "kind": "status", "status": 500})");
  Output o = play(std::string(kLaterVisit) +
                  "press 2\n"  // the mailbox, answered two seconds late
                  "frames 30\n"
                  "dump state\n"
                  "wait net 20\n"
                  "dump state\n"
                  "dump player\n"
                  "press 10\n"  // accept the first message: answered with a 500
                  "wait net 20\n"
                  "dump tree\n"
                  "dump player\n"
                  "press 1\n"  // the network popup's retry
                  "wait net 20\n"
                  "dump player\n");
  ASSERT_EQ(o.status, 0) << o.text;
  size_t waiting = o.text.find("overlay 1\n");
  ASSERT_NE(waiting, std::string::npos) << "the overlay covers the wait:\n" << o.text;
  size_t arrived = o.text.find("overlay 0\n", waiting);
  ASSERT_NE(arrived, std::string::npos) << o.text;
  size_t list = o.text.find("messages 1\n  seq ", arrived);
  ASSERT_NE(list, std::string::npos) << "the late list still arrived:\n" << o.text;
  EXPECT_NE(o.text.find("from 100004181920311 coin 100 life 0", list), std::string::npos) << o.text;

  size_t popup = o.text.find(kNetworkError, list);
  ASSERT_NE(popup, std::string::npos) << "a 500 is a network error for the player:\n" << o.text;
  EXPECT_EQ(fieldOf(o.text, "coin", popup), coins) << "nothing was taken yet:\n" << o.text;
  std::string after = lastPlayer(o.text);
  EXPECT_EQ(fieldOf(after, "coin"), coins + 100) << "the retry took the gift, once:\n" << after;
  EXPECT_EQ(after.find("  seq "), std::string::npos) << after;
}

TEST_F(OnlineFaults, ARedirectToPlainHttpIsRefusedAndTheReceiptIsSentAgainOnRetry) {
  fault(R"({"path": "/receipt", "kind": "redirect"})");
  Output o = play(std::string(kLaterVisit) +
                  "press 8\n"  // the coin shop
                  "frames 60\n"
                  "press 0\n"  // the first pack: the store answers with a development receipt
                  "wait net 20\n"
                  "dump tree\n"
                  "dump player\n"
                  "press 1\n"  // retry
                  "wait net 20\n"
                  "dump tree\n"
                  "dump player\n");
  ASSERT_EQ(o.status, 0) << o.text;
  size_t popup = o.text.find(kNetworkError);
  ASSERT_NE(popup, std::string::npos) << "the redirect was not followed:\n" << o.text;
  EXPECT_EQ(fieldOf(o.text, "coin", popup), coins) << o.text;
  EXPECT_NE(o.text.find("Your purchase was successful.", popup), std::string::npos) << o.text;
  size_t pack = o.text.find("coin_packs ");
  long packCoins = fieldOf(o.text, "coin", o.text.find("\n  ", pack));
  ASSERT_GT(packCoins, 0) << o.text;
  EXPECT_EQ(fieldOf(lastPlayer(o.text), "coin"), coins + packCoins) << o.text;
}

// The server dies holding the request that takes a gift: the player gets the network popup, the
// retry reaches the restarted server, and the gift is taken once.
TEST_F(OnlineFaults, AServerKilledMidRequestShowsTheNetworkPopupAndTheRetryCountsOnce) {
  fault(R"({"path": "/getMessage", "kind": "hold"})");
  std::future<Output> run = std::async(std::launch::async, [this] {
    return play(std::string(kLaterVisit) +
                "press 2\n"
                "wait net 20\n"
                "press 10\n"  // held by the server, which is then killed
                "wait net 30\n"
                "dump tree\n"
                "wait wall 3\n"  // the server comes back meanwhile
                "press 1\n"
                "wait net 20\n"
                "dump player\n"
                "press 0\n"  // close the mailbox
                "frames 60\n"
                "press 2\n"  // and open it again: nothing left to take
                "wait net 20\n"
                "dump player\n");
  });
  int port = server->port();
  bool held = false;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !held && std::chrono::steady_clock::now() < deadline;) {
    held = server->admin("/admin/held", "{}").find("\"held\":1") != std::string::npos;
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(held) << "the game never sent getMessage";
  server->kill();
  ASSERT_TRUE(server->start(port, kMonday)) << server->log();

  Output o = run.get();
  ASSERT_EQ(o.status, 0) << o.text;
  EXPECT_NE(o.text.find(kNetworkError), std::string::npos) << o.text;
  size_t afterRetry = o.text.find("\nlogin ", o.text.find(kNetworkError));
  ASSERT_NE(afterRetry, std::string::npos) << o.text;
  EXPECT_EQ(fieldOf(o.text, "coin", afterRetry), coins + 100) << o.text;
  std::string reopened = lastPlayer(o.text);
  EXPECT_EQ(fieldOf(reopened, "coin"), coins + 100) << reopened;
  EXPECT_NE(reopened.find("messages 0\n"), std::string::npos) << reopened;
}

}  // namespace
}  // namespace online_test
