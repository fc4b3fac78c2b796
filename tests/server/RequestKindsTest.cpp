// Every request kind at its path, answered with the blocks the game reads for it, each block in
// the shape the game's answer handling expects (member names and JSON types).
#include <functional>
#include <map>

#include "tests/server/ServerTestSupport.h"

namespace server_test {
namespace {

// Sends requests of many kinds and checks two things about each reply: that it holds exactly the
// expected blocks, and that the blocks have the members and JSON types listed in one table. The
// table of shapes is shared by the cases, while each case names its path, player, extra members
// and blocks. The cases run in order against one server, so earlier requests supply the games,
// gifts and sessions that later ones use.
enum class T { Int, Num, Text, Object, Array };

bool hasType(const Json::Value& v, T t) {
  // Int requires a value that fits a 32-bit int. Num also takes larger whole numbers and
  // fractions, which is why seq and price use it. With no default case, a compiler can warn when a
  // new kind is not handled.
  switch (t) {
    case T::Int:
      return v.isInt();
    case T::Num:
      return v.isNumeric();
    case T::Text:
      return v.isString();
    case T::Object:
      return v.isObject();
    case T::Array:
      return v.isArray();
  }
  return false;
}

using Shape = std::map<std::string, T>;

// What the game reads of each block; an object block is checked itself, an array block on
// every element.
const std::map<std::string, Shape>& blockShapes() {
  // Built on the first call and kept for the whole run, so the reference stays valid and find and
  // end in expectShape belong to the same map. An empty shape, as for FB_USR, asks only that the
  // block is an object.
  static const std::map<std::string, Shape> shapes = {
      {"RECODE", {{"hi_dash", T::Int}, {"hi_score", T::Int}, {"avg_score", T::Int}, {"total_play_cnt", T::Int}}},
      {"ITEM_RECODE", {{"item_code", T::Int}, {"total_play_cnt", T::Int}}},
      {"LAST_RANK", {{"id", T::Text}, {"lv", T::Int}, {"score", T::Int}, {"remain_life_send_time", T::Int}}},
      {"REWARD",
       {{"state", T::Int},
        {"bf_exp", T::Int},
        {"bonus", T::Int},
        {"exp", T::Int},
        {"lv", T::Int},
        {"game_reward", T::Int},
        {"lv_reward", T::Int}}},
      {"RESULT", {{"state", T::Int}}},
      {"DT_DAILY_REWARD", {{"coin", T::Int}}},
      {"DAY_REWARD", {{"coin", T::Int}, {"day", T::Int}}},
      {"IN_APP", {{"product_id", T::Text}, {"price", T::Num}, {"coin", T::Int}, {"save_yn", T::Int}}},
      {"MSG_CNT", {{"msg_cnt", T::Int}}},
      {"MSG",
       {{"sender_name", T::Text},
        {"sender_id", T::Text},
        {"seq", T::Num},
        {"coin", T::Int},
        {"life", T::Int},
        {"remain_sec", T::Int}}},
      {"UUID", {{"uuid", T::Text}}},
      {"RANK", {{"id", T::Text}, {"lv", T::Int}, {"score", T::Int}, {"remain_life_send_time", T::Int}}},
      {"USR",
       {{"lv", T::Int},
        {"min_exp", T::Int},
        {"max_exp", T::Int},
        {"exp", T::Int},
        {"coin", T::Int},
        {"hi_score", T::Int},
        {"life", T::Int},
        {"bonus", T::Int},
        {"inapp_yn", T::Int}}},
      {"ITEM",
       {{"item_type", T::Int},
        {"item_code", T::Int},
        {"min_lv", T::Int},
        {"coin", T::Int},
        {"sale_yn", T::Int},
        {"sale_rate", T::Int}}},
      {"TIME_INFO", {{"remain_life_sec", T::Int}, {"remain_next_rank_sec", T::Int}, {"remain_due_sec", T::Int}}},
      {"NOTICE", {{"state", T::Int}, {"pgm_ver_state", T::Int}, {"url", T::Text}, {"notice", T::Text}}},
      {"GUEST_USR", {{"id", T::Text}, {"name", T::Text}}},
      {"FB_USR", {}},
      {"FB_REWARD", {{"coin", T::Int}}},
  };
  return shapes;
}

void expectShape(const std::string& name, const Json::Value& block) {
  SCOPED_TRACE(name);
  // FUNC is a bare number and not a block with members, so it has no entry in the table.
  if (name == "FUNC") {
    EXPECT_TRUE(block.isInt());
    return;
  }
  auto it = blockShapes().find(name);
  ASSERT_NE(it, blockShapes().end()) << "a block the game does not read";
  // An ASSERT in this lambda leaves only the lambda, so a bad row does not stop the check of the
  // rows after it. Members that are not in the table are ignored.
  auto check = [&](const Json::Value& object) {
    ASSERT_TRUE(object.isObject());
    for (const auto& [member, type] : it->second) {
      EXPECT_TRUE(object.isMember(member) && hasType(object[member], type)) << member;
    }
  };
  if (block.isArray()) {
    // Without this an empty list would pass with no row looked at. Callers that expect an empty
    // list must skip it before they call.
    EXPECT_GT(block.size(), 0u) << "an empty list shows nothing of its shape";
    for (const Json::Value& e : block) check(e);
  } else {
    check(block);
  }
}

class RequestKindsTest : public ServerTest {};

TEST_F(RequestKindsTest, EveryKindAnswersWithItsBlocksInTheGamesShapes) {
  // Two social friends, so that gifts, mail and rankings have something in them.
  Player amy = social("100009000000001", "Amy");
  Player ben = social("100009000000002", "Ben", {amy.id});
  Json::Value life(Json::objectValue);
  life["friends_id"] = ben.id;
  // The gift gives Ben a message, and his game with item 1 gives his item record a row. Both must
  // exist before his dataInfo is checked below.
  ASSERT_EQ(post("/sendLife", &amy, life).state(), 0);
  ASSERT_EQ(setGame(ben, 1).state(), 0);
  ASSERT_EQ(score(ben, 400000).status, 200);
  // The list is read now because the message's seq is needed later, when the getMessage case is
  // built.
  Reply messages = post("/getMessageList", &ben);
  ASSERT_EQ(messages["MSG"].size(), 1u);
  // The guest has to exist before the first table is built, which copies its id into the
  // guestLoginById case.
  Player link = guest();

  // Starting from an object value makes with({}) an empty JSON object and not null. A name given
  // twice would keep its last value.
  auto with = [](std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value o(Json::objectValue);
    for (const auto& m : members) o[m.first] = m.second;
    return o;
  };
  Json::Value noItems(Json::arrayValue);
  for (int i = 0; i < 3; ++i) noItems.append(0);

  struct Case {
    const char* path;
    const Player* player;
    Json::Value extra;
    std::set<std::string> blocks;
  };
  const Case cases[] = {
      {"/fbDataInfo", &amy, with({{"friends", Json::Value(Json::arrayValue)}}), {"UUID", "RESULT"}},
      {"/notice", nullptr, with({}), {"NOTICE", "RESULT"}},
      {"/guestCheck", nullptr, with({{"mac_address", "5f2c9e"}}), {"GUEST_USR", "RESULT"}},
      {"/guestLoginById", nullptr, with({{"guest_id", link.id}}), {"GUEST_USR", "UUID", "RESULT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Reply r = post(c.path, c.player, c.extra);
    ASSERT_EQ(r.status, 200);
    // The sets must be equal, so a block too many fails just as a missing one does.
    EXPECT_EQ(keysOf(r.json), c.blocks);
    for (const std::string& b : keysOf(r.json)) expectShape(b, r.json[b]);
    EXPECT_EQ(r.state(), 0);
  }
  // fbDataInfo and guestLogin hand out a new session; the earlier ones are gone.
  amy = social(amy.id, amy.name);
  link = guest();

  // The order carries state. Amy's setGame opens the game that score closes, Ben's sendLife fills
  // the mailbox that Amy's getMessageList reads, and Ben's dataInfo runs before his message is
  // taken. In the fbCheck case Ben's id already has an account, which is what brings FB_USR into
  // the reply.
  const Case sessionCases[] = {
      {"/dataInfo",
       &ben,
       with({{"mac_address", "5f2c9e"}, {"guest_id", ""}, {"push_1", 1}, {"push_2", 0}, {"device", "tok"}}),
       {"USR", "TIME_INFO", "ITEM", "IN_APP", "MSG_CNT", "DAY_REWARD", "DT_DAILY_REWARD", "RECODE", "ITEM_RECODE",
        "RESULT"}},
      {"/setGame", &amy, with({{"item_type", 1}, {"item_code", noItems}}), {"USR", "TIME_INFO", "RESULT"}},
      {"/score",
       &amy,
       with({{"item_type", 1}, {"item_code", noItems}, {"score", 250000}, {"dash_cnt", 3}}),
       {"REWARD", "USR", "TIME_INFO", "RECODE", "RANK"}},
      {"/rank", &amy, with({}), {"RANK", "USR", "TIME_INFO", "MSG_CNT", "RESULT"}},
      {"/sendLife", &ben, with({{"friends_id", amy.id}}), {"RANK", "RESULT"}},
      {"/getMessageList", &amy, with({}), {"MSG", "MSG_CNT", "RESULT"}},
      {"/getMessage",
       &ben,
       with({{"seq", messages["MSG"][0]["seq"]}}),
       {"MSG", "MSG_CNT", "USR", "TIME_INFO", "RESULT"}},
      {"/receipt",
       &amy,
       with({{"receipt_flag", 1}, {"product_id", "brimzo.coin.1000"}, {"receipt", "DEV-RECEIPT:brimzo.coin.1000:o1"}}),
       {"USR", "RESULT"}},
      {"/buyLifeShop", &amy, with({{"item_type", 2}, {"item_code", 1}}), {"USR", "TIME_INFO", "RESULT"}},
      {"/record", &amy, with({}), {"RECODE", "ITEM_RECODE", "RESULT"}},
      {"/fbSocial", &amy, with({{"func", 3}, {"coin", 40}}), {"FB_REWARD", "FUNC", "USR", "RESULT"}},
      {"/fbCheck", &link, with({{"usr", with({{"id", ben.id}, {"name", "Ben"}})}}), {"FB_USR", "RESULT"}},
      {"/appoday", &amy, with({}), {"RESULT"}},
  };
  for (const Case& c : sessionCases) {
    SCOPED_TRACE(c.path);
    Reply r = post(c.path, c.player, c.extra);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(keysOf(r.json), c.blocks);
    for (const std::string& b : keysOf(r.json)) {
      // Amy played without items and Ben's one message is taken: those lists are empty here
      // (their rows' shapes show in Ben's dataInfo and Amy's message list).
      if (r.json[b].isArray() && r.json[b].empty()) continue;
      expectShape(b, r.json[b]);
    }
    // The score reply has no RESULT block, so its state is read from REWARD instead.
    int state = r.json.isMember("RESULT") ? r.state() : r["REWARD"]["state"].asInt();
    EXPECT_EQ(state, 0);
  }
}

TEST_F(RequestKindsTest, CataloguesListSixItemsThreeWobbletPacksAndSixCoinPacks) {
  Player p = guest();
  Json::Value extra(Json::objectValue);
  extra["mac_address"] = "";
  extra["guest_id"] = p.id;
  extra["push_1"] = 1;
  extra["push_2"] = 1;
  Reply r = post("/dataInfo", &p, extra);
  ASSERT_EQ(r.status, 200);
  int items = 0, packs = 0;
  for (const Json::Value& e : r["ITEM"]) {
    // Counting before comparing makes the codes run 1, 2, 3 and so on in list order: the third
    // item must have code 3. A gap, a repeat or another order fails.
    if (e["item_type"].asInt() == 1) {
      ++items;
      EXPECT_EQ(e["item_code"].asInt(), items) << "the shop's grid position is the code";
    }
    if (e["item_type"].asInt() == 2) ++packs;
  }
  EXPECT_EQ(items, 6);
  EXPECT_EQ(packs, 3);
  EXPECT_EQ(r["IN_APP"].size(), 6u);
  // The longest product id allowed is 31 characters.
  for (const Json::Value& e : r["IN_APP"]) EXPECT_LE(e["product_id"].asString().size(), 31u);
  // A guest's dataInfo names its own id as the device's account.
  EXPECT_EQ(r["USR"]["guest_id"].asString(), p.id);
}

}  // namespace
}  // namespace server_test
