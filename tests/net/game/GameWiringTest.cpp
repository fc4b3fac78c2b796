// The protocol wired to the game (netHooksInstallGame) on the headless engine: answers find the
// running scene's main layer through the Director by its tag, and the overlay, the popups and
// the scene switch are the game's own. Scenes that do not exist yet are played by test layers
// registered under their kind's tag.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/core/SceneSwitch.h"
#include "src/net/NetHooks.h"
#include "src/net/NetworkManager.h"
#include "src/net/game/NetGameHooks.h"
#include "src/state/AppState.h"
#include "src/ui/base/Text.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popup/PopupRoot.h"
#include "tests/app/core/FakeScene.h"

namespace {

// A scene's main layer that also hears the protocol.
class NetSceneLayer : public FakeSceneLayer, public NetworkCallbackTarget {
 public:
  static NetSceneLayer* create() { return bz::autoreleased(new NetSceneLayer()); }
  // Records the call instead of acting on it, so a test can compare kind and state in the order
  // they arrived.
  void callfunc_network(int packetType, int state) override { network.emplace_back(packetType, state); }
  void setFinalRank() override { ++finalRank; }
  void rankingReset() override { ++rankingResets; }
  std::vector<std::pair<int, int>> network;
  int finalRank = 0, rankingResets = 0;
};

// Registering the layer under its kind is what lets runningLayer() and the protocol find it later
// by the tag of that kind.
bz::Scene* makeNetScene(int kind) {
  bz::Scene* scene = bz::Scene::create();
  sceneMainLayerRegister(scene, NetSceneLayer::create(), kind);
  return scene;
}

// Fixture with the game's own hooks in place of test doubles; only the transport, the Java side,
// the log and the scenes are replaced. The hooks, backend and factories are global, so TearDown
// has to put each of them back.
class GameWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time from sharing one settings
    // file.
    settingsPath_ = ::testing::TempDir() + "brimzo_net_wiring_" + std::to_string(::getpid()) + ".txt";
    bz::Settings::removeFiles(settingsPath_);
    bz::Settings::shared().open(settingsPath_);
    appStateReset();
    srand48(3);
    java_ = std::make_shared<bz::JavaStandIn>();
    bz::setJavaBackend(java_);
    bz::setLogSink([](const std::string&) {});
    netHooksInstallGame();
    // Nothing leaves the machine: the transport only records.
    netHooks().send = [this](bz::HttpRequest* r) { sentTags_.push_back(r->tag()); };
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) {
      // The kind is captured by value because the factory is called long after this loop has
      // ended.
      setSceneFactory(kind, [kind] { return makeNetScene(kind); });
    }
  }
  void TearDown() override {
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
    setPacketRequestHook(nullptr);
    resetNetHooks();
    loadingAniRelease();
    bz::setLogSink(nullptr);
    bz::setJavaBackend(nullptr);
    appStateReset();
    bz::Settings::removeFiles(settingsPath_);
  }

  NetSceneLayer* runScene(int kind) {
    fixture.run(makeNetScene(kind));
    // One frame is run before the lookup, so that the new scene is in place as the running one.
    fixture.step();
    return runningLayer(kind);
  }
  NetSceneLayer* runningLayer(int kind) {
    bz::Scene* scene = fixture.director().getRunningScene();
    // Gives null when no scene runs, when no child has the tag for this kind, or when the child is
    // not a NetSceneLayer. Tests can therefore use it to ask which scene is running.
    return scene ? dynamic_cast<NetSceneLayer*>(scene->getChildByTag(sceneTagForKind(kind))) : nullptr;
  }
  // The common popups open on `layer`.
  static std::vector<Popup_Common*> popupsOn(bz::Node* layer) {
    std::vector<Popup_Common*> found;
    for (bz::Node* child : layer->getChildren()) {
      if (auto* p = dynamic_cast<Popup_Common*>(child)) found.push_back(p);
    }
    return found;
  }
  // The popup's right-hand (retry) button.
  static bz::MenuItem* popupButtonRight(const PopupFrame* popup) {
    for (bz::Node* child : popup->getContentLayer()->getChildren()) {
      if (auto* menu = dynamic_cast<bz::Menu*>(child)) {
        // The search ends at the first menu in the content layer, even if that menu has no such
        // button. The result may be null, so callers check it.
        return dynamic_cast<bz::MenuItem*>(menu->getChildByTag(POPUP_COMMON_TAG_RIGHT));
      }
    }
    return nullptr;
  }
  static void answer(PacketType type, const std::string& body) {
    // Hands the body straight to the manager, as if the transport had delivered it. No request has
    // to be sent first.
    NetworkManager::getInstance()->callbackNetwork(type, body);
  }

  bz::HeadlessFixture fixture;
  std::shared_ptr<bz::JavaStandIn> java_;
  std::vector<std::string> sentTags_;
  std::string settingsPath_;
};

TEST_F(GameWiringTest, AnswersReachTheRunningScenesLayerByItsTag) {
  NetSceneLayer* hub = runScene(SCENE_KIND_HUB);
  ASSERT_NE(hub, nullptr);
  // The id must match an entry in the RANK answer below, where "me" stands second, behind "a".
  boundedTextCopy(appInfo.social_id, "me");

  packetRequest(PacketType_rank);
  EXPECT_EQ(appInfo.loading_shown, 1);
  // Has to be fatal, because the next line follows the pointer.
  ASSERT_NE(appInfo.loading_layer, nullptr);
  EXPECT_EQ(appInfo.loading_layer->getParent(), hub);  // the game's overlay, on the hub's layer

  answer(PacketType_rank, R"({"RANK": [{"id": "a"}, {"id": "me"}]})");
  EXPECT_EQ(appInfo.loading_shown, 0);
  EXPECT_EQ(hub->rankingResets, 1);
  EXPECT_EQ(hub->finalRank, 1);
  answer(PacketType_record, R"({"RESULT": {"state": 2}})");
  // Only the record answer reaches callfunc_network, with the state 2 from its RESULT block. The
  // rank answer went through rankingReset and setFinalRank and leaves no entry here.
  EXPECT_EQ(hub->network, (std::vector<std::pair<int, int>>{{PacketType_record, 2}}));

  // A layer of another kind under the running scene is not called: the kind must match.
  appInfo.scene_type = SCENE_KIND_SHOP_RESULT;
  answer(PacketType_record, "{}");
  EXPECT_EQ(hub->network.size(), 1u);
}

TEST_F(GameWiringTest, FbCheckOpensTheGamesAccountPopupOnTheLayer) {
  NetSceneLayer* title = runScene(SCENE_KIND_TITLE);
  answer(PacketType_fbCheck, R"({"FB_USR": {}})");
  auto popups = popupsOn(title);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->getKind(), POPUP_COMMON_ACCOUNT_HAS_RECORD);
  EXPECT_EQ(popups[0]->getZOrder(), 10);
}

TEST_F(GameWiringTest, ANetworkErrorOnTheHubOpensTheErrorPopupWhoseRetrySendsTheLastRequestAgain) {
  NetSceneLayer* hub = runScene(SCENE_KIND_HUB);
  packetRequest(PacketType_getMessageList);
  ASSERT_EQ(sentTags_.size(), 1u);
  // The recording transport never answers, so the failure is reported by hand, here with the
  // status 500.
  NetworkManager::getInstance()->onError(PacketType_getMessageList, 500);
  EXPECT_EQ(appInfo.loading_shown, 0);
  auto popups = popupsOn(hub);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->getKind(), POPUP_COMMON_NETWORK_ERROR);
  EXPECT_STREQ(appInfo.error_text, getText(TEXT_NETWORK_UNSTABLE));  // what the popup shows

  fixture.stepSeconds(0.4f);  // slid in
  bz::MenuItem* retry = popupButtonRight(popups[0]);
  ASSERT_NE(retry, nullptr);
  // Presses the button through its callback, without a touch. The retry passes through the normal
  // request path, so the same tag shows up a second time in sentTags_.
  popups[0]->buttonCallback(retry);
  EXPECT_EQ(sentTags_, (std::vector<std::string>{"PacketType_getMessageList", "PacketType_getMessageList"}));
}

TEST_F(GameWiringTest, TheWatchdogOnTheItemShopShowsTheErrorPopupAfterSixtySeconds) {
  NetSceneLayer* shop = runScene(SCENE_KIND_SHOP_RESULT);
  packetRequest(PacketType_setGame);
  // The error alone opens no popup on the shop. It leaves the overlay up, and this is what the
  // watchdog counts on below.
  NetworkManager::getInstance()->onError(PacketType_setGame, 0);
  EXPECT_EQ(appInfo.loading_shown, 1);  // the shop keeps its overlay
  EXPECT_TRUE(popupsOn(shop).empty());
  bool fired = false;
  // The bound ends the test if the watchdog never fires. The update is called by hand once per
  // frame, with the same time step as the engine.
  for (int frame = 0; frame < 61 * 60 && !fired; ++frame) {
    fixture.step();
    fired = loadingWatchdogUpdate(SCENE_KIND_SHOP_RESULT, fixture.dt());
  }
  ASSERT_TRUE(fired);
  EXPECT_EQ(appInfo.loading_shown, 0);
  auto popups = popupsOn(shop);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->getKind(), POPUP_COMMON_NETWORK_ERROR);
}

TEST_F(GameWiringTest, AGuestLoginAnswerReplacesTheTitleWithANewHub) {
  runScene(SCENE_KIND_TITLE);
  answer(PacketType_guestLogin, R"({"GUEST_USR": {"id": "g-7"}})");
  // The answer only asks for the switch; the frames give the Director time to carry it out before
  // the running scene is read.
  fixture.step(2);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
  EXPECT_NE(runningLayer(SCENE_KIND_HUB), nullptr);
  // The id from the answer must still be there after the title has been replaced.
  EXPECT_STREQ(appInfo.social_id, "g-7");
}

}  // namespace
