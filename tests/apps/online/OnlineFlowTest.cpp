// The online game end to end: the real brimzo-headless against a real brimzo-server on loopback,
// started as a developer starts them, driven by scripts that press the game's own buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/apps/online/OnlineProcesses.h"

namespace online_test {
namespace {

// A Monday morning of the server's clock, so a whole week lies ahead.
constexpr long long kMonday = 1766394000;  // 2025-12-22 09:00 UTC

// The title as a new player finds it: the server's notice over it, then the guest button. The hub
// greets the player with the day's check-in board and its coins.
const char* kGuestLogIn =
    "wait net 20\n"
    "wait scene title 5\n"
    "press 1\n"  // the notice's button
    "frames 30\n"
    "press 1\n"  // the title's guest button
    "wait net 20\n"
    "wait scene hub 10\n"
    "wait net 20\n"
    "dump player\n"
    "press -1\n"  // the check-in board
    "frames 30\n"
    "press 1\n"  // "Today you've received 50 coins."
    "frames 30\n";

// A wobblet for the friend on the first row (a new player's list shows it at the top), twice: the
// second tap finds the gift already sent today.
const char* kWobbletGift =
    "tap 275 312\n"
    "wait net 20\n"
    "dump player\n"
    "tap 275 312\n"
    "wait net 20\n";

// The bot plays the game that is starting, the score goes out and the result view shows; then the
// way to the hub: at once, or through the level-up and rank-up views, whichever the game led to.
const std::string kBotGameToHub =
    "wait scene play 10\n"
    "bot\n"
    "wait net 20\n"
    "frames 120\n"
    "dump state\n"
    "dump player\n"
    "press 1026 1007 1005 1025 until hub\n"
    "wait net 20\n";

// From the hub through the item shop (its first free item taken) into a game, and back.
const std::string kOneGame =
    "press 0\n"
    "wait scene shop 10\n"
    "wait net 20\n"
    "frames 30\n"
    "press 1\n"  // "Try this new item for free!"
    "frames 30\n"
    "press 0\n"  // the new item's panel
    "frames 30\n"
    "dump player\n"
    "press 1011\n"  // the first item
    "frames 30\n"
    "press 0\n"  // start: a wobblet flies, setGame goes out
    "wait net 20\n" +
    kBotGameToHub + "dump state\ndump player\n";

// A second game straight from the hub, no item.
const std::string kSecondGame =
    "press 0\n"
    "wait scene shop 10\n"
    "wait net 20\n"
    "press 0 until play\n" +  // the new item's panel, then start
    kBotGameToHub +
    "dump player\n";

// The section of `text` from the n-th (0-based) "login " line of a player dump on.
std::string playerDump(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = text.find("\nlogin ", i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return "";
  }
  size_t end = text.find("\nlogin ", at + 1);
  return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// The rows of the "ranking" list of a player dump: (id, score).
std::vector<std::pair<std::string, long>> rankingRows(const std::string& dump, const char* list = "ranking") {
  std::vector<std::pair<std::string, long>> rows;
  size_t at = dump.find(std::string("\n") + list + " ");
  if (at == std::string::npos) return rows;
  std::istringstream in(dump.substr(at + 1));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && line.rfind("  ", 0) == 0) {
    std::istringstream row(line);
    int pos = 0;
    std::string id, lvWord, scoreWord;
    long lv = 0, score = 0;
    row >> pos >> id >> lvWord >> lv >> scoreWord >> score;
    rows.emplace_back(id, score);
  }
  return rows;
}

std::string idOf(const std::string& dump) {
  std::istringstream in(dump.substr(dump.find(" id ") + 4));
  std::string id;
  in >> id;
  return id;
}

class OnlineFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    server = std::make_unique<ServerProcess>(dir + "/server");
    std::filesystem::create_directories(dir + "/server");
    ASSERT_TRUE(server->start(0, kMonday)) << server->log();
  }
  Output play(const std::string& script, const std::string& player, const std::string& args = "--seed 3") {
    return headless(script, dir + "/" + player, server.get(), args + " --no-tutorial");
  }
  std::string dir;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(OnlineFlow, AGuestPlaysTwoGamesSendsAGiftAndComesBackTheNextWeek) {
  Output week1 = play(kGuestLogIn + std::string(kWobbletGift) + kOneGame + kSecondGame, "guest");
  ASSERT_EQ(week1.status, 0) << week1.text;

  // The hub: the server's figures for a new account and its weekly ranking with the bot friends.
  std::string hub = playerDump(week1.text, 0);
  ASSERT_FALSE(hub.empty()) << week1.text;
  EXPECT_NE(hub.find("login 1 guest 1 offline 0"), std::string::npos) << hub;
  EXPECT_EQ(fieldOf(hub, "life"), 5) << hub;
  const long startCoins = fieldOf(hub, "coin");
  EXPECT_GT(startCoins, 0) << hub;
  EXPECT_GT(fieldOf(hub, "day_reward_coin"), 0) << hub;
  auto rows = rankingRows(hub);
  ASSERT_EQ(rows.size(), 9u) << hub;
  const std::string me = idOf(hub);
  EXPECT_EQ(rows.back(), std::make_pair(me, 0L)) << "a new player ranks last with no score:\n" << hub;

  // The gift: the friend's row waits a day for the next one; the second tap sent nothing.
  std::string gift = playerDump(week1.text, 1);
  size_t firstRow = gift.find("\nranking 9\n  1 ");
  ASSERT_NE(firstRow, std::string::npos) << gift;
  std::string row1 = gift.substr(firstRow + 11, gift.find('\n', firstRow + 11) - firstRow - 11);
  EXPECT_NE(row1.find(" send 86400"), std::string::npos) << row1;
  size_t sends = 0;
  for (size_t at = week1.text.find("PacketType_sendLife ->"); at != std::string::npos;
       at = week1.text.find("PacketType_sendLife ->", at + 1))
    ++sends;
  EXPECT_EQ(sends, 1u) << week1.text;

  // The shop has the server's prices.
  std::string shop = playerDump(week1.text, 2);
  EXPECT_EQ(fieldOf(shop, "items"), 6) << shop;
  EXPECT_NE(shop.find("  code 1 coin "), std::string::npos) << shop;

  // The game was played and reported; the result view shows what the score answer gave.
  size_t botLine = week1.text.find("bot ended after");
  ASSERT_NE(botLine, std::string::npos) << week1.text;
  long score = fieldOf(week1.text, "score", botLine);
  ASSERT_GT(score, 0) << week1.text;
  std::string result = playerDump(week1.text, 3);
  EXPECT_NE(week1.text.find("scene shop\nlock 0\nview 4\n"), std::string::npos) << week1.text;
  EXPECT_EQ(fieldOf(result, "hi_score"), score) << result;
  EXPECT_GT(fieldOf(result, "game_reward"), 0) << result;
  EXPECT_GT(fieldOf(result, "exp"), 0) << result;
  // Answers arrive in wall time, so the frames (and draws) before a game differ from run to run
  // and so does the game: its first or its second game takes the player up a level.
  const bool firstLevelsUp = fieldOf(result, "after lv") > 1;
  if (firstLevelsUp) {
    EXPECT_EQ(fieldOf(result, "life"), 5) << "a new level fills the wobblets:\n" << result;
  } else {
    EXPECT_EQ(fieldOf(result, "life"), 4) << "the game cost one wobblet:\n" << result;
    EXPECT_GT(fieldOf(result, "remain_life_sec"), 0) << "a wobblet is on its way back:\n" << result;
  }
  // The free first use of the item cost nothing: the coins grew by the game's (and level's) reward.
  EXPECT_EQ(fieldOf(result, "coin"), startCoins + fieldOf(result, "game_reward") + fieldOf(result, "lv_reward"))
      << result;

  // Back on the hub the weekly ranking carries the new score, once.
  std::string after = playerDump(week1.text, 4);
  rows = rankingRows(after);
  ASSERT_EQ(rows.size(), 9u) << after;
  int mine = 0;
  long rankOfMine = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].first == me) {
      ++mine;
      rankOfMine = static_cast<long>(i) + 1;
      EXPECT_EQ(rows[i].second, score) << after;
    }
  }
  EXPECT_EQ(mine, 1) << after;
  EXPECT_NE(after.find("rank " + std::to_string(rankOfMine) + "\n"), std::string::npos) << after;

  // Two games' experience passes the first level's bound: a level up with its reward.
  std::string levelUp = firstLevelsUp ? result : playerDump(week1.text, 5);
  EXPECT_EQ(fieldOf(levelUp, "after lv"), 2) << levelUp;
  EXPECT_GT(fieldOf(levelUp, "lv_reward"), 0) << levelUp;
  std::string hub2 = playerDump(week1.text, 6);
  EXPECT_GE(fieldOf(hub2, "lv"), 2) << hub2;
  long best = 0;
  for (const auto& row : rankingRows(hub2))
    if (row.first == me) best = row.second;
  EXPECT_GE(best, score) << "the weekly score is the week's best:\n" << hub2;
  rankOfMine = 0;
  for (size_t i = 0; i < rankingRows(hub2).size(); ++i)
    if (rankingRows(hub2)[i].first == me) rankOfMine = static_cast<long>(i) + 1;

  // A week later the same device finds the same guest; the hub opens on last week's result.
  ASSERT_NE(server->admin("/admin/clock", "{\"advance\": 604800}"), "");
  Output week2 = play(kGuestLogIn, "guest");
  ASSERT_EQ(week2.status, 0) << week2.text;
  std::string back = playerDump(week2.text, 0);
  EXPECT_EQ(idOf(back), me) << back;
  EXPECT_EQ(fieldOf(back, "life"), 5) << "the wobblet came back meanwhile:\n" << back;
  auto lastWeek = rankingRows(back, "last_ranking");
  ASSERT_EQ(lastWeek.size(), 9u) << back;
  EXPECT_EQ(fieldOf(back, "last_week_rank"), rankOfMine) << back;
  for (const auto& row : rankingRows(back)) {
    if (row.first == me) {
      EXPECT_EQ(row.second, 0) << "the new week starts at 0:\n" << back;
    }
  }
}

TEST_F(OnlineFlow, ASocialLogInListsTheFriendsAndAGuestMovesToItsSocialAccount) {
  const char* socialLogIn =
      "wait net 20\n"
      "wait scene title 5\n"
      "press 1\n"  // the notice
      "frames 30\n"
      "press 0\n"  // the title's social button
      "wait net 20\n"
      "wait scene hub 10\n"
      "wait net 20\n"
      "dump player\n"
      "dump tree\n"
      "press -1\n"  // the check-in board
      "frames 30\n"
      "press 1\n"
      "frames 30\n"
      "press 8\n"  // the coin shop
      "frames 60\n"
      "press 7\n"  // free coins: an offer finished, reported with the next account refresh
      "wait net 20\n"
      "dump player\n";
  Output social = play(socialLogIn, "social");
  ASSERT_EQ(social.status, 0) << social.text;
  std::string hub = playerDump(social.text, 0);
  EXPECT_NE(hub.find("login 1 guest 0 offline 0"), std::string::npos) << hub;
  EXPECT_EQ(rankingRows(hub).size(), 9u) << hub;
  // The rows carry the friends' names from the social network (the development server's bots).
  for (const char* name : {"Mina Holt", "Theo Marsh", "Ravi Castell"}) {
    EXPECT_NE(social.text.find(std::string("text=\"") + name + "\""), std::string::npos) << name;
  }
  EXPECT_NE(social.text.find("PacketType_fbSocial ->"), std::string::npos) << social.text;
  EXPECT_EQ(fieldOf(playerDump(social.text, 1), "coin"), fieldOf(hub, "coin") + 100) << social.text;

  // A guest presses the hub's log-in button: the server links the guest to the new social
  // account, the game asks for a restart and ends.
  Output guest = play(std::string(kGuestLogIn) +
                          "dump player\n"
                          "press 9\n"  // the guest's log-in button
                          "wait net 20\n"
                          "frames 30\n"
                          "dump tree\n"
                          "press 1\n"  // "Please restart application."
                          "frames 30\n"
                          "dump state\n",
                      "switch");
  ASSERT_EQ(guest.status, 0) << guest.text;
  EXPECT_NE(guest.text.find("For a safe log-in, you need restart the application."), std::string::npos) << guest.text;
  EXPECT_NE(guest.text.find("appExit(0)"), std::string::npos) << guest.text;
  EXPECT_EQ(guest.text.find("frame ", guest.text.find("appExit(0)")), std::string::npos)
      << "the game ended at the restart button:\n"
      << guest.text;
  std::string asGuest = playerDump(guest.text, 1);
  const long guestCoins = fieldOf(asGuest, "coin");

  // The restart finds the live social session: the hub, the social account, the guest's coins.
  Output restarted = play(
      "wait net 20\n"
      "press 1\n"  // the notice; its button logs in again
      "wait net 20\n"
      "wait scene hub 10\n"
      "wait net 20\n"
      "dump player\n",
      "switch");
  ASSERT_EQ(restarted.status, 0) << restarted.text;
  std::string now = playerDump(restarted.text, 0);
  EXPECT_NE(now.find("login 1 guest 0 offline 0"), std::string::npos) << now;
  EXPECT_NE(idOf(now), idOf(asGuest)) << now;
  EXPECT_EQ(idOf(now).rfind("1000", 0), 0u) << "a social id:\n" << now;
  EXPECT_EQ(fieldOf(now, "coin"), guestCoins) << now;
  EXPECT_EQ(rankingRows(now).size(), 9u) << now;
}

TEST_F(OnlineFlow, AWobbletPackIsPaidInCoins) {
  Output o = play(std::string(kGuestLogIn) +
                      "dump player\n"
                      "press 4\n"  // the wobblet shop
                      "frames 60\n"
                      "press 0\n"  // the first pack
                      "wait net 20\n"
                      "dump tree\n"
                      "dump player\n",
                  "wobblets");
  ASSERT_EQ(o.status, 0) << o.text;
  std::string before = playerDump(o.text, 1), after = playerDump(o.text, 2);
  EXPECT_NE(o.text.find("PacketType_buyLifeShop ->"), std::string::npos) << o.text;
  EXPECT_NE(o.text.find("Your purchase was successful."), std::string::npos) << o.text;
  EXPECT_LT(fieldOf(after, "coin"), fieldOf(before, "coin")) << before << after;
  EXPECT_GT(fieldOf(after, "life"), fieldOf(before, "life")) << before << after;
}

// No --server: the game starts the development server itself and plays online.
TEST(OnlineByDefault, TheHeadlessRunnerPlaysOnlineAgainstItsOwnServer) {
  std::string dir = freshDir("default");
  Output first = headless(kGuestLogIn, dir + "/data", nullptr, "--seed 4 --no-tutorial");
  ASSERT_EQ(first.status, 0) << first.text;
  std::string hub = playerDump(first.text, 0);
  EXPECT_NE(hub.find("login 1 guest 1 offline 0"), std::string::npos) << first.text;
  EXPECT_EQ(rankingRows(hub).size(), 9u) << hub;
  EXPECT_TRUE(std::filesystem::exists(dir + "/data/server/cert.pem"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/data/server/brimzo.db"));

  // The next start keeps the certificate and the account.
  std::string cert;
  std::getline(std::ifstream(dir + "/data/server/cert.pem"), cert, '\0');
  // (Today's check-in is done: no board this time.)
  Output second = headless(
      "wait net 20\nwait scene title 5\npress 1\nframes 30\npress 1\nwait net 20\nwait scene hub 10\nwait net 20\n"
      "dump player\n",
      dir + "/data", nullptr, "--seed 4 --no-tutorial");
  ASSERT_EQ(second.status, 0) << second.text;
  std::string again;
  std::getline(std::ifstream(dir + "/data/server/cert.pem"), again, '\0');
  EXPECT_EQ(again, cert);
  EXPECT_EQ(idOf(playerDump(second.text, 0)), idOf(hub));
}

// What scripts/play runs with no display: a guest's game through the server in the process.
TEST(OnlineByDefault, TheOnlineBotPlaysAGameAndPrintsWhatTheServerMadeOfIt) {
  std::string dir = freshDir("online-bot");
  Output o = headless("", dir + "/data", nullptr, "--online-bot --seed 2");
  ASSERT_EQ(o.status, 0) << o.text;
  size_t bot = o.text.find("bot ended after ");
  ASSERT_NE(bot, std::string::npos) << o.text;
  long score = fieldOf(o.text, "score", bot);
  EXPECT_GT(score, 0) << o.text;
  size_t summary = o.text.find("online as guest G");
  ASSERT_NE(summary, std::string::npos) << o.text;
  EXPECT_NE(o.text.find("high score " + std::to_string(score) + ";", summary), std::string::npos) << o.text;
  EXPECT_NE(o.text.find(" of 9\n", summary), std::string::npos) << "the weekly ranking with the bot friends:\n"
                                                                << o.text;
}

}  // namespace
}  // namespace online_test
