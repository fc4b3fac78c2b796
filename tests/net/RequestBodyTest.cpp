// The body of every request kind as the server receives it, byte for byte, and the side effects
// of building the setGame and score bodies.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "src/net/RequestBody.h"
#include "src/state/PersistedKeys.h"
#include "tests/engine/services/support/LoopbackHttpsServer.h"
#include "tests/net/NetTestSupport.h"

namespace {

using bz::test::LoopbackHttpsServer;
using net_test::NetTest;

// One player with something in every field a body reads.
void fillPlayer() {
  // Ids, names and tokens all differ from one another, so a body that reads the wrong field can't
  // match its expected text by luck.
  boundedTextCopy(appInfo.social_id, "1000123");
  boundedTextCopy(appInfo.social_name, "Mina");
  appInfo.time_offset = 9;
  boundedTextCopy(appUserInfo.uuid, "u-77");
  boundedTextCopy(appInfo.mac_hash, "mac#1");
  persistedSetText("brimzoID", "dev-42");
  persistedSetInt("push01", 1);
  persistedSetInt("push03", 0);
  boundedTextCopy(android_token, "tok-1");
  rankArray->removeAllObjects();
  rankArray->addObject(RankObject::create(nullptr, "f1", "Ann", ""));
  rankArray->addObject(RankObject::create(nullptr, "f2", "Bo", ""));
  // A positive code, an empty slot and a negative one: the setGame and score bodies expect "[ 3,
  // 0, 0 ]", so a negative slot goes out as 0.
  appUserInfo.select_item[0] = 3;
  appUserInfo.select_item[1] = 0;
  appUserInfo.select_item[2] = -1;
  appUserInfo.free_item = 0;
  // With the bonus of 10 below, the score body has to carry 12345 + 1234 = 13579.
  persistedSetInt("currentscore", 12345);
  beforeUserInfo.bonus = 10;
  currentDashCnt = 4;
  boundedTextCopy(appUserInfo.life_friend_id, "f2");
  appUserInfo.msg_seq = 31;
  persistedSetText("product_id", "coins_100");
  // The quote inside the receipt tests escaping: the server has to see a backslash in front of it.
  boundedTextCopy(m_receipt, "rc\"1");
  selectItemSlot = 2;
  appInfo.social_func = 5;
  appInfo.social_coin = 30;
  boundedTextCopy(tempFacebookId, "fb9");
  boundedTextCopy(tempFacebookName, "Neo");
  // The table test calls fillPlayer before every row, so a gate or figure changed by one row's
  // request or answer doesn't leak into the next.
  appInfo.set_game_busy = 0;
  appInfo.score_busy = 0;
  appInfo.test_server = 0;
}

// `path` is checked twice, as the end of the requested URL and as what the server received; `body`
// is compared whole, from "data=" to the final newline.
struct BodyCase {
  PacketType type;
  const char* path;
  const char* tag;
  const char* body;
};

// The usr member and the common members every body ends with, as the writer lays them out.
#define USR_TAIL                  \
  "   \"time_offset\" : 9,\n"     \
  "   \"usr\" : {\n"              \
  "      \"id\" : \"1000123\",\n" \
  "      \"name\" : \"Mina\"\n"   \
  "   },\n"                       \
  "   \"uuid\" : \"u-77\"\n"      \
  "}\n"
// Members are written in alphabetical order, so these three sit together only while no key sorts
// between them. The dataInfo and guestCheck rows carry "mac_address", which falls between "locale"
// and "os", and therefore spell the members out.
#define HEAD                  \
  "   \"locale\" : \"EN\",\n" \
  "   \"os\" : 2,\n"          \
  "   \"pgm_ver\" : \"1.2.7\",\n"
// Kept apart from HEAD because the guestLogin row needs HEAD followed by platform 0.
#define PLATFORM_1 "   \"platform_id\" : 1,\n"

// Each kind's own members are slotted in by alphabet: "dash_cnt" comes before HEAD, "seq" after
// the platform. The notice, guestLogin and guestCheck rows have no "usr", and fbCheck names the
// temporary account (fb9, Neo) instead of the current player. The path doesn't always follow the
// tag: guestLogin goes to /guestLoginById. A new member has to be put at its sorted place, or the
// exact comparison fails.
const BodyCase kBodies[] = {
    {PacketType_fbDataInfo, "/fbDataInfo", "PacketType_fbDataInfo",
     "data={\n"
     "   \"friends\" : [\n"
     "      {\n"
     "         \"id\" : \"f1\",\n"
     "         \"name\" : \"Ann\"\n"
     "      },\n"
     "      {\n"
     "         \"id\" : \"f2\",\n"
     "         \"name\" : \"Bo\"\n"
     "      }\n"
     "   ],\n" HEAD PLATFORM_1 USR_TAIL},
    {PacketType_dataInfo, "/dataInfo", "PacketType_dataInfo",
     "data={\n"
     "   \"device\" : \"tok-1\",\n"
     "   \"guest_id\" : \"dev-42\",\n"
     "   \"locale\" : \"EN\",\n"
     "   \"mac_address\" : \"mac#1\",\n"
     "   \"os\" : 2,\n"
     "   \"pgm_ver\" : \"1.2.7\",\n" PLATFORM_1 "   \"push_1\" : 1,\n"
     "   \"push_2\" : 0,\n" USR_TAIL},
    {PacketType_setGame, "/setGame", "PacketType_setGame",
     "data={\n"
     "   \"item_code\" : [ 3, 0, 0 ],\n"
     "   \"item_type\" : 1,\n" HEAD PLATFORM_1 USR_TAIL},
    {PacketType_score, "/score", "PacketType_score",
     "data={\n"
     "   \"dash_cnt\" : 4,\n"
     "   \"item_code\" : [ 3, 0, 0 ],\n"
     "   \"item_type\" : 1,\n" HEAD PLATFORM_1 "   \"score\" : 13579,\n" USR_TAIL},
    {PacketType_rank, "/rank", "PacketType_rank", "data={\n" HEAD PLATFORM_1 USR_TAIL},
    {PacketType_sendLife, "/sendLife", "PacketType_sendLife",
     "data={\n"
     "   \"friends_id\" : \"f2\",\n" HEAD PLATFORM_1 USR_TAIL},
    {PacketType_getMessageList, "/getMessageList", "PacketType_getMessageList", "data={\n" HEAD PLATFORM_1 USR_TAIL},
    {PacketType_getMessage, "/getMessage", "PacketType_getMessage",
     "data={\n" HEAD PLATFORM_1 "   \"seq\" : 31,\n" USR_TAIL},
    {PacketType_receipt, "/receipt", "PacketType_receipt",
     "data={\n" HEAD PLATFORM_1 "   \"product_id\" : \"coins_100\",\n"
     "   \"receipt\" : \"rc\\\"1\",\n"
     "   \"receipt_flag\" : 1,\n" USR_TAIL},
    {PacketType_buyLifeShop, "/buyLifeShop", "PacketType_buyLifeShop",
     "data={\n"
     "   \"item_code\" : 2,\n"
     "   \"item_type\" : 2,\n" HEAD PLATFORM_1 USR_TAIL},
    {PacketType_record, "/record", "PacketType_record", "data={\n" HEAD PLATFORM_1 USR_TAIL},
    {PacketType_notice, "/notice", "PacketType_notice",
     "data={\n" HEAD PLATFORM_1 "   \"time_offset\" : 9,\n"
     "   \"uuid\" : \"u-77\"\n"
     "}\n"},
    {PacketType_fbSocial, "/fbSocial", "PacketType_fbSocial",
     "data={\n"
     "   \"coin\" : 30,\n"
     "   \"func\" : 5,\n" HEAD PLATFORM_1 USR_TAIL},
    {PacketType_guestLogin, "/guestLoginById", "PacketType_guestLogin",
     "data={\n"
     "   \"guest_id\" : \"dev-42\",\n" HEAD "   \"platform_id\" : 0,\n"
     "   \"time_offset\" : 9,\n"
     "   \"uuid\" : \"u-77\"\n"
     "}\n"},
    {PacketType_guestCheck, "/guestCheck", "PacketType_guestCheck",
     "data={\n"
     "   \"locale\" : \"EN\",\n"
     "   \"mac_address\" : \"mac#1\",\n"
     "   \"os\" : 2,\n"
     "   \"pgm_ver\" : \"1.2.7\",\n"
     "   \"platform_id\" : 0,\n"
     "   \"time_offset\" : 9,\n"
     "   \"uuid\" : \"u-77\"\n"
     "}\n"},
    {PacketType_fbCheck, "/fbCheck", "PacketType_fbCheck",
     "data={\n" HEAD PLATFORM_1 "   \"time_offset\" : 9,\n"
     "   \"usr\" : {\n"
     "      \"id\" : \"fb9\",\n"
     "      \"name\" : \"Neo\"\n"
     "   },\n"
     "   \"uuid\" : \"u-77\"\n"
     "}\n"},
    {PacketType_appoday, "/appoday", "PacketType_appoday", "data={\n" HEAD PLATFORM_1 USR_TAIL},
};

class RequestBodyTest : public NetTest {
 protected:
  // The certificates are generated in the constructor, so one server is made for the whole suite
  // and only restarted between requests.
  static void SetUpTestSuite() { server_ = new LoopbackHttpsServer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // The base SetUp clears the server address and CA file, so a test has to set both after this. A
  // server that could not make its certificates stops the test here with its own error text.
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_TRUE(server_->ready()) << server_->error();
  }
  // The base TearDown shuts the HTTP client down first, and only then does the server go away.
  // Stopping here also covers a test that left its loop early on a failed ASSERT.
  void TearDown() override {
    NetTest::TearDown();
    server_->stop();
  }
  static LoopbackHttpsServer* server_;
};

LoopbackHttpsServer* RequestBodyTest::server_ = nullptr;

TEST_F(RequestBodyTest, EveryKindReachesTheServerAtItsPathWithItsTagAndExactBody) {
  // A kind added to the enum without a row here fails at once instead of going untested.
  ASSERT_EQ(std::size(kBodies), static_cast<size_t>(PacketType_count));
  // Without this the send hook only records the request and nothing reaches the server.
  forward_ = true;
  for (const BodyCase& c : kBodies) {
    SCOPED_TRACE(c.tag);
    // Each start listens on a fresh port, so the base URL has to be read after it, not once before
    // the loop.
    server_->start(LoopbackHttpsServer::Mode::Echo);
    setServerBase(server_->url(""));
    setServerCaFile(server_->caFile());
    fillPlayer();
    sent_.clear();

    packetRequest(c.type);
    ASSERT_TRUE(net_test::pumpUntilIdle());

    ASSERT_FALSE(sent_.empty());
    // The echoed answer is handled like any other and may chain further requests, so the row
    // checks the first one sent and doesn't count them.
    EXPECT_EQ(sent_[0].tag, c.tag);
    EXPECT_EQ(sent_[0].url, server_->url(c.path));
    auto got = server_->received();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, c.path);
    EXPECT_EQ(got[0].body, c.body);
    server_->stop();
  }
}

TEST_F(NetTest, SetGameCountsUsedItemsAndLeavesTheFreeItemOutOfTheSlots) {
  struct Case {
    int32_t slots[3];
    bool freeItem;
    int32_t freeIndex;
    const char* itemCode;
    int used;
  };
  // `used` counts the slots above zero, the free item included; the free item is then sent as 0.
  // It is matched as index + 1: in the second row index 4 means code 5, so { 2, 5, 0 } counts 2
  // but sends [ 2, 0, 0 ]. In the third row index 9 matches no slot, and all three codes are sent.
  const Case cases[] = {
      {{3, 0, -1}, false, 0, "[ 3, 0, 0 ]", 1},
      {{2, 5, 0}, true, 4, "[ 2, 0, 0 ]", 2},
      {{1, 2, 3}, true, 9, "[ 1, 2, 3 ]", 3},
      {{-4, 0, 0}, false, 0, "[ 0, 0, 0 ]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemCode);
    persistedSetInt("itemUseCnt", 7);
    java_->clearCalls();
    std::memcpy(appUserInfo.select_item, c.slots, sizeof c.slots);
    appUserInfo.free_item = c.freeItem;
    appUserInfo.free_item_index = c.freeIndex;

    // Building the body is what raises the count, so building it twice for one game would count
    // the items twice.
    std::string body = requestBodyText(buildRequestJson(PacketType_setGame));
    EXPECT_NE(body.find(std::string("\"item_code\" : ") + c.itemCode + ",\n"), std::string::npos) << body;
    EXPECT_EQ(persistedInt("itemUseCnt"), 7 + c.used);
    bz::Settings::shared().open(dir_.file("settings.txt"));  // what a restart reads: flushed
    EXPECT_EQ(persistedInt("itemUseCnt"), 7 + c.used);
    auto calls = javaCalls("sendUseItems");
    ASSERT_EQ(calls.size(), 1u);
    // The Java side gets the running total, for example 7 + 2 = 9, not this game's count alone.
    EXPECT_EQ(std::get<int>(calls[0].args.at(0)), 7 + c.used);
  }
}

// The server keeps two of the three notification switches: "push_1" carries "push01", "push_2"
// carries "push03"; "push02" (local notifications) stays on the device. Each row tells one mix-up
// of the keys from the right reading.
TEST_F(NetTest, DataInfoSendsTheServerSideNotificationSwitches) {
  struct Case {
    int push01, push02, push03;
    int push1, push2;
  };
  // In the third row, reading "push02" for "push_2" would give 1 where 0 is expected.
  const Case cases[] = {
      {1, 0, 0, 1, 0},
      {0, 0, 1, 0, 1},
      {0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "push01 " << c.push01 << ", push02 " << c.push02 << ", push03 " << c.push03);
    persistedSetInt("push01", c.push01);
    persistedSetInt("push02", c.push02);
    persistedSetInt("push03", c.push03);
    const Json::Value body = buildRequestJson(PacketType_dataInfo);
    // The type is checked separately because asInt() would also accept a boolean.
    ASSERT_TRUE(body["push_1"].isInt());
    ASSERT_TRUE(body["push_2"].isInt());
    EXPECT_EQ(body["push_1"].asInt(), c.push1);
    EXPECT_EQ(body["push_2"].asInt(), c.push2);
  }
}

TEST(ReportedScore, AddsTheTruncatedBonusInSixtyFourBitsAndClamps) {
  struct Case {
    int32_t score, bonus, reported;
  };
  // The result is score + score * bonus / 100, held within the 32-bit range. For 7 and 15 the
  // bonus is 1.05, cut to 1, giving 8; 2000000000 with 100 makes 4000000000 and stops at
  // INT32_MAX.
  const Case cases[] = {
      {12345, 10, 13579},  // 1234.5 drops its fraction
      {7, 15, 8},
      {-7, 15, -8},  // truncation toward zero
      {0, 50, 0},
      {INT32_MAX, 0, INT32_MAX},
      {INT32_MAX, 1, INT32_MAX},  // would overflow 32 bits
      {2000000000, 100, INT32_MAX},
      {INT32_MIN, 100, INT32_MIN},
      {100000, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reportedScore(c.score, c.bonus), c.reported) << c.score << " bonus " << c.bonus;
  }
}

TEST_F(NetTest, ScoreBodyReportsTheBonusScoreToTheJavaSideToo) {
  persistedSetInt("currentscore", 12345);
  beforeUserInfo.bonus = 10;
  // No request is sent here: building the body alone makes the sendScore call.
  Json::Value body = buildRequestJson(PacketType_score);
  EXPECT_EQ(body["score"].asInt(), 13579);
  auto calls = javaCalls("sendScore");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<int>(calls[0].args.at(0)), 13579);
}

TEST_F(NetTest, GuestModeSendsPlatformZeroAndTheGuestIdAsUsr) {
  appInfo.guest = 1;
  boundedTextCopy(appInfo.social_id, "g-555");
  for (int t = 0; t < PacketType_count; ++t) {
    SCOPED_TRACE(t);
    Json::Value body = buildRequestJson(static_cast<PacketType>(t));
    // Comparing with a Json::Value checks presence and type too, since a missing member reads as
    // null and null is not 0.
    EXPECT_EQ(body["platform_id"], Json::Value(0));
    EXPECT_EQ(body["uuid"], Json::Value(""));  // no UUID answer yet
    // fbCheck names the account being checked, not the current player, and some kinds carry no
    // "usr" at all.
    if (t == PacketType_fbCheck || !body.isMember("usr")) continue;
    EXPECT_EQ(body["usr"]["id"], Json::Value("g-555"));
    EXPECT_EQ(body["usr"]["name"], Json::Value(""));
  }
  // The loop skips kinds without "usr", so this makes sure that its checks ran for at least one
  // kind.
  EXPECT_TRUE(buildRequestJson(PacketType_fbDataInfo).isMember("usr"));
}

TEST_F(NetTest, DataInfoWithoutADeviceTokenLeavesDeviceOut) {
  // An empty token drops the member altogether; it is not sent as an empty text.
  EXPECT_FALSE(buildRequestJson(PacketType_dataInfo).isMember("device"));
  boundedTextCopy(android_token, "t");
  EXPECT_EQ(buildRequestJson(PacketType_dataInfo)["device"], Json::Value("t"));
}

}  // namespace
