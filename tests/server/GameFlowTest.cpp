// The game's flows end to end: a guest's first games, wobblets coming back with the clock, the
// week's end, gifts through the mailbox, store receipts and linking a guest to a social account.
#include <algorithm>

#include "server/DevFriends.h"
#include "tests/server/ServerTestSupport.h"

namespace server_test {
namespace {

// Plays whole sequences of requests against one server and checks the replies as a player's state
// builds up, so the order of calls within a test matters. Time moves when a test calls advance or
// setNow, which makes refills, expiry and the week's end exact to the second. Where a refusal must
// leave no trace, a database dump from before it is compared with one from after. The helpers find
// a player's place in a ranking list and check the list's order.
class GameFlowTest : public ServerTest {
 protected:
  // The device hash is the one the first test sends to guestCheck; the guest id ties the request
  // to the player passed in.
  Json::Value dataInfoExtra(const Player& p) {
    Json::Value extra(Json::objectValue);
    extra["mac_address"] = "device-1";
    extra["guest_id"] = p.id;
    extra["push_1"] = 1;
    extra["push_2"] = 1;
    return extra;
  }
  // The row of `id` in a RANK or LAST_RANK list (1-based), 0 when missing.
  static int placeOf(const Json::Value& rows, const std::string& id) {
    // Places count from 1 so that 0 can mean missing. Callers therefore check for a place above 0
    // before they index with place - 1.
    for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
      if (rows[i]["id"].asString() == id) return static_cast<int>(i) + 1;
    }
    return 0;
  }
  static bool sortedByScore(const Json::Value& rows) {
    // Neighbours are compared from the second row on. Equal scores pass, and so does a list of one
    // row or none.
    for (Json::ArrayIndex i = 1; i < rows.size(); ++i) {
      if (rows[i - 1]["score"].asInt() < rows[i]["score"].asInt()) return false;
    }
    return true;
  }
};

TEST_F(GameFlowTest, GuestCheckLoginDataRankSetGameScoreAndTheRankingShowsTheNewScore) {
  Json::Value check(Json::objectValue);
  check["mac_address"] = "device-1";
  Reply checked = post("/guestCheck", nullptr, check);
  std::string id = checked["GUEST_USR"]["id"].asString();
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(post("/guestCheck", nullptr, check)["GUEST_USR"]["id"].asString(), id) << "one account per device";
  Json::Value noDevice(Json::objectValue);
  noDevice["mac_address"] = "";
  std::string first = post("/guestCheck", nullptr, noDevice)["GUEST_USR"]["id"].asString();
  EXPECT_FALSE(first.empty());
  EXPECT_NE(post("/guestCheck", nullptr, noDevice)["GUEST_USR"]["id"].asString(), first)
      << "without a device hash nothing ties two checks together";

  Json::Value login(Json::objectValue);
  login["guest_id"] = id;
  Reply logged = post("/guestLoginById", nullptr, login);
  ASSERT_EQ(logged["GUEST_USR"]["id"].asString(), id);
  // The session is put together by hand from the login reply, because this test walks through the
  // requests itself instead of calling guest().
  Player p{id, logged["UUID"]["uuid"].asString(), ""};
  EXPECT_EQ(p.uuid.size(), 32u);

  Reply data = post("/dataInfo", &p, dataInfoExtra(p));
  EXPECT_EQ(data["USR"]["lv"].asInt(), 1);
  EXPECT_EQ(data["USR"]["life"].asInt(), 5);
  EXPECT_EQ(data["DAY_REWARD"]["day"].asInt(), 1);
  int coin = data["USR"]["coin"].asInt();
  // A new account holds 1000 coins and the first day's reward adds 50, which gives the 1050 that
  // the prices below are measured against.
  EXPECT_EQ(coin, 1000 + data["DAY_REWARD"]["coin"].asInt());
  EXPECT_EQ(data["TIME_INFO"]["remain_next_rank_sec"].asInt64(), kWeekEnd - kStartNow);
  EXPECT_EQ(data["TIME_INFO"]["remain_life_sec"].asInt(), 0);

  Reply rank = post("/rank", &p);
  ASSERT_EQ(rank["RANK"].size(), 1u + brimzo_server::kDevFriendCount) << "the player and the bot friends";
  EXPECT_EQ(placeOf(rank["RANK"], p.id), static_cast<int>(rank["RANK"].size())) << "no score yet: last";
  EXPECT_TRUE(sortedByScore(rank["RANK"]));
  for (const Json::Value& row : rank["RANK"]) EXPECT_EQ(row["remain_life_send_time"].asInt(), -999);

  // Items 1 and 2 cost 500 and 800; the player has 1050.
  EXPECT_EQ(setGame(p, 1, 2).state(), 2);
  // Both items together cost 1300 and were refused; item 1 alone leaves 1050 - 500 = 550. Going
  // from five wobblets to four starts the 480 second refill.
  Reply start = setGame(p, 1);
  ASSERT_EQ(start.state(), 0);
  EXPECT_EQ(start["USR"]["coin"].asInt(), coin - 500);
  EXPECT_EQ(start["USR"]["life"].asInt(), 4);
  EXPECT_EQ(start["TIME_INFO"]["remain_life_sec"].asInt(), 480);

  Reply result = score(p, 1500000, 4);
  ASSERT_EQ(result.status, 200);
  const Json::Value& reward = result["REWARD"];
  EXPECT_EQ(reward["state"].asInt(), 0);
  EXPECT_EQ(reward["bf_exp"].asInt(), 0);
  // With 1500000 points the experience is 10 + 75 = 85 and the coins are 5 + 60 = 65, so the
  // balance becomes 550 + 65 = 615.
  EXPECT_EQ(reward["exp"].asInt(), 10 + 1500000 / 20000);
  EXPECT_EQ(reward["lv"].asInt(), 1) << "85 experience is short of level 2 (100)";
  EXPECT_EQ(reward["game_reward"].asInt(), 5 + 1500000 / 25000);
  EXPECT_EQ(result["USR"]["coin"].asInt(), coin - 500 + reward["game_reward"].asInt());
  EXPECT_EQ(result["RECODE"]["hi_score"].asInt(), 1500000);
  EXPECT_EQ(result["RECODE"]["hi_dash"].asInt(), 4);

  Reply after = post("/rank", &p);
  int place = placeOf(after["RANK"], p.id);
  // Stop here if the player is missing, or the next line would index the list with -1.
  ASSERT_GT(place, 0);
  EXPECT_EQ(after["RANK"][place - 1]["score"].asInt(), 1500000);
  EXPECT_TRUE(sortedByScore(after["RANK"]));
  EXPECT_LT(place, static_cast<int>(after["RANK"].size())) << "1.5 million beats the weakest bot";

  // A second report of the same game counts nothing; an impossible score is refused and the
  // game stays open for the real one.
  EXPECT_EQ(score(p, 1500000).state(), 8);
  // The first game was closed by its report, so a new one must be started before the refused and
  // the accepted score can be tried on it.
  ASSERT_EQ(setGame(p).state(), 0);
  EXPECT_EQ(score(p, -5).state(), 11);
  EXPECT_EQ(score(p, 900000)["REWARD"]["state"].asInt(), 0);
  Reply record = post("/record", &p);
  // Two games count, the refused -5 and the repeated report do not: (1500000 + 900000) / 2 =
  // 1200000. The second game used no item, so item 1 is the one row.
  EXPECT_EQ(record["RECODE"]["total_play_cnt"].asInt(), 2);
  EXPECT_EQ(record["RECODE"]["avg_score"].asInt(), (1500000 + 900000) / 2);
  ASSERT_EQ(record["ITEM_RECODE"].size(), 1u);
  EXPECT_EQ(record["ITEM_RECODE"][0]["item_code"].asInt(), 1);
}

TEST_F(GameFlowTest, ALevelUpPaysItsCoinsRefillsTheWobbletsAndRaisesTheBonus) {
  Player p = guest();
  ASSERT_EQ(setGame(p).state(), 0);
  // 10 + 4 000 000 / 20 000 = 200 experience: level 2 starts at 100, level 3 at 300.
  Reply r = score(p, 4000000);
  // 200 experience lies between 100 and 300, so one level is gained. The start had left four
  // wobblets, and the level's refill brings them back to five.
  EXPECT_EQ(r["REWARD"]["lv"].asInt(), 2);
  EXPECT_EQ(r["REWARD"]["lv_reward"].asInt(), 100);
  EXPECT_EQ(r["USR"]["life"].asInt(), 5);
  EXPECT_EQ(r["USR"]["bonus"].asInt(), 1);
  EXPECT_EQ(r["USR"]["min_exp"].asInt(), 100);
  EXPECT_EQ(r["USR"]["max_exp"].asInt(), 300);
}

TEST_F(GameFlowTest, WobbletsComeBackOneEveryEightMinutesUpToFive) {
  Player p = guest();
  // A score of 1000 earns 10 experience, since 1000 / 20000 rounds down to 0. The six games scored
  // in this test reach 60, short of level 2, whose refill would upset the counts.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(setGame(p).state(), 0);
    ASSERT_EQ(score(p, 1000)["REWARD"]["state"].asInt(), 0);
    server_.advance(60);
  }
  // Five games a minute apart: the first refill came after 8 minutes of the first.
  std::string before = dumpDatabase();
  Reply none = setGame(p);
  EXPECT_EQ(none.state(), 1);
  EXPECT_EQ(none["USR"]["life"].asInt(), 0);
  // The refill clock started with the first game and later starts did not reset it: after five
  // steps of 60 seconds, 480 - 300 = 180 seconds remain.
  EXPECT_EQ(none["TIME_INFO"]["remain_life_sec"].asInt(), 480 - 300);
  EXPECT_EQ(dumpDatabase(), before) << "a refused start writes nothing";

  // These 180 seconds complete the first 480. The wobblet that returns is spent by the same
  // request, so the reply shows 0 and a full 480 seconds to wait.
  server_.advance(180);
  Reply back = setGame(p);
  ASSERT_EQ(back.state(), 0) << "one wobblet came back";
  EXPECT_EQ(back["USR"]["life"].asInt(), 0);
  EXPECT_EQ(back["TIME_INFO"]["remain_life_sec"].asInt(), 480);
  ASSERT_EQ(score(p, 1000).status, 200);

  // 1540 seconds hold three full refills of 480 with 100 left over. The pack adds five to those
  // three, and at eight no refill is pending.
  server_.advance(3 * 480 + 100);
  Json::Value extra(Json::objectValue);
  extra["item_type"] = 2;
  extra["item_code"] = 1;
  Reply bought = post("/buyLifeShop", &p, extra);
  EXPECT_EQ(bought["USR"]["life"].asInt(), 3 + 5) << "packs go above the refill limit";
  EXPECT_EQ(bought["TIME_INFO"]["remain_life_sec"].asInt(), 0);

  // A day would be enough for 180 refills, yet the count stays at eight and this start takes it to
  // seven.
  server_.advance(24 * 3600);
  EXPECT_EQ(setGame(p)["USR"]["life"].asInt(), 7) << "no refill above five";
}

TEST_F(GameFlowTest, AnUnlimitedTicketLetsGamesStartWithoutSpendingWobblets) {
  Player p = guest();
  // The coins are granted because the ticket has to be paid for before its effect can be tested.
  ASSERT_EQ(grant(p, "coin", 5000).status, 200);
  Json::Value extra(Json::objectValue);
  extra["item_type"] = 2;
  extra["item_code"] = 3;
  Reply bought = post("/buyLifeShop", &p, extra);
  ASSERT_EQ(bought.state(), 0);
  EXPECT_EQ(bought["TIME_INFO"]["remain_due_sec"].asInt(), 24 * 3600);
  Reply start = setGame(p);
  EXPECT_EQ(start["USR"]["life"].asInt(), 5);
  ASSERT_EQ(score(p, 1000).status, 200);
  // The clock moves by exactly the time the ticket had left, so a ticket no longer counts at its
  // last second. The next start spends a wobblet again, 5 to 4.
  server_.advance(24 * 3600);
  EXPECT_EQ(setGame(p)["USR"]["life"].asInt(), 4) << "the ticket ran out";
  extra["item_code"] = 9;
  EXPECT_EQ(post("/buyLifeShop", &p, extra).state(), 3);
}

TEST_F(GameFlowTest, TheWeeksEndShowsLastWeeksOrderOncePaysThePlaceAndStartsScoresAtZero) {
  Player p = guest();
  ASSERT_EQ(setGame(p).state(), 0);
  // The score has to beat the bots, because the test goes on to expect first place and the reward
  // that belongs to it.
  ASSERT_EQ(score(p, 2100000).status, 200) << "above every bot's weekly best";
  Player rival = guest();
  ASSERT_EQ(setGame(rival).state(), 0);
  ASSERT_EQ(score(rival, 400000).status, 200);
  Reply before = post("/rank", &p);
  EXPECT_FALSE(before.json.isMember("LAST_RANK"));
  EXPECT_EQ(placeOf(before["RANK"], p.id), 1);

  // Ten seconds before the end the same week still counts down. The next step crosses the boundary
  // by five seconds, so the new week has 7 * 86400 - 5 seconds left.
  server_.setNow(kWeekEnd - 10);
  EXPECT_EQ(post("/rank", &p)["TIME_INFO"]["remain_next_rank_sec"].asInt(), 10);
  server_.setNow(kWeekEnd + 5);
  Reply changed = post("/rank", &p);
  ASSERT_TRUE(changed.json.isMember("LAST_RANK"));
  EXPECT_EQ(placeOf(changed["LAST_RANK"], p.id), 1);
  EXPECT_EQ(changed["LAST_RANK"][0]["score"].asInt(), 2100000);
  EXPECT_EQ(changed["LAST_RANK"].size(), 1u + brimzo_server::kDevFriendCount);
  // The same reply carries both weeks: LAST_RANK keeps the 2100000 points while RANK already lists
  // the player with 0.
  int own = placeOf(changed["RANK"], p.id);
  ASSERT_GT(own, 0);
  EXPECT_EQ(changed["RANK"][own - 1]["score"].asInt(), 0);
  EXPECT_EQ(changed["TIME_INFO"]["remain_next_rank_sec"].asInt(), 7 * 86400 - 5);
  // The reward's message is counted in the very reply that shows last week's order.
  EXPECT_EQ(changed["MSG_CNT"]["msg_cnt"].asInt(), 1);

  Reply mail = post("/getMessageList", &p);
  ASSERT_EQ(mail["MSG"].size(), 1u);
  EXPECT_EQ(mail["MSG"][0]["sender_id"].asString(), "BRIMZO RANK REWARD");
  EXPECT_EQ(mail["MSG"][0]["coin"].asInt(), 500);
  EXPECT_FALSE(post("/rank", &p).json.isMember("LAST_RANK")) << "shown once";

  // The week has moved already; another player still gets their own result on their next rank.
  Reply rivalRank = post("/rank", &rival);
  ASSERT_TRUE(rivalRank.json.isMember("LAST_RANK"));
  int rivalPlace = placeOf(rivalRank["LAST_RANK"], rival.id);
  EXPECT_GT(rivalPlace, 1);
  EXPECT_EQ(placeOf(rivalRank["LAST_RANK"], p.id), 0) << "guests are not each other's friends";
  Reply rivalMail = post("/getMessageList", &rival);
  ASSERT_EQ(rivalMail["MSG"].size(), 1u);
  const int placeCoin[] = {500, 300, 200, 100};
  // Places from the fourth on share the last entry: place 2 reads index 1, which is 300, and place
  // 7 is cut to 4 and reads 100.
  EXPECT_EQ(rivalMail["MSG"][0]["coin"].asInt(), placeCoin[std::min(rivalPlace, 4) - 1]);

  // A player who did not play last week sees the result but earns nothing.
  Player idle = guest();
  server_.setNow(kWeekEnd + 7 * 86400 + 1);
  Reply idleRank = post("/rank", &idle);
  EXPECT_TRUE(idleRank.json.isMember("LAST_RANK"));
  EXPECT_EQ(idleRank["MSG_CNT"]["msg_cnt"].asInt(), 0);
}

TEST_F(GameFlowTest, AWobbletGiftLandsInTheFriendsMailboxAndIsTakenOnce) {
  Player amy = social("100009000000001", "Amy");
  // Only Ben's login names Amy; hers came first and named nobody. The second id belongs to no
  // player made in this test.
  Player ben = social("100009000000002", "Ben", {amy.id, "100009999999999"});
  Player stranger = social("100009000000003", "Cleo");
  Json::Value toBen(Json::objectValue);
  toBen["friends_id"] = ben.id;
  ASSERT_EQ(post("/sendLife", &amy, toBen).state(), 0) << "friendship goes both ways";
  Reply again = post("/sendLife", &amy, toBen);
  EXPECT_EQ(again.state(), 9);
  EXPECT_EQ(post("/sendLife", &stranger, toBen).state(), 10);

  Reply amyRank = post("/rank", &amy);
  int row = placeOf(amyRank["RANK"], ben.id);
  ASSERT_GT(row, 0);
  // The wait for the next gift starts at a full day. The clock has not moved since the gift was
  // sent, so the value is exact.
  EXPECT_EQ(amyRank["RANK"][row - 1]["remain_life_send_time"].asInt(), 86400);

  Reply list = post("/getMessageList", &ben);
  ASSERT_EQ(list["MSG"].size(), 1u);
  EXPECT_EQ(list["MSG"][0]["sender_id"].asString(), amy.id);
  EXPECT_EQ(list["MSG"][0]["sender_name"].asString(), "Amy");
  EXPECT_EQ(list["MSG"][0]["life"].asInt(), 1);
  EXPECT_EQ(list["MSG"][0]["remain_sec"].asInt(), 3 * 86400);

  Json::Value take(Json::objectValue);
  take["seq"] = list["MSG"][0]["seq"];
  Reply taken = post("/getMessage", &ben, take);
  EXPECT_EQ(taken.state(), 0);
  // A gift is added on top of a full five, so it is not lost to the refill limit.
  EXPECT_EQ(taken["USR"]["life"].asInt(), 6);
  EXPECT_EQ(taken["MSG"].size(), 0u);
  std::string before = dumpDatabase();
  Reply twice = post("/getMessage", &ben, take);
  EXPECT_EQ(twice.state(), 5);
  EXPECT_EQ(dumpDatabase(), before);
  EXPECT_EQ(post("/getMessage", &amy, take).state(), 5) << "another player's message";

  // The step is exactly the 86400 seconds shown in the ranking, so the wait is over when it
  // reaches zero. Three more days then expire this second gift, unread.
  server_.advance(86400);
  ASSERT_EQ(post("/sendLife", &amy, toBen).state(), 0) << "a day later";
  server_.advance(3 * 86400);
  EXPECT_EQ(post("/getMessageList", &ben)["MSG"].size(), 0u) << "kept three days";
  take["seq"] = 0;
  EXPECT_EQ(post("/getMessage", &ben, take).state(), 5);
}

TEST_F(GameFlowTest, ADevelopmentReceiptCreditsItsProductOnceAndAnyOtherIsRefused) {
  Player p = guest();
  Json::Value r(Json::objectValue);
  r["receipt_flag"] = 1;
  r["product_id"] = "brimzo.coin.5500";
  // The receipt is made of a fixed prefix, the product and an order name, split by colons. The
  // product must be the one named in product_id.
  r["receipt"] = "DEV-RECEIPT:brimzo.coin.5500:order-17";
  Reply ok = post("/receipt", &p, r);
  ASSERT_EQ(ok.state(), 0);
  EXPECT_EQ(ok["USR"]["coin"].asInt(), 1000 + 5500);
  EXPECT_EQ(ok["USR"]["inapp_yn"].asInt(), 1);

  // The dump is taken after the valid receipt was stored, so the comparison at the end covers the
  // refused ones alone.
  std::string before = dumpDatabase();
  struct Case {
    const char* product;
    const char* receipt;
    int state;
  };
  // State 7 is an order already credited and 6 a receipt that does not hold: no prefix, another
  // product, no order name, or a space in it. State 3 is a well formed receipt for a product that
  // is not sold.
  const Case refused[] = {
      {"brimzo.coin.5500", "DEV-RECEIPT:brimzo.coin.5500:order-17", 7},
      {"brimzo.coin.5500", "MIIT3gYJKoZIhvcNAQcCoIIT", 6},
      {"brimzo.coin.5500", "DEV-RECEIPT:brimzo.coin.140000:order-18", 6},
      {"brimzo.coin.5500", "DEV-RECEIPT:brimzo.coin.5500:", 6},
      {"brimzo.coin.5500", "DEV-RECEIPT:brimzo.coin.5500:a b", 6},
      {"brimzo.coin.9", "DEV-RECEIPT:brimzo.coin.9:order-19", 3},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.receipt);
    r["product_id"] = c.product;
    r["receipt"] = c.receipt;
    Reply no = post("/receipt", &p, r);
    EXPECT_EQ(no.state(), c.state);
    EXPECT_FALSE(no["RESULT"]["message"].asString().empty());
    EXPECT_EQ(no["USR"]["coin"].asInt(), 6500);
  }
  EXPECT_EQ(dumpDatabase(), before);
}

TEST_F(GameFlowTest, AGuestLinksToANewSocialAccountButNotToOneThatHasARecord) {
  Player taken = social("100009000000001", "Amy");
  Player g = guest();
  ASSERT_EQ(setGame(g).state(), 0);
  ASSERT_EQ(score(g, 777000).status, 200);

  Json::Value usr(Json::objectValue);
  usr["id"] = taken.id;
  usr["name"] = "Amy";
  Json::Value extra(Json::objectValue);
  extra["usr"] = usr;
  // The id already has an account, so the reply carries FB_USR and the guest is not linked. The
  // guest's session stays valid, as the next fbCheck uses it.
  Reply exists = post("/fbCheck", &g, extra);
  EXPECT_TRUE(exists.json.isMember("FB_USR"));

  usr["id"] = "100009000000042";
  usr["name"] = "Dara";
  extra["usr"] = usr;
  Reply linked = post("/fbCheck", &g, extra);
  EXPECT_EQ(linked.state(), 0);
  EXPECT_FALSE(linked.json.isMember("FB_USR"));
  // The restarted game logs in socially and finds the guest's progress.
  Player dara = social("100009000000042", "Dara");
  EXPECT_EQ(post("/record", &dara)["RECODE"]["hi_score"].asInt(), 777000);
  EXPECT_EQ(post("/rank", &g).status, 401) << "the guest session ended with the new login";
}

TEST_F(GameFlowTest, TheDailyCheckInPaysOncePerDayAndClimbsOnConsecutiveDays) {
  Player p = guest();
  Json::Value extra = dataInfoExtra(p);
  EXPECT_EQ(post("/dataInfo", &p, extra)["DAY_REWARD"]["coin"].asInt(), 50);
  EXPECT_EQ(post("/dataInfo", &p, extra)["DAY_REWARD"]["coin"].asInt(), 0);
  // One day later the streak goes on: day 2 pays 60 after 50. A step of two days then skips one,
  // and the count is back at 1.
  server_.advance(86400);
  Reply second = post("/dataInfo", &p, extra);
  EXPECT_EQ(second["DAY_REWARD"]["day"].asInt(), 2);
  EXPECT_EQ(second["DAY_REWARD"]["coin"].asInt(), 60);
  server_.advance(2 * 86400);
  EXPECT_EQ(post("/dataInfo", &p, extra)["DAY_REWARD"]["day"].asInt(), 1) << "a missed day starts again";
}

TEST_F(GameFlowTest, TheOfferWallRewardIsCappedAndOtherSocialFuncsPayNothing) {
  Player p = social("100009000000001", "Amy");
  Json::Value extra(Json::objectValue);
  extra["func"] = 3;
  extra["coin"] = 1000000;
  Reply wall = post("/fbSocial", &p, extra);
  // The request asks for 1000000 coins and gets 1000, which takes the balance from 1000 to 2000.
  // Func 1 sends the same amount and gets 0.
  EXPECT_EQ(wall["FB_REWARD"]["coin"].asInt(), 1000);
  EXPECT_EQ(wall["FUNC"].asInt(), 3);
  EXPECT_EQ(wall["USR"]["coin"].asInt(), 2000);
  extra["func"] = 1;
  EXPECT_EQ(post("/fbSocial", &p, extra)["FB_REWARD"]["coin"].asInt(), 0);
}

}  // namespace
}  // namespace server_test
