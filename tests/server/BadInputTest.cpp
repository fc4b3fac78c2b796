// Input the server refuses: each gets a 4xx with a small JSON error, is logged, and leaves the
// database as it was; the server keeps serving afterwards.
#include "tests/server/ServerTestSupport.h"

namespace server_test {
namespace {

// Adds nothing to ServerTest; it gives these tests their own group name.
class BadInputTest : public ServerTest {};

TEST_F(BadInputTest, EachBadRequestGetsAnErrorAndWritesNothing) {
  Player p = guest();
  Player other = guest();
  // Opens a game for p. The valid score at the end depends on it, so none of the bad score reports
  // may use it up.
  ASSERT_EQ(setGame(p).state(), 0);

  // Builds a request from the common members for the given player, or for none when null. Listed
  // members are added on top and replace common ones of the same name.
  auto body = [&](const Player* who, std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value o = common(who);
    for (const auto& m : members) o[m.first] = m.second;
    return gameBody(o);
  };
  Json::Value slots(Json::arrayValue);
  for (int i = 0; i < 3; ++i) slots.append(0);
  Json::Value twoSlots(Json::arrayValue);
  twoSlots.append(0);
  twoSlots.append(0);
  Json::Value numberId(Json::objectValue);
  numberId["id"] = 12345;
  numberId["name"] = "";
  // Pairs the id of p with the session of the other guest. That session is genuine, so the refusal
  // has to come from checking whom it belongs to.
  Player stolen{p.id, other.uuid, ""};
  Player forged{p.id, "00000000000000000000000000000000", ""};
  Player noSession{p.id, "", ""};

  struct Case {
    const char* what;
    const char* path;
    std::string body;
    int status;
  };
  // Malformed input gets 400, a bad session 401, a forbidden login 403, an unknown path 404 and an
  // oversized body 413. Most cases spoil one thing in an otherwise complete request. The 32-bit
  // case sends 2^40 = 1099511627776, a valid JSON number that does not fit the field.
  const Case cases[] = {
      {"not JSON", "/score", "data={\"score\": ", 400},
      {"no data= prefix", "/notice", "{}", 400},
      {"JSON but not an object", "/notice", "data=[1,2]", 400},
      {"trailing garbage", "/notice", "data={} {}", 400},
      {"too deep", "/notice", "data=" + std::string(200, '[') + std::string(200, ']'), 400},
      {"score as text", "/score", body(&p, {{"item_type", 1}, {"item_code", slots}, {"score", "999"}, {"dash_cnt", 0}}),
       400},
      {"score past 32 bits", "/score",
       body(&p, {{"item_type", 1}, {"item_code", slots}, {"score", Json::Int64(1) << 40}, {"dash_cnt", 0}}), 400},
      {"negative dash", "/score", body(&p, {{"item_type", 1}, {"item_code", slots}, {"score", 5}, {"dash_cnt", -1}}),
       400},
      {"missing score", "/score", body(&p, {{"item_type", 1}, {"item_code", slots}, {"dash_cnt", 0}}), 400},
      {"two item slots", "/setGame", body(&p, {{"item_type", 1}, {"item_code", twoSlots}}), 400},
      {"item slots not an array", "/setGame", body(&p, {{"item_type", 1}, {"item_code", 7}}), 400},
      {"usr.id a number", "/rank",
       [&] {
         Json::Value o = common(&p);
         o["usr"] = numberId;
         return gameBody(o);
       }(),
       400},
      {"missing usr", "/rank",
       [&] {
         Json::Value o = common(&p);
         // Removing a common member is something body() cannot do, so this request is built by
         // hand.
         o.removeMember("usr");
         return gameBody(o);
       }(),
       400},
      {"overlong guest id", "/guestLoginById", body(nullptr, {{"guest_id", std::string(500, 'g')}}), 400},
      {"friends not objects", "/fbDataInfo",
       [&] {
         Json::Value o = common(nullptr);
         Json::Value usr(Json::objectValue);
         usr["id"] = "100009000000077";
         usr["name"] = "Eve";
         o["usr"] = usr;
         Json::Value friends(Json::arrayValue);
         // The user part is well formed, so the number in place of a friend object is what gets
         // refused.
         friends.append(5);
         o["friends"] = friends;
         return gameBody(o);
       }(),
       400},
      {"social login as a bot", "/fbDataInfo",
       [&] {
         // Well formed throughout, hence 403 and not 400: it is the identity that is refused.
         Json::Value o = common(nullptr);
         Json::Value usr(Json::objectValue);
         usr["id"] = "100004181920311";
         usr["name"] = "";
         o["usr"] = usr;
         o["friends"] = Json::Value(Json::arrayValue);
         return gameBody(o);
       }(),
       403},
      {"huge body", "/score", "data={\"pad\":\"" + std::string(70 * 1024, 'x') + "\"}", 413},
      {"unknown path", "/scores", body(&p, {}), 404},
      {"no session", "/rank", body(&noSession, {}), 401},
      {"forged session", "/rank", body(&forged, {}), 401},
      {"another player's session", "/score",
       body(&stolen, {{"item_type", 1}, {"item_code", slots}, {"score", 5}, {"dash_cnt", 0}}), 401},
  };
  // Taken after the guests and the game exist, so a difference at the end comes from the bad
  // requests.
  std::string before = dumpDatabase();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = client_->postRaw(c.path, c.body);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.json["error"].isString());
    EXPECT_FALSE(r.json["error"].asString().empty());
  }
  // Compared once after all the cases; a mismatch shows that some case wrote, not which.
  EXPECT_EQ(dumpDatabase(), before);
  // Still serving, and the game that was started can still be reported.
  EXPECT_EQ(score(p, 5000)["REWARD"]["state"].asInt(), 0);
}

TEST_F(BadInputTest, AGetOrAnEmptyBodyIsRefusedToo) {
  Reply empty = client_->postRaw("/notice", "");
  EXPECT_EQ(empty.status, 400);
  // A separate client is needed for the GET. It verifies the server against the test's own
  // certificate file.
  httplib::SSLClient raw("127.0.0.1", server_.port());
  raw.set_ca_cert_path(config_.certPath.c_str());
  raw.enable_server_certificate_verification(true);
  auto res = raw.Get("/notice");
  // The result is empty when the connection or the handshake fails, so it is checked before the
  // status is read.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
}

TEST_F(BadInputTest, TheAdminEndpointWantsItsTokenAndMovesTheClock) {
  Json::Value advance(Json::objectValue);
  advance["advance"] = 3600;
  EXPECT_EQ(admin("/admin/clock", advance, "wrong-token").status, 403);
  EXPECT_EQ(admin("/admin/clock", advance, "").status, 403);
  // Both refusals must leave the clock where it started.
  EXPECT_EQ(server_.now(), kStartNow);
  Reply moved = admin("/admin/clock", advance);
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved["now"].asInt64(), kStartNow + 3600);
  Json::Value set(Json::objectValue);
  // "now" sets the clock to an absolute time, whereas "advance" adds seconds to the current one.
  set["now"] = Json::Int64(kWeekEnd);
  EXPECT_EQ(admin("/admin/clock", set)["now"].asInt64(), kWeekEnd);
  EXPECT_EQ(server_.now(), kWeekEnd);
  set["now"] = "soon";
  EXPECT_EQ(admin("/admin/clock", set).status, 400);
}

// Starts its own server because the configuration has to lack an admin token.
TEST(AdminOffTest, WithoutATokenTheAdminEndpointDoesNotExist) {
  TempFolder dir;
  brimzo_server::ServerConfig config;
  config.dbPath = dir.file("g.db");
  config.certPath = dir.file("c.pem");
  config.keyPath = dir.file("k.pem");
  config.startClock = kStartNow;
  brimzo_server::GameServer server;
  std::string error;
  ASSERT_TRUE(server.start(config, error)) << error;
  {
    // The inner block closes the client before the server is stopped.
    Client c(server.port(), config.certPath);
    httplib::Headers headers{{"X-Admin-Token", ""}};
    // 404 and not the 403 that a wrong token gets elsewhere: with no token configured the path
    // itself is unknown.
    EXPECT_EQ(c.postRaw("/admin/clock", "{\"advance\": 5}", headers).status, 404);
  }
  EXPECT_EQ(server.now(), kStartNow);
  server.stop();
  // Stopping an already stopped server has to be harmless.
  server.stop();
}

}  // namespace
}  // namespace server_test
