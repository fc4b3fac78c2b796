// The gate, the transport against a real loopback HTTPS server, error handling, the notice's
// test-host switch, the scene watchdog and what reaches the log.
#include <gtest/gtest.h>

#include <cstring>

#include "src/net/RequestBody.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Text.h"
#include "tests/engine/services/support/LoopbackHttpsServer.h"
#include "tests/net/NetTestSupport.h"

namespace {

using bz::test::LoopbackHttpsServer;
using net_test::NetTest;

// Fixture for the tests that talk to a real server. One server object lives for the whole suite,
// and a test chooses its behaviour with serve(mode). SetUp first lets NetTest prepare its own
// state and only then changes forward_ and the CA file, so the base set-up cannot overwrite them.
class TransportTest : public NetTest {
 protected:
  static void SetUpTestSuite() { server_ = new LoopbackHttpsServer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    NetTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that could not be prepared. TearDown still runs.
    ASSERT_TRUE(server_->ready()) << server_->error();
    forward_ = true;
    setServerCaFile(server_->caFile());
  }
  void TearDown() override {
    NetTest::TearDown();
    // Runs also when an ASSERT left the test early, so a hanging or failing mode does not carry
    // over into the next test.
    server_->stop();
  }
  // The URL is asked for after the start, and the base is set again on each call. A test can
  // therefore stop the server and serve again in another mode.
  void serve(LoopbackHttpsServer::Mode mode) {
    server_->start(mode);
    setServerBase(server_->url(""));
  }
  // Waits until the server has seen `n` requests.
  bool serverSaw(size_t n) {
    // The count is per start, not per test: after a stop() and a new serve() the tests expect it
    // to begin again at zero.
    return net_test::pumpUntil([&] { return server_->received().size() >= n; });
  }
  std::vector<std::string> receivedPaths() {
    std::vector<std::string> paths;
    for (auto& r : server_->received()) paths.push_back(r.path);
    return paths;
  }
  static LoopbackHttpsServer* server_;
};

LoopbackHttpsServer* TransportTest::server_ = nullptr;

TEST_F(TransportTest, WhileAScoreIsOutstandingEveryRequestIsDroppedUntilATransportErrorFreesIt) {
  // Hang keeps the first request unanswered, so score_busy stays 1 while the next calls are tried.
  serve(LoopbackHttpsServer::Mode::Hang);
  runScene(kSceneKindGame);
  packetRequest(PacketType_score);
  ASSERT_TRUE(serverSaw(1));
  EXPECT_EQ(appInfo.score_busy, 1);
  EXPECT_EQ(appInfo.last_packet, PacketType_score);

  // A dropped request must leave last_packet alone: it still names the score that is really
  // outstanding, not the rank or guest check that never left.
  packetRequest(PacketType_score);
  packetRequest(PacketType_rank);
  packetRequest(PacketType_guestCheck);  // dropped, but the account check is marked as asked
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(appInfo.last_packet, PacketType_score);
  EXPECT_EQ(appInfo.account_check_busy, 1);

  // The server goes away: the hung request fails at the transport, then the next one goes out.
  server_->stop();
  // The failure is only seen once the client has been pumped to idle. Checking score_busy right
  // after stop() would be too early.
  ASSERT_TRUE(net_test::pumpUntilIdle());
  EXPECT_EQ(appInfo.score_busy, 0);
  serve(LoopbackHttpsServer::Mode::Echo);
  packetRequest(PacketType_score);
  // One request, not two: the hung score belonged to the earlier start.
  ASSERT_TRUE(serverSaw(1));
  EXPECT_EQ(receivedPaths(), std::vector<std::string>{"/score"});
}

TEST_F(TransportTest, AFailedSetGameAnswerFreesTheGateForTheNextRequest) {
  serve(LoopbackHttpsServer::Mode::Status404);
  runScene(kSceneKindShop);
  packetRequest(PacketType_setGame);
  EXPECT_EQ(appInfo.set_game_busy, 1);
  // The 404 counts as a finished request, so the gate opens again without a usable answer.
  ASSERT_TRUE(net_test::pumpUntilIdle());
  EXPECT_EQ(appInfo.set_game_busy, 0);
  packetRequest(PacketType_setGame);
  // The server was not restarted, so both setGame requests are in its list. A gate left shut would
  // keep the count at 1.
  ASSERT_TRUE(serverSaw(2));
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(TransportTest, VersionStateSixDropsEveryKind) {
  serve(LoopbackHttpsServer::Mode::Echo);
  appInfo.version_state = 6;
  // Besides nothing being sent, no overlay may be added and no busy flag set, since no answer
  // would ever come to clear them.
  for (int t = 0; t < PacketType_count; ++t) packetRequest(static_cast<PacketType>(t));
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(loadingAdds_, 0);
  EXPECT_EQ(appInfo.set_game_busy, 0);
  EXPECT_EQ(appInfo.score_busy, 0);
}

TEST_F(NetTest, ProductionAndTestUrlsAndWhatAnOverrideMayChange) {
  const std::string production = std::string("https://") + BRIMZO_SERVER_HOST + ":50000";
  struct Case {
    const char* override;
    std::string base;      // what serverBase() gives
    const char* testPort;  // the port the test format uses
  };
  const Case cases[] = {
      {"", production, "50000"},
      {"https://127.0.0.1:8443", "https://127.0.0.1:8443", "8443"},
      {"https://127.0.0.1:8443//", "https://127.0.0.1:8443", "8443"},
      {"https://dev.example", "https://dev.example", "50000"},
      {"http://127.0.0.1:8443", production, "50000"},       // certificate checks stay on
      {"https://127.0.0.1:8443/api", production, "50000"},  // no path
      {"https://me@127.0.0.1:8443", production, "50000"},   // no user part
      {"ftp://x", production, "50000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override);
    setServerBase(c.override);
    EXPECT_EQ(serverBase(), c.base);
    EXPECT_EQ(productionUrl(PacketType_guestLogin), c.base + "/guestLoginById");
    EXPECT_EQ(testUrl(PacketType_rank, "qa.example"), std::string("https://qa.example:") + c.testPort + "/rank");
  }
}

TEST_F(NetTest, KindsOutsideTheTableAreNeverSent) {
  packetRequest(static_cast<PacketType>(17));
  packetRequest(PacketType_unknown);
  // The negative value covers the lower bound, which a check against the upper end alone would let
  // through.
  packetRequest(static_cast<PacketType>(-1));
  EXPECT_TRUE(sent_.empty());
}

TEST_F(TransportTest, AnAnswerRemovesTheOverlayAndReachesTheSceneThroughItsTag) {
  serve(LoopbackHttpsServer::Mode::Echo);
  net_test::TestLayer& hub = runScene(kSceneKindHub);
  packetRequest(PacketType_getMessageList);
  packetRequest(PacketType_record);  // overlay already up: sent, but not shown twice
  EXPECT_EQ(sent_.size(), 2u);
  EXPECT_EQ(appInfo.loading_shown, 1);
  ASSERT_TRUE(net_test::pumpUntilIdle());
  // The echo is no JSON: no blocks apply, the kinds' own steps still run.
  EXPECT_EQ(appInfo.loading_shown, 0);
  std::vector<std::pair<int, int>> calls = hub.network;
  // The two answers may come in either order, so a copy is sorted by kind before it is compared.
  // Without this the result would depend on timing.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{6, 0}, {10, 0}}));
}

TEST_F(TransportTest, TheLoginChainRunsOverTheServer) {
  serve(LoopbackHttpsServer::Mode::Echo);
  runScene(kSceneKindHub);
  // The test sends only this request; /dataInfo and /rank are sent by the handling of the answers
  // before them.
  packetRequest(PacketType_fbDataInfo);
  ASSERT_TRUE(serverSaw(3));
  // Seeing the third request is not enough: its answer must also be handled before the login flags
  // are read.
  ASSERT_TRUE(net_test::pumpUntilIdle());
  EXPECT_EQ(receivedPaths(), (std::vector<std::string>{"/fbDataInfo", "/dataInfo", "/rank"}));
  EXPECT_EQ(appInfo.login_done, 1);
  EXPECT_EQ(appInfo.data_info_after_login, 1);
  EXPECT_EQ(javaCalls("setConnect").size(), 1u);
}

// The client may have been left with other time-outs (a picture download, a test); every request
// to the game server goes out with 15 seconds for connecting and 15 for each silence.
TEST_F(TransportTest, RequestsGoOutWithFifteenSecondConnectAndReadTimeOuts) {
  serve(LoopbackHttpsServer::Mode::Echo);
  bz::HttpClient& client = serverHttpClient();
  // One millisecond differs from the expected 15 seconds, so the test fails if packetRequest
  // leaves the client's old values in place.
  client.setConnectTimeout(std::chrono::milliseconds(1));
  client.setReadTimeout(std::chrono::milliseconds(1));
  runScene(kSceneKindHub);
  packetRequest(PacketType_rank);
  EXPECT_EQ(client.connectTimeout(), std::chrono::seconds(15));
  EXPECT_EQ(client.readTimeout(), std::chrono::seconds(15));
  ASSERT_TRUE(net_test::pumpUntilIdle());
  EXPECT_EQ(receivedPaths(), std::vector<std::string>{"/rank"});
  EXPECT_EQ(errorPopups_, 0);
}

// Failures by scene: the hub and the title show the popup, the title also logs out; the item shop
// and the game keep the overlay for their watchdog.
TEST_F(TransportTest, TransportFailuresByScene) {
  struct Case {
    int scene;
    bool popup, overlayGone, loggedOut;
  };
  const Case cases[] = {
      {kSceneKindHub, true, true, false},
      {kSceneKindTitle, true, true, true},
      {kSceneKindShop, false, false, false},
      {kSceneKindGame, false, false, false},
  };
  for (bool refused : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "scene " << c.scene << (refused ? " refused" : " 404"));
      // Eight runs share one fixture, so state and counters start again in each. The popup and
      // logout counts belong to the fixture and are cleared by hand.
      appStateReset();
      errorPopups_ = fbLogouts_ = 0;
      if (refused) {
        // A closed port fails before there is any HTTP status, while the 404 is a complete
        // response. Both must end in the same result for a scene.
        setServerBase("https://127.0.0.1:" + std::to_string(bz::test::closedLoopbackPort()));
      } else {
        serve(LoopbackHttpsServer::Mode::Status404);
      }
      runScene(c.scene);
      packetRequest(PacketType_setGame);
      ASSERT_TRUE(net_test::pumpUntilIdle());
      // The gate is freed in all four scenes, also where the overlay stays up. Otherwise a later
      // setGame would be dropped.
      EXPECT_EQ(appInfo.set_game_busy, 0);
      EXPECT_STREQ(appInfo.error_text, getText(TEXT_NETWORK_UNSTABLE));
      EXPECT_EQ(errorPopups_, c.popup ? 1 : 0);
      EXPECT_EQ(appInfo.loading_shown, c.overlayGone ? 0 : 1);
      EXPECT_EQ(fbLogouts_, c.loggedOut ? 1 : 0);
      EXPECT_EQ(appInfo.error_popup_pending, c.loggedOut ? 1 : 0);
      server_->stop();
    }
  }
}

TEST_F(TransportTest, AServerWithAnUntrustedCertificateIsNeverTalkedTo) {
  // Started directly because serve() cannot ask for the untrusted certificate. The CA file from
  // SetUp stays set, so the handshake has to fail against it.
  server_->start(LoopbackHttpsServer::Mode::Echo, /*untrusted=*/true);
  setServerBase(server_->url(""));
  runScene(kSceneKindHub);
  packetRequest(PacketType_receipt);
  ASSERT_TRUE(net_test::pumpUntilIdle());
  // The connection must fail before the request is written, so the receipt never reaches this
  // server. The scene's layer is not called either, only the popup appears.
  EXPECT_TRUE(server_->received().empty());
  EXPECT_EQ(errorPopups_, 1);
  EXPECT_TRUE(layers_[kSceneTagHub]->network.empty());
}

TEST_F(NetTest, AnEmptyAnswerIsATransportFailure) {
  runScene(kSceneKindHub);
  // Nothing was sent, so the flags a request would have set are put in place by hand. The failing
  // kind is record, yet score_busy must be cleared.
  appInfo.score_busy = 1;
  appInfo.loading_shown = 1;
  answer(PacketType_record, "");
  EXPECT_EQ(appInfo.score_busy, 0);
  EXPECT_EQ(errorPopups_, 1);
  EXPECT_TRUE(layers_[kSceneTagHub]->network.empty());
}

TEST_F(TransportTest, ANoticeWithVersionStateFiveSendsTheNextRequestToTheTestHostAtTheSamePath) {
  server_->start(LoopbackHttpsServer::Mode::Echo);
  // The production base is a loopback address nothing listens on; "localhost" reaches the server.
  setServerBase("https://127.0.0.2:" + std::to_string(server_->port()));
  runScene(kSceneKindHub);
  packetRequest(PacketType_rank);
  ASSERT_TRUE(net_test::pumpUntilIdle());
  // Proves that the first request really went to the production base and failed there, so the
  // later success can only come from the switch of host.
  EXPECT_EQ(errorPopups_, 1);
  EXPECT_TRUE(server_->received().empty());

  answer(PacketType_notice, R"({"NOTICE": {"state": 0, "pgm_ver_state": 5, "url": "localhost", "notice": ""}})");
  EXPECT_EQ(appInfo.test_server, 1);
  EXPECT_STREQ(NetworkManager::getInstance()->testHost(), "localhost");
  packetRequest(PacketType_rank);
  ASSERT_TRUE(serverSaw(1));
  // Only the host changes. The port is taken over from the production base, which is why that base
  // was given the server's own port.
  EXPECT_EQ(sent_.back().url, "https://localhost:" + std::to_string(server_->port()) + "/rank");
  EXPECT_EQ(receivedPaths(), std::vector<std::string>{"/rank"});

  // Any other notice goes back to production.
  answer(PacketType_notice, R"({"NOTICE": {"state": 0, "pgm_ver_state": 0}})");
  EXPECT_EQ(appInfo.test_server, 0);
}

TEST_F(NetTest, ANoticeHostThatCouldReshapeTheUrlIsRefused) {
  setServerBase("https://prod.example:50000");
  // One character more than the longest accepted host of 63, so the text and its terminator no
  // longer fit.
  const std::string tooLong(64, 'a');
  const char* refused[] = {"evil.example:443",
                           "evil.example/path",
                           "user@evil.example",
                           "evil.example?x",
                           "a b",
                           "evil.example#",
                           "",
                           "\xed\x95\x9c.example",
                           "ev\nil"};
  std::vector<std::string> hosts(std::begin(refused), std::end(refused));
  hosts.push_back(tooLong);
  for (const std::string& host : hosts) {
    SCOPED_TRACE(host);
    Json::Value notice;
    notice["NOTICE"]["pgm_ver_state"] = 5;
    notice["NOTICE"]["url"] = host;
    // The JSON writer escapes the line break, so the notice stays parseable and the refusal comes
    // from the host check, not from a syntax error.
    answer(PacketType_notice, Json::FastWriter().write(notice));
    EXPECT_EQ(appInfo.test_server, 0);
    packetRequest(PacketType_record);
    EXPECT_EQ(sent_.back().url, "https://prod.example:50000/record");
  }
  // The longest accepted host fills the field exactly.
  const std::string longest(63, 'b');
  // The raw string ends just after the quote that opens the url value; the host and the closing
  // quote and braces are joined on behind it.
  answer(PacketType_notice, R"({"NOTICE": {"pgm_ver_state": 5, "url": ")" + longest + "\"}}");
  EXPECT_EQ(appInfo.test_server, 1);
  packetRequest(PacketType_record);
  EXPECT_EQ(sent_.back().url, "https://" + longest + ":50000/record");
}

TEST_F(NetTest, TheWatchdogGivesUpAfterSixtySecondsWithTheSceneDifferences) {
  struct Case {
    int scene;
    bool loginDone, fires, overlayOnLayer, clearsSetGame, clearsScore;
  };
  // The hub appears twice: before the login is done the watchdog must not fire there, afterwards
  // it must. Each firing row has its own side effect except the title.
  const Case cases[] = {
      {kSceneKindTitle, false, true, false, false, false}, {kSceneKindHub, false, false, false, false, false},
      {kSceneKindHub, true, true, true, false, false},     {kSceneKindShop, false, true, false, true, false},
      {kSceneKindGame, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scene " << c.scene << " login " << c.loginDone);
    appStateReset();
    errorPopups_ = 0;
    runScene(c.scene);
    appInfo.login_done = c.loginDone;
    // Both flags are set in each scene to show that the watchdog clears only the one that belongs
    // to it: set_game_busy on the shop, score_busy in the game.
    appInfo.set_game_busy = 1;
    appInfo.score_busy = 1;
    netHooks().loadingAdd();
    bool fired = false;
    // 3600 frames of 1/60 s make 60 seconds, in which it must not fire yet. The ten further frames
    // below reach about 60.17 s and leave room for rounding in the summed float.
    for (int frame = 0; frame < 60 * 60 && !fired; ++frame) fired = loadingWatchdogUpdate(c.scene, 1.0f / 60);
    EXPECT_FALSE(fired) << "fired within 60 s";
    for (int frame = 0; frame < 10 && !fired; ++frame) fired = loadingWatchdogUpdate(c.scene, 1.0f / 60);
    EXPECT_EQ(fired, c.fires);
    EXPECT_EQ(errorPopups_, c.fires ? 1 : 0);
    EXPECT_EQ(appInfo.loading_shown, c.fires ? 0 : 1);
    if (c.fires) {
      EXPECT_EQ(appInfo.loading_timer, 0.0f);
      EXPECT_STREQ(appInfo.error_text, getText(TEXT_NETWORK_UNSTABLE));
    }
    EXPECT_EQ(appInfo.overlay_on_layer, c.overlayOnLayer ? 1 : 0);
    EXPECT_EQ(appInfo.set_game_busy, c.clearsSetGame ? 0 : 1);
    EXPECT_EQ(appInfo.score_busy, c.clearsScore ? 0 : 1);
  }
  // Without the overlay nothing counts.
  appStateReset();
  // Even a single step of 100 seconds leaves the timer at zero while no overlay is shown.
  EXPECT_FALSE(loadingWatchdogUpdate(kSceneKindTitle, 100));
  EXPECT_EQ(appInfo.loading_timer, 0.0f);
}

TEST_F(TransportTest, AFailureOnTheItemShopLeavesTheOverlayUntilTheWatchdog) {
  serve(LoopbackHttpsServer::Mode::Status404);
  runScene(kSceneKindShop);
  packetRequest(PacketType_setGame);
  ASSERT_TRUE(net_test::pumpUntilIdle());
  EXPECT_EQ(appInfo.loading_shown, 1);
  EXPECT_EQ(errorPopups_, 0);
  EXPECT_FALSE(loadingWatchdogUpdate(kSceneKindShop, 59.0f));
  // The time adds up over calls: 59 + 1.5 = 60.5 seconds, just past the limit.
  EXPECT_TRUE(loadingWatchdogUpdate(kSceneKindShop, 1.5f));
  EXPECT_EQ(errorPopups_, 1);
  EXPECT_EQ(appInfo.loading_shown, 0);
}

TEST_F(TransportTest, ReceiptsAndPushTokensNeverReachTheLog) {
  // Both values contain the same marker word, so one search per log line covers receipt and token.
  boundedTextCopy(m_receipt, "RECEIPT-SECRET-1");
  boundedTextCopy(android_token, "TOKEN-SECRET-2");
  // Runs the success and the failure path, since either could write a request to the log.
  for (auto mode : {LoopbackHttpsServer::Mode::Echo, LoopbackHttpsServer::Mode::Status404}) {
    serve(mode);
    runScene(kSceneKindHub);
    packetRequest(PacketType_receipt);
    packetRequest(PacketType_dataInfo);
    ASSERT_TRUE(serverSaw(2));
    ASSERT_TRUE(net_test::pumpUntilIdle());
    server_->stop();
  }
  // With no log lines the loop below would pass without having checked anything.
  ASSERT_FALSE(logLines_.empty());
  for (const std::string& line : logLines_) {
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  }
}

}  // namespace
