// Answers: the common blocks, the answer state, every kind's own step, and malformed input.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "src/state/Catalogue.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Text.h"
#include "tests/net/NetTestSupport.h"

namespace {

using net_test::NetTest;
using net_test::TestLayer;
using Calls = std::vector<std::pair<int, int>>;

// The experience bar comes out at (150 - 100) * 100 / (300 - 100) = 25 percent.
const char* kUsr = R"("USR": {"lv": 7, "min_exp": 100, "max_exp": 300, "exp": 150, "coin": 42,
                        "hi_score": 9000, "life": 3, "bonus": 12, "inapp_yn": 1})";
// One row for each list: item_type 1 lands in itemList, item_type 2 in wobbletShopList. The second
// row has no "sale_rate" and is still accepted.
const char* kItem =
    R"("ITEM": [{"item_type": 1, "item_code": 1, "min_lv": 1, "coin": 100, "sale_yn": 0, "sale_rate": 0},
                              {"item_type": 2, "item_code": 1, "min_lv": 0, "coin": 5, "sale_yn": 0}])";
// The player, "me", is in the second row, so the rank read from this block is 2.
const char* kRank = R"("RANK": [{"id": "a", "lv": 3, "score": 500, "remain_life_send_time": -999},
                              {"id": "me", "lv": 7, "score": 400, "remain_life_send_time": 0}])";

// Joins blocks of the form "KEY": value into one object. The text starts as "{", so a length above
// 1 means that a block is already in and a comma is needed; an empty list gives "{}".
std::string obj(std::initializer_list<const char*> blocks) {
  std::string s = "{";
  for (const char* b : blocks) s += std::string(s.size() > 1 ? "," : "") + b;
  return s + "}";
}

class ResponseTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Ranking rows are matched against this id to find the player's place.
    boundedTextCopy(appInfo.social_id, "me");
  }
};

TEST_F(ResponseTest, CommonBlocksApplyWhateverTheKindAndThenTheKindsStepRuns) {
  TestLayer& hub = runScene(kSceneKindHub);
  // answer() hands the text straight to callbackNetwork, so no HTTP client or server takes part in
  // these tests.
  answer(PacketType_record, obj({kUsr, kItem, kRank, R"("RESULT": {"state": 4, "gold": 1})"}));
  EXPECT_EQ(appUserInfo.lv, 7);
  EXPECT_EQ(appUserInfo.exp_percent, 25);
  EXPECT_EQ(appUserInfo.coin, 42);
  EXPECT_EQ(appUserInfo.loaded, 1);
  EXPECT_EQ(afterUserInfo.hi_score, 9000);
  EXPECT_EQ(appInfo.inapp_known, 1);
  EXPECT_EQ(itemList->count(), 1u);
  EXPECT_EQ(wobbletShopList->count(), 1u);
  EXPECT_EQ(appInfo.ranking_list->count(), 2u);
  EXPECT_EQ(afterUserInfo.rank, 2);
  EXPECT_EQ(hub.rankingResets, 1);
  // The scene hears the kind together with the state taken from RESULT.
  EXPECT_EQ(hub.network, (Calls{{PacketType_record, 4}}));
  // Level 7 is past the tutorials.
  EXPECT_EQ(persistedInt("playcnt"), 5);
  auto level = javaCalls("sendLevel");
  ASSERT_EQ(level.size(), 1u);
  EXPECT_EQ(std::get<int>(level[0].args.at(0)), 7);
  EXPECT_EQ(loadingRemoves_, 1);
}

TEST_F(ResponseTest, TheAnswerStateIsResultOverRewardOverZero) {
  struct Case {
    const char* body;
    int state;
  };
  // RESULT wins even when REWARD is there as well. A RESULT that is null or holds a wrong type
  // counts as absent, so the third row falls through to REWARD and gives 2; with neither block the
  // state is 0.
  const Case cases[] = {
      {R"({"RESULT": {"state": 3}, "REWARD": {"state": 0}})", 3},
      {R"({"REWARD": {"state": 7}})", 7},
      {R"({"RESULT": {"state": "bad"}, "REWARD": {"state": 2}})", 2},
      {R"({"RESULT": null, "REWARD": {"state": 5}})", 5},
      {R"({})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A new layer for each row, so `network` holds just that row's call.
    TestLayer& shop = runScene(kSceneKindShop);
    answer(PacketType_buyLifeShop, c.body);
    EXPECT_EQ(shop.network, (Calls{{PacketType_buyLifeShop, c.state}}));
  }
}

TEST_F(ResponseTest, RankRowsGiveThePlayersPlaceOrOneBelowTheLastRow) {
  struct Case {
    const char* rows;
    int rank;
  };
  // The first match counts, so a duplicate id gives 1, not 2. Three rows without the player give 3
  // + 1 = 4. An empty list says nothing about the place and leaves the 9 set below.
  const Case cases[] = {
      {R"([{"id": "x"}, {"id": "me"}, {"id": "y"}])", 2},
      {R"([{"id": "me"}, {"id": "me"}])", 1},
      {R"([{"id": "x"}, {"id": "y"}, {"id": "z"}])", 4},
      {R"([])", 9},  // unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    TestLayer& hub = runScene(kSceneKindHub);
    afterUserInfo.rank = 9;
    // Starts different from the after rank, so the check below proves that the answer copies the
    // rank across, even when the list is empty and the copied value is the old 9.
    beforeUserInfo.rank = 0;
    answer(PacketType_rank, std::string(R"({"RANK": )") + c.rows + "}");
    EXPECT_EQ(afterUserInfo.rank, c.rank);
    EXPECT_EQ(beforeUserInfo.rank, c.rank);
    EXPECT_EQ(appInfo.ranking_loaded, 1);
    EXPECT_EQ(hub.rankingResets, 1);
    EXPECT_EQ(hub.finalRank, 1);
  }
  // The last row's empty RANK did replace the list, although it left the rank alone.
  EXPECT_EQ(appInfo.ranking_list->count(), 0u);
}

TEST_F(ResponseTest, RankRowsKeepTheirMembersAndOrder) {
  answer(PacketType_rank, obj({kRank}));
  ASSERT_EQ(appInfo.ranking_list->count(), 2u);
  auto* first = appInfo.ranking_list->at<RankingJsonObject>(0);
  EXPECT_STREQ(first->id, "a");
  EXPECT_EQ(first->lv, 3);
  EXPECT_EQ(first->score, 500);
  // The -999 in the row is the value of this constant and is stored as it came, not clamped to 0.
  EXPECT_EQ(first->remain_life_send_time, kRemainLifeSendNow);
  EXPECT_STREQ(first->label, "");
  EXPECT_STREQ(appInfo.ranking_list->at<RankingJsonObject>(1)->id, "me");
}

TEST_F(ResponseTest, RecordsLastWeekAndMail) {
  TestLayer& hub = runScene(kSceneKindHub);
  appInfo.last_week_rank = -1;
  // One answer with many blocks at once, with figures chosen to fall outside their ranges: item
  // codes 0 and 9, an eighth daily reward and a fractional "seq".
  answer(PacketType_appoday, R"({
    "RECODE": {"hi_dash": 4, "hi_score": 88, "avg_score": 40, "total_play_cnt": 12},
    "ITEM_RECODE": [{"item_code": 2, "total_play_cnt": 6}, {"item_code": 9, "total_play_cnt": 1},
                    {"item_code": 0, "total_play_cnt": 1}, {"item_code": 6, "total_play_cnt": 3}],
    "LAST_RANK": [{"id": "a", "lv": 1, "score": 2}, {"id": "me", "lv": 2, "score": 1}],
    "DT_DAILY_REWARD": [{"coin": 1}, {"coin": 2}, {"coin": 3}, {"coin": 4}, {"coin": 5}, {"coin": 6},
                        {"coin": 7}, {"coin": 8}],
    "DAY_REWARD": {"coin": 30, "day": 2},
    "MSG_CNT": {"msg_cnt": 5},
    "MSG": [{"sender_name": "Ann", "sender_id": "f1", "seq": 12.9, "coin": 10, "life": 1, "remain_sec": 60}],
    "UUID": {"uuid": "u-1"},
    "TIME_INFO": {"remain_life_sec": 100, "remain_next_rank_sec": 200, "remain_due_sec": 0},
    "IN_APP": [{"product_id": "p1", "price": 0.99, "coin": 100, "save_yn": 0}]})");
  EXPECT_EQ(appRecord.high_score, 88);
  EXPECT_EQ(appRecord.hi_dash, 4);
  EXPECT_EQ(appRecord.total_play_cnt, 12);
  // Item code n is stored at index n - 1, so code 2 fills index 1 and code 6 fills index 5. Codes
  // 0 and 9 have no place in the six entries and must be dropped, not written outside the array.
  int32_t expected[6] = {0, 6, 0, 0, 0, 3};
  EXPECT_EQ(std::memcmp(appRecord.item_play_cnt, expected, sizeof expected), 0);
  EXPECT_EQ(appInfo.last_week_rank, 2);
  EXPECT_EQ(appUserInfo.last_rank_loaded, 1);
  EXPECT_EQ(appInfo.last_ranking_list->count(), 2u);
  // The table holds seven days; the eighth row of the answer is left out.
  int32_t week[7] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(std::memcmp(todayBonus, week, sizeof week), 0);
  EXPECT_EQ(appUserInfo.day_reward_coin, 30);
  EXPECT_EQ(appUserInfo.day_reward_day, 2);
  EXPECT_EQ(std::string(appInfo.day_reward_text), "Today you've received 30 coins.");
  EXPECT_EQ(hub.dayReward, 1);
  EXPECT_EQ(appUserInfo.msg_cnt, 5);
  EXPECT_EQ(hub.mailCount, 1);
  ASSERT_EQ(messageList->count(), 1u);
  // 12.9 loses its fraction and is not rounded to 13.
  EXPECT_EQ(messageList->at<MessageObject>(0)->seq, 12);
  EXPECT_STREQ(messageList->at<MessageObject>(0)->sender_name, "Ann");
  EXPECT_STREQ(appUserInfo.uuid, "u-1");
  EXPECT_EQ(appUserInfo.remain_next_rank_sec, 200);
  // The ticket counts as active only while seconds remain: 0 here turns it off, and the 5 in the
  // later answer turns it on.
  EXPECT_EQ(appUserInfo.ticket_active, 0);
  EXPECT_EQ(coinShopList->count(), 1u);

  // A player off last week's list keeps the known place; a second day reward off the hub only
  // records the figures.
  runScene(kSceneKindShop);
  answer(PacketType_appoday, R"({"LAST_RANK": [{"id": "x"}], "DAY_REWARD": {"coin": 10, "day": 3},
                                  "TIME_INFO": {"remain_due_sec": 5}})");
  // This differs from RANK, where a player who isn't listed is placed one below the last row.
  EXPECT_EQ(appInfo.last_week_rank, 2);
  EXPECT_EQ(appUserInfo.day_reward_coin, 10);
  // The coin figure is now 10, but the text still tells of 30 because it is only rewritten on the
  // hub.
  EXPECT_EQ(std::string(appInfo.day_reward_text), "Today you've received 30 coins.");
  EXPECT_EQ(appUserInfo.ticket_active, 1);
}

TEST_F(ResponseTest, SetGameCopiesTheBeforeFiguresAndCallsTheShop) {
  TestLayer& shop = runScene(kSceneKindShop);
  appInfo.set_game_busy = 1;
  appUserInfo.exp = 150;
  // USR is applied before the kind's own step, so the before figures checked below already come
  // from this answer.
  answer(PacketType_setGame, obj({kUsr, R"("RESULT": {"state": 0})"}));
  EXPECT_EQ(appInfo.set_game_busy, 0);
  EXPECT_EQ(beforeUserInfo.exp_percent, 25);
  EXPECT_EQ(beforeUserInfo.bonus, 12);
  EXPECT_EQ(beforeUserInfo.lv, 7);
  EXPECT_EQ(beforeUserInfo.hi_score, 9000);
  EXPECT_EQ(beforeUserInfo.exp, 150);
  EXPECT_EQ(shop.network, (Calls{{PacketType_setGame, 0}}));

  // Without USR both bounds read as 0: full bar.
  answer(PacketType_setGame, R"({"RESULT": {"state": 2}})");
  // Minimum and maximum are equal here, so there is no range to divide by and the result has to be
  // fixed at 100.
  EXPECT_EQ(beforeUserInfo.exp_percent, 100);
  EXPECT_EQ(shop.network.back(), std::make_pair(static_cast<int>(PacketType_setGame), 2));
}

TEST_F(ResponseTest, ExpPercentIsComputedWithoutOverflow) {
  // The range is 4294967295, which is already too large for 32 bits, and it is multiplied by 100
  // before the division; the sums have to be done in 64 bits.
  answer(PacketType_record, R"({"USR": {"min_exp": -2147483648, "max_exp": 2147483647, "exp": 2147483647}})");
  EXPECT_EQ(appUserInfo.exp_percent, 100);
  answer(PacketType_record, R"({"USR": {"min_exp": 0, "max_exp": 3, "exp": 2}})");
  // 2 of 3 is 66.67 percent, cut to 66.
  EXPECT_EQ(appUserInfo.exp_percent, 66);
}

TEST_F(ResponseTest, ScoreAnswerFillsTheAfterFiguresAndAlwaysFreesTheGate) {
  TestLayer& game = runScene(kSceneKindGame);
  appInfo.score_busy = 1;
  answer(PacketType_score, R"({"REWARD": {"state": 1, "bf_exp": 10, "bonus": 3, "exp": 20, "lv": 2,
                                          "game_reward": 5, "lv_reward": 50}})");
  EXPECT_EQ(appInfo.score_busy, 0);
  // The REWARD state is kept here for whoever needs the outcome, since the scene call further down
  // doesn't carry it.
  EXPECT_EQ(getScoreReult, 1);
  EXPECT_EQ(afterUserInfo.bf_exp, 10);
  EXPECT_EQ(afterUserInfo.lv_reward, 50);
  EXPECT_EQ(appUserInfo.exp, 20);
  EXPECT_EQ(game.network, (Calls{{PacketType_score, 0}}));  // the game always hears 0

  appInfo.score_busy = 1;
  // An answer without REWARD must open the gate as well, or it would stay at 1 after the request
  // is over.
  answer(PacketType_score, "{}");
  EXPECT_EQ(appInfo.score_busy, 0);
  // REWARD of another kind only sets the state.
  answer(PacketType_record, R"({"REWARD": {"state": 0, "exp": 999}})");
  EXPECT_EQ(appUserInfo.exp, 20);
}

TEST_F(ResponseTest, DataInfoStoresTheGuestIdConnectsAndChainsRank) {
  persistedSetText("brimzoID", "old");
  answer(PacketType_dataInfo, R"({"USR": {"lv": 1, "guest_id": "dev-9"}})");
  EXPECT_EQ(persistedText("brimzoID"), "dev-9");
  bz::Settings::shared().open(dir_.file("settings.txt"));
  EXPECT_EQ(persistedText("brimzoID"), "dev-9");  // flushed
  EXPECT_EQ(javaCalls("setConnect").size(), 1u);
  // The send hook only records while forward_ is off, so the chained rank request goes nowhere and
  // no answer to it arrives by itself.
  EXPECT_EQ(sentTags(), std::vector<std::string>{"PacketType_rank"});

  // A USR without the id keeps the stored one; the id is only taken from dataInfo answers.
  answer(PacketType_dataInfo, R"({"USR": {"lv": 1}})");
  // Only the kind differs from an answer that would store the id, which shows that USR alone isn't
  // enough to replace it.
  answer(PacketType_record, R"({"USR": {"lv": 1, "guest_id": "other"}})");
  EXPECT_EQ(persistedText("brimzoID"), "dev-9");
}

TEST_F(ResponseTest, TheFbSocialFunc3ChainAsksForDataInfoWithoutRank) {
  // The chain runs fbDataInfo, fbSocial, dataInfo. Each answer is fed in by hand, and sentTags()
  // shows what it asked for next.
  appInfo.social_func = 3;
  runScene(kSceneKindHub);
  answer(PacketType_fbDataInfo, "{}");
  EXPECT_EQ(appInfo.login_done, 1);
  EXPECT_EQ(appInfo.data_info_after_login, 0);
  EXPECT_EQ(sentTags(), std::vector<std::string>{"PacketType_fbSocial"});

  answer(PacketType_fbSocial, R"({"FUNC": 3, "FB_REWARD": {"coin": 40}})");
  EXPECT_EQ(appInfo.free_coin_reward, 40);
  EXPECT_TRUE(alerts_.empty());
  // The pending function is used up, so a later login doesn't repeat it.
  EXPECT_EQ(appInfo.social_func, -1);
  // dataInfo normally chains rank. This flag tells the next dataInfo answer to leave it out, and
  // that answer clears the flag, so the one after it asks for rank again.
  EXPECT_EQ(appInfo.skip_rank_once, 1);
  EXPECT_EQ(sentTags(), (std::vector<std::string>{"PacketType_fbSocial", "PacketType_dataInfo"}));

  answer(PacketType_dataInfo, "{}");
  EXPECT_EQ(appInfo.skip_rank_once, 0);
  EXPECT_EQ(sent_.size(), 2u);  // no rank
  answer(PacketType_dataInfo, "{}");
  EXPECT_EQ(sentTags().back(), "PacketType_rank");
}

TEST_F(ResponseTest, FbSocialAlertsOnFuncFiveAndCallsTheSceneOtherwise) {
  TestLayer& hub = runScene(kSceneKindHub);
  appInfo.data_info_after_login = 1;
  // FUNC 5 raises the alert in place of the scene call, so the layer hears nothing.
  answer(PacketType_fbSocial, R"({"FUNC": 5, "FB_REWARD": {"coin": 25}})");
  EXPECT_EQ(alerts_, std::vector<int>{0});
  EXPECT_TRUE(hub.network.empty());
  // A FUNC that isn't a number matches none of the special cases, and the scene gets the RESULT
  // state.
  answer(PacketType_fbSocial, R"({"FUNC": "five", "RESULT": {"state": 1}})");
  EXPECT_EQ(hub.network, (Calls{{PacketType_fbSocial, 1}}));
  answer(PacketType_fbSocial, R"({"FUNC": 3})");  // after login with dataInfo: nothing more
  EXPECT_TRUE(sent_.empty());
}

TEST_F(ResponseTest, TheDefaultFreeCoinAlertFillsTheTextWithTheReward) {
  // SetUp replaced callAlert with a recorder; this puts the default one back so that its own work
  // can be checked.
  resetNetHooks();
  appInfo.free_coin_reward = 25;
  netHooks().callAlert(0);
  auto texts = javaCalls("reviewStringSet");
  ASSERT_EQ(texts.size(), 1u);
  // The button text goes along as the first argument and the finished sentence, with 25 filled in,
  // as the second.
  EXPECT_EQ(std::get<std::string>(texts[0].args.at(0)), getText(TEXT_FREE_COINS_BUTTON));
  EXPECT_EQ(std::get<std::string>(texts[0].args.at(1)), "You've received 25 coins.");
  EXPECT_EQ(javaCalls("callAlert").size(), 1u);
}

TEST_F(ResponseTest, GuestLoginEntersTheHubAsTheGuest) {
  runScene(kSceneKindTitle);
  // Starts non-empty to show that guest login clears the name; the "name" in the answer isn't
  // taken over either.
  boundedTextCopy(appInfo.social_name, "was");
  appInfo.isOfflinePlay = 1;
  answer(PacketType_guestLogin, R"({"GUEST_USR": {"id": "g-1", "name": "ignored"}})");
  EXPECT_STREQ(appInfo.social_id, "g-1");
  EXPECT_STREQ(appInfo.social_name, "");
  EXPECT_STREQ(appInfo.saved_guest_id, "g-1");
  EXPECT_EQ(getGuestId(), "g-1");
  EXPECT_EQ(appInfo.guest, 1);
  EXPECT_EQ(appInfo.like_checked, 1);
  EXPECT_EQ(appInfo.page_liked, 1);
  EXPECT_EQ(appInfo.isOfflinePlay, 0);
  EXPECT_EQ(appInfo.login_done, 1);
  // The guest is the only entry left in the friends list.
  ASSERT_EQ(rankArray->count(), 1u);
  EXPECT_STREQ(rankArray->at<RankObject>(0)->id, "g-1");
  EXPECT_EQ(hubReplacements_, 1);
}

TEST_F(ResponseTest, AGuestLoginAnswerWithoutAnIdIsAFailedLogin) {
  runScene(kSceneKindTitle);
  setGuestId("kept");
  // No block, an empty id and an id of the wrong type all have to end the same way: the stored
  // guest id and the current player stay, the hub isn't entered and the error popup shows once.
  for (const char* body : {"{}", R"({"GUEST_USR": {"id": ""}})", R"({"GUEST_USR": {"id": [1]}})"}) {
    SCOPED_TRACE(body);
    errorPopups_ = 0;
    answer(PacketType_guestLogin, body);
    EXPECT_EQ(getGuestId(), "kept");
    EXPECT_STREQ(appInfo.social_id, "me");
    EXPECT_EQ(appInfo.login_done, 0);
    EXPECT_EQ(hubReplacements_, 0);
    EXPECT_EQ(errorPopups_, 1);
  }
}

TEST_F(ResponseTest, GuestCheckStoresTheIdOrGuest) {
  struct Case {
    const char* body;
    const char* id;
  };
  // In the third row GUEST_USR is a text instead of an object, so the block is ignored, and the
  // fallback "guest" is stored as if there were no block.
  const Case cases[] = {
      {"{}", "guest"},
      {R"({"GUEST_USR": {"id": "dev-3", "name": ""}})", "dev-3"},
      {R"({"GUEST_USR": "dev-3"})", "guest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Emptied for each row, so the "no" read back below was written by this row's answer.
    persistedSetText("firstRun", "");
    answer(PacketType_guestCheck, c.body);
    // Opening the file again drops what is only in memory, so both values must already have been
    // saved.
    bz::Settings::shared().open(dir_.file("settings.txt"));
    EXPECT_EQ(persistedText("firstRun"), "no");
    EXPECT_EQ(persistedText("brimzoID"), c.id);
  }
}

TEST_F(ResponseTest, FbCheckOpensTheAccountPopupOnTheScenesThatHaveOne) {
  struct Case {
    int scene;
    const char* body;
    int kind;  // -1: no popup
  };
  // The presence of FB_USR decides, not its content: an empty object already means that the
  // account has a record. The game scene gets no popup even then.
  const Case cases[] = {
      {kSceneKindHub, R"({"FB_USR": {}})", kCommonPopupAccountHasRecord},
      {kSceneKindShop, "{}", kCommonPopupRestartNeeded},
      {kSceneKindTitle, R"({"FB_USR": {"id": "x"}})", kCommonPopupAccountHasRecord},
      {kSceneKindGame, R"({"FB_USR": {}})", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    popups_.clear();
    TestLayer& layer = runScene(c.scene);
    appInfo.account_check_busy = 1;
    answer(PacketType_fbCheck, c.body);
    // The gate opens on every scene, also on the one without a popup.
    EXPECT_EQ(appInfo.account_check_busy, 0);
    if (c.kind < 0) {
      EXPECT_TRUE(popups_.empty());
      continue;
    }
    ASSERT_EQ(popups_.size(), 1u);
    EXPECT_EQ(popups_[0].layer, static_cast<const void*>(&layer));
    EXPECT_EQ(popups_[0].kind, c.kind);
    EXPECT_EQ(popups_[0].zOrder, 10);
  }
}

TEST_F(ResponseTest, NoticeAnswers) {
  TestLayer& title = runScene(kSceneKindTitle);
  // first_run set makes the notice answer ask for guestCheck.
  appInfo.first_run = 1;
  appInfo.test_server = 1;
  boundedTextCopy(appInfo.notice_text, "previous");
  answer(PacketType_notice, "{}");
  EXPECT_EQ(sentTags(), std::vector<std::string>{"PacketType_guestCheck"});
  EXPECT_EQ(appInfo.notice_state, 0);
  EXPECT_EQ(appInfo.version_state, 0);
  EXPECT_EQ(appInfo.test_server, 0);
  // A missing NOTICE resets the two states to 0 but keeps the old text.
  EXPECT_STREQ(appInfo.notice_text, "previous");
  EXPECT_EQ(title.network, (Calls{{PacketType_notice, 0}}));

  // A notice that announces a social login on the hub shows the overlay; with the session
  // already open the login starts at once.
  appInfo.first_run = 0;
  TestLayer& hub = runScene(kSceneKindHub);
  java_->setIntAnswer("isFacebookAlreadyLogin", 1);
  // The counter runs on from the first part of the test, so only the difference is checked.
  int addsBefore = loadingAdds_;
  answer(PacketType_notice, R"({"NOTICE": {"state": 1, "pgm_ver_state": 0, "notice": "Hello"}})");
  EXPECT_EQ(appInfo.notice_state, 1);
  EXPECT_STREQ(appInfo.notice_text, "Hello");
  EXPECT_EQ(loadingAdds_ - addsBefore, 2);
  EXPECT_EQ(fbLogins_, 1);
  // The scene hears 0 although the notice has state 1, because the answer state comes from RESULT
  // or REWARD, not from NOTICE.
  EXPECT_EQ(hub.network, (Calls{{PacketType_notice, 0}}));

  // A stop notice blocks every later request of the process.
  sent_.clear();
  answer(PacketType_notice, R"({"NOTICE": {"state": 0, "pgm_ver_state": 6}})");
  EXPECT_EQ(appInfo.version_state, 6);
  // Every kind is tried, since the block has to hold for each of them and not just for the usual
  // ones.
  for (int t = 0; t < PacketType_count; ++t) packetRequest(static_cast<PacketType>(t));
  EXPECT_TRUE(sent_.empty());
}

TEST_F(ResponseTest, AnUnknownTagRunsOnlyTheCommonBlocks) {
  EXPECT_EQ(NetworkManager::getPacketType("PacketType_bogus"), PacketType_unknown);
  EXPECT_EQ(NetworkManager::getPacketType(""), PacketType_unknown);
  EXPECT_EQ(NetworkManager::getPacketType("PacketType_guestLogin"), PacketType_guestLogin);
  TestLayer& hub = runScene(kSceneKindHub);
  // The RESULT is there to show that even a valid state isn't passed to the scene when the kind is
  // unknown.
  answer(NetworkManager::getPacketType("PacketType_bogus"), obj({kUsr, R"("RESULT": {"state": 0})"}));
  EXPECT_EQ(appUserInfo.coin, 42);
  EXPECT_TRUE(hub.network.empty());
  EXPECT_EQ(hub.finalRank, 0);
  EXPECT_TRUE(sent_.empty());
}

// Malformed answers: nothing throws or overflows; the malformed block is ignored whole and the
// rest of the answer applies.
TEST_F(ResponseTest, MalformedAnswersNeverEndTheProgram) {
  const std::string mb(1 << 20, 'x');
  // One hundred thousand nested arrays: a reader that followed them to the bottom without a limit
  // could run out of stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string name, body;
    bool userApplies;  // the valid USR in the answer (if any) took effect
  };
  const std::string usr = kUsr;
  // Text that can't be parsed as a whole loses everything, so the valid USR next to the deeply
  // nested RANK doesn't apply. Text that parses but has a wrong type in one block loses that block
  // only, and USR takes effect. The binary row gives its length of 11 explicitly, because
  // otherwise the string would end at the zero byte after 7 characters.
  const std::vector<Case> cases = {
      {"top level array", R"([{"USR": {"coin": 42}}])", false},
      {"top level text", R"("USR")", false},
      {"top level number", "42", false},
      {"not json", "<html>502</html>", false},
      {"truncated", R"({"USR": {"coin": 42, "lv": 7)", false},
      {"deep nesting", deep, false},
      {"deep nesting inside a block", "{" + usr + R"(, "RANK": )" + deep + "}", false},
      {"text where a number belongs", R"({"USR": {"coin": "42"}, "UUID": {"uuid": "kept"}})", false},
      {"number out of range", R"({"USR": {"coin": 4294967296}, "UUID": {"uuid": "kept"}})", false},
      {"array where an object belongs", "{" + usr + R"(, "UUID": [1], "TIME_INFO": "soon", "RECODE": 3})", true},
      {"object where an array belongs", "{" + usr + R"(, "RANK": {"id": "me"}, "MSG": {}, "ITEM": {}, "IN_APP": 1})",
       true},
      {"bad row", "{" + usr + R"(, "RANK": [{"id": "me"}, 5], "LAST_RANK": [{"lv": "x"}], "MSG": [{"seq": []}]})",
       true},
      {"1 MB texts in small fields",
       "{" + usr + R"(, "UUID": {"uuid": ")" + mb + R"("}, "RANK": [{"id": ")" + mb + R"("}],
             "MSG": [{"sender_name": ")" +
           mb + R"(", "sender_id": ")" + mb + R"("}]})",
       true},
      {"binary", std::string("{\"USR\":\0\xff\xfe}", 11), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset comes first because the player id and the scene kind set by runScene both live in
    // appInfo. It also takes the coins back to 0, so a 42 can only come from this row.
    appStateReset();
    boundedTextCopy(appInfo.social_id, "me");
    boundedTextCopy(appUserInfo.uuid, "before");
    afterUserInfo.rank = 9;
    appInfo.score_busy = 1;
    TestLayer& game = runScene(kSceneKindGame);
    answer(PacketType_score, c.body);
    EXPECT_EQ(appUserInfo.coin, c.userApplies ? 42 : 0);
    // The kind's own step still runs.
    EXPECT_EQ(appInfo.score_busy, 0);
    // The score kind is used because its step shows from outside: whatever the body holds, the
    // gate opens and the game layer gets one call with 0.
    EXPECT_EQ(game.network, (Calls{{PacketType_score, 0}}));
    // The 1 MB id has to be cut to fit and still end with a zero byte inside the field.
    EXPECT_LT(std::strlen(appUserInfo.uuid), sizeof appUserInfo.uuid);
  }
}

TEST_F(ResponseTest, WrongTypedBlocksAreIgnoredWhileTheRestApplies) {
  // One old row, so a count of 2 afterwards means that the list was replaced, not added to.
  appInfo.ranking_list->addObject(RankingJsonObject::create("old", 1, 1, nullptr, 0));
  appUserInfo.remain_life_sec = 77;
  // Conversion works in one direction only: the number 7 is accepted as an id, but the text "1"
  // isn't accepted as a number of seconds.
  answer(PacketType_record, "{" + std::string(kUsr) + R"(, "RANK": [{"id": "a"}, {"id": 7}],
                                  "UUID": {"uuid": "u-2"}, "TIME_INFO": {"remain_life_sec": "1"}})");
  EXPECT_EQ(appUserInfo.coin, 42);
  EXPECT_STREQ(appUserInfo.uuid, "u-2");
  // A numeric id reads as its text, so RANK applies; TIME_INFO's text does not.
  EXPECT_EQ(appInfo.ranking_list->count(), 2u);
  EXPECT_EQ(appUserInfo.remain_life_sec, 77);

  // A block applies whole or not at all. The array used as an id spoils RANK despite its good
  // first row, and the text in "lv" keeps the valid coin value of 1 from being stored.
  answer(PacketType_record, R"({"RANK": [{"id": "a"}, {"id": ["me"]}], "USR": {"lv": "7", "coin": 1}})");
  EXPECT_EQ(appInfo.ranking_list->count(), 2u);  // the old list stays whole
  // "7" is the second row of the earlier answer, which shows that these are the old rows and not
  // two new ones.
  EXPECT_STREQ(appInfo.ranking_list->at<RankingJsonObject>(1)->id, "7");
  EXPECT_EQ(appUserInfo.coin, 42);
}

TEST_F(ResponseTest, LongTextsAreCutOnACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 40; ++i) name += "\xed\x95\x9c";  // 120 bytes of three-byte characters
  answer(PacketType_notice, R"({"NOTICE": {"notice": ")" + std::string(3000, 'n') + R"("}})");
  // One-byte characters can fill the field up to the terminating zero, with no boundary to step
  // back to.
  EXPECT_EQ(std::strlen(appInfo.notice_text), sizeof appInfo.notice_text - 1);
  answer(PacketType_record, R"({"UUID": {"uuid": ")" + name + R"("}})");
  EXPECT_EQ(std::strlen(appUserInfo.uuid), 63u);  // 21 whole characters
  // The prefix is compared as well, because the right length alone wouldn't show that the kept
  // bytes are intact.
  EXPECT_EQ(std::string(appUserInfo.uuid), name.substr(0, 63));
}

}  // namespace
