// The whole game as the runners start it, on the real scenes and the generated pictures: offline
// from the hub through the item shop into a game and back to the hub with the score ranked; online
// onto the title, where with no server the guest login ends in the network popup; the Java side's
// returns to the title from every kind; and the recorded scene layer never outliving its layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/SceneBot.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/AppDelegate.h"
#include "src/app/core/SceneSwitch.h"
#include "src/bridge/entry/NativeEntry.h"
#include "src/net/NetHooks.h"
#include "src/net/NetworkManager.h"
#include "src/net/PacketType.h"
#include "src/play/parts/GameState.h"
#include "src/play/scene/GameScene.h"
#include "src/scenes/common/PopupInvite.h"
#include "src/scenes/hub/RankingScene.h"
#include "src/scenes/shopresult/ShopResultScene.h"
#include "src/scenes/title/TitleScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Text.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/sprites/NumberSprite.h"
#include "tests/app/core/FakeScene.h"

namespace {

// The first menu item with `tag` under `root` that is on screen.
bz::MenuItem* visibleItem(bz::Node* root, int tag) {
  if (!root || !root->isVisible()) return nullptr;
  if (auto* item = dynamic_cast<bz::MenuItem*>(root); item && item->getTag() == tag) return item;
  for (bz::Node* child : root->getChildren()) {
    if (bz::MenuItem* found = visibleItem(child, tag)) return found;
  }
  return nullptr;
}

template <typename T>
T* findNode(bz::Node* root) {
  if (!root) return nullptr;
  if (auto* hit = dynamic_cast<T*>(root)) return hit;
  for (bz::Node* child : root->getChildren()) {
    if (T* found = findNode<T>(child)) return found;
  }
  return nullptr;
}

class GameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsPath = ::testing::TempDir() + "brimzo_loop_" + std::to_string(::getpid()) + ".txt";
    bz::Settings::removeFiles(settingsPath);
    bz::Settings::shared().open(settingsPath);
    bz::setLogSink([](const std::string&) {});
    srand48(11);
    bz::FileUtils::shared().setResourceRoots({BRIMZO_TEST_ASSETS_DIR});
    activity = std::make_shared<bz::JavaStandIn>();
    activity->setIntAnswer("getNetworkState", 1);  // a machine with a network, but no game server
    activity->setIntAnswer("getCurrentLanguage", LANGUAGE_ENGLISH);
    bz::setJavaBackend(activity);
    bz::Audio::shared().reset();
    bz::Audio::shared().setBackend(std::make_shared<bz::RecordingAudioBackend>());
    appDelegateResetForTests();
    resetNetHooks();
    levelTutorialSkip(5, true);  // the tutorial games have their own tests
  }
  void TearDown() override {
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
    setPlayPresentationFactory(nullptr);
    setLanguageChangeHook(nullptr);
    bz::Director::getInstance()->reset();
    resetNetHooks();
    bz::setJavaBackend(nullptr);
    bz::Audio::shared().reset();
    bz::FileUtils::shared().setResourceRoots({});
    bz::setLogSink(nullptr);
    appDelegateResetForTests();
    appStateReset();
    bz::Settings::removeFiles(settingsPath);
  }

  bool launch(const AppStartOptions& options) {
    // Nothing reaches a server: requests are held here until a test fails them.
    auto hold = [this](bz::HttpRequest* r) { held.push_back(r->tag()); };
    netHooks().send = hold;
    const bool ok = AppDelegate::shared().applicationDidFinishLaunching(options);
    netHooks().send = hold;
    fixture.step();
    return ok;
  }
  // What the transport reports for a server that does not answer.
  void failHeldRequests() {
    std::vector<std::string> now;
    now.swap(held);
    for (const std::string& tag : now) NetworkManager::getInstance()->onError(packetTypeForTag(tag), 0);
  }
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      fixture.step();
    }
    return done();
  }
  bool tapItem(bz::MenuItem* item) {
    if (!item) return false;
    const bz::Size s = item->getContentSize();
    return fixture.tap(item->convertToWorldSpace({s.width / 2, s.height / 2}));
  }
  template <typename T>
  T* layer(int tag) {
    return fixture.findByTag<T>(tag);
  }
  bz::Node* running() { return fixture.director().getRunningScene(); }

  // A longest run on the resting board, dragged and released; 0 when the board is busy.
  int botTurn(GameScene* g) {
    const std::vector<bz::Vec2> run = restingLongestRun(*g);
    if (run.empty()) return 0;
    fixture.touchDown(run.front());
    for (size_t i = 1; i < run.size(); ++i) fixture.touchMove(run[i]);
    fixture.touchUp(run.back());
    return static_cast<int>(run.size());
  }

  bz::HeadlessFixture fixture;
  std::string settingsPath;
  std::shared_ptr<bz::JavaStandIn> activity;
  std::vector<std::string> held;
};

TEST_F(GameLoopTest, OfflineHubShopGameAndBackToTheHubWithTheScoreRanked) {
  ASSERT_TRUE(launch({true, false}));
  RankingScene* hub = layer<RankingScene>(SCENE_TAG_HUB);
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(appInfo.isOfflinePlay, 1);
  EXPECT_EQ(hub->playerRow, SINGLE_RANKING_CNT + 1) << "no score yet: below all seven characters";
  EXPECT_FALSE(appInfo.loading_shown);

  // The offline hub asks the player to log in; closed, the menu works.
  Popup_Invite* invite = findNode<Popup_Invite>(hub);
  ASSERT_NE(invite, nullptr);
  ASSERT_TRUE(tapItem(visibleItem(invite, 0)));
  ASSERT_TRUE(stepUntil([&] { return !findNode<Popup_Invite>(layer<RankingScene>(SCENE_TAG_HUB)); }));
  ASSERT_FALSE(isButtonLock());

  ASSERT_TRUE(tapItem(hub->buttons[HUB_TAG_PLAY]));
  ASSERT_TRUE(stepUntil([&] { return layer<ShopResultScene>(SCENE_TAG_SHOP_RESULT) != nullptr; }, 120));
  ShopResultScene* shop = layer<ShopResultScene>(SCENE_TAG_SHOP_RESULT);
  EXPECT_EQ(shop->viewState, SHOP_VIEW_SHOP);
  fixture.step(40);
  ASSERT_TRUE(tapItem(shop->playButton));
  ASSERT_TRUE(stepUntil([&] { return layer<GameScene>(SCENE_TAG_PLAY) != nullptr; }, 240));
  GameScene* g = layer<GameScene>(SCENE_TAG_PLAY);
  ASSERT_FALSE(g->tutorialMode);

  // Some runs in play, then the clock runs out and one run ends the last dash.
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_PLAY; }, 300));
  int runs = 0;
  ASSERT_TRUE(stepUntil([&] { return (runs += botTurn(g) > 0) >= 4; }, 1200));
  ASSERT_GT(g->score(), 0);
  g->gameTime = 0.05f;
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_LAST_DASH; }, 300));
  ASSERT_TRUE(stepUntil([&] { return botTurn(g) > 0; }, 600));
  int finalScore = 0;
  ASSERT_TRUE(stepUntil(
      [&] {
        if (GameScene* still = layer<GameScene>(SCENE_TAG_PLAY)) finalScore = still->score();
        return layer<RankingScene>(SCENE_TAG_HUB) != nullptr;
      },
      60 * 60));

  // Back on a new hub, with the score stored and ranked among the characters.
  hub = layer<RankingScene>(SCENE_TAG_HUB);
  EXPECT_EQ(persistedInt("currentscore"), finalScore);
  EXPECT_EQ(persistedInt("highscore"), finalScore);
  int above = 0;
  while (above < SINGLE_RANKING_CNT && singleRankingList[above].score >= finalScore) ++above;
  EXPECT_EQ(hub->playerRow, above + 1);
  EXPECT_EQ(persistedInt("playcnt"), 6);
  // Offline play asks no server anything, not even for the score.
  EXPECT_TRUE(held.empty()) << held.front();
  EXPECT_FALSE(appInfo.loading_shown);
  EXPECT_EQ(appInfo.network_error_shown, 0);
}

TEST_F(GameLoopTest, PlayFirstStartsAGameAndItsEndLeadsToTheHub) {
  ASSERT_TRUE(launch({true, true}));
  GameScene* g = layer<GameScene>(SCENE_TAG_PLAY);
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_PLAY; }, 300));
  g->gameTime = 0.05f;
  ASSERT_TRUE(stepUntil([&] { return g->gameState == GAME_STATE_LAST_DASH; }, 300));
  ASSERT_TRUE(stepUntil([&] { return botTurn(g) > 0; }, 600));
  ASSERT_TRUE(stepUntil([&] { return layer<RankingScene>(SCENE_TAG_HUB) != nullptr; }, 60 * 60));
  EXPECT_TRUE(held.empty());
}

TEST_F(GameLoopTest, OnlineStartsOnTheTitleAndWithoutAServerTheGuestLoginShowsTheNetworkPopup) {
  ASSERT_TRUE(launch({}));
  TitleScene* title = layer<TitleScene>(SCENE_TAG_TITLE);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(appInfo.isOfflinePlay, 0);
  ASSERT_EQ(held, std::vector<std::string>{"PacketType_notice"});
  EXPECT_TRUE(appInfo.loading_shown);

  // The notice goes unanswered: the overlay gives way to the network popup, whose left button
  // goes back to a fresh title (which tells what went wrong in a message of its own).
  failHeldRequests();
  EXPECT_FALSE(appInfo.loading_shown);
  Popup_Common* popup = findNode<Popup_Common>(title);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getKind(), POPUP_COMMON_NETWORK_ERROR);
  ASSERT_TRUE(tapItem(visibleItem(popup, POPUP_COMMON_TAG_LEFT)));
  ASSERT_TRUE(stepUntil([&] { return layer<TitleScene>(SCENE_TAG_TITLE) != title; }, 120));
  title = layer<TitleScene>(SCENE_TAG_TITLE);
  ASSERT_NE(title, nullptr);
  for (int guard = 0; guard < 4 && (popup = findNode<Popup_Common>(title)); ++guard) {
    EXPECT_EQ(popup->getKind(), POPUP_COMMON_TEXT);
    bz::MenuItem* ok = visibleItem(popup, POPUP_COMMON_TAG_LEFT);
    if (!ok) ok = visibleItem(popup, POPUP_COMMON_TAG_RIGHT);
    ASSERT_TRUE(tapItem(ok));
    fixture.step(60);
  }
  ASSERT_EQ(findNode<Popup_Common>(title), nullptr);
  ASSERT_FALSE(isButtonLock());
  EXPECT_TRUE(held.empty());

  ASSERT_TRUE(tapItem(visibleItem(title, TitleScene::kTagGuestLogin)));
  fixture.step(30);
  ASSERT_EQ(held, std::vector<std::string>{"PacketType_guestLogin"});
  failHeldRequests();
  fixture.step(30);
  title = layer<TitleScene>(SCENE_TAG_TITLE);
  ASSERT_NE(title, nullptr) << "still on the title";
  popup = findNode<Popup_Common>(title);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getKind(), POPUP_COMMON_NETWORK_ERROR);
  fixture.step(120);
  EXPECT_NE(layer<TitleScene>(SCENE_TAG_TITLE), nullptr);
}

// What the hub's and the shop's ticket box holds, as numbers and label texts.
std::vector<std::string> ticketPieces(bz::Node* ticketTime) {
  std::vector<std::string> pieces;
  if (!ticketTime) return pieces;
  for (bz::Node* child : ticketTime->getChildren()) {
    if (auto* number = dynamic_cast<NumberSprite*>(child)) pieces.push_back(std::to_string(number->shownValue));
    if (auto* label = dynamic_cast<bz::Label*>(child)) pieces.push_back(label->getString());
  }
  return pieces;
}

// A ticket reported by the Java side shows its time on the hub and in the shop of the started
// game (the drawer is start-up's, not a test's).
TEST_F(GameLoopTest, TheWobbletTicketsTimeIsDrawnOnTheHubAndInTheShop) {
  activity->setIntAnswer("isFacebookAlreadyLogin", 1);
  ASSERT_TRUE(launch({}));
  RankingScene* hub = layer<RankingScene>(SCENE_TAG_HUB);
  ASSERT_NE(hub, nullptr);
  ASSERT_EQ(appInfo.isOfflinePlay, 0);
  // As if the start-up answers had come.
  appUserInfo.loaded = 1;
  getItemListFlag = 1;
  loadingRemove();
  nativeTimeInfoSet(600, 3600, 2 * 3600 + 30);
  fixture.step();
  EXPECT_TRUE(hub->timerBox->isVisible());
  EXPECT_EQ(ticketPieces(hub->ticketTime), (std::vector<std::string>{"2", "HOURS", "LEFT"}));

  ASSERT_TRUE(sceneReplace(SCENE_KIND_SHOP_RESULT, false));
  ASSERT_TRUE(stepUntil([&] { return layer<ShopResultScene>(SCENE_TAG_SHOP_RESULT) != nullptr; }, 120));
  fixture.step();
  ShopResultScene* shop = layer<ShopResultScene>(SCENE_TAG_SHOP_RESULT);
  EXPECT_EQ(ticketPieces(shop->ticketTime), (std::vector<std::string>{"2", "HOURS", "LEFT"}));
}

TEST_F(GameLoopTest, TheJavaSideReturnsEveryKindToTheTitleAndRedrawsTheHub) {
  ASSERT_TRUE(launch({true, false}));
  RankingScene* hub = layer<RankingScene>(SCENE_TAG_HUB);
  ASSERT_NE(hub, nullptr);

  // The hub's redraws run in its next frame, through its own deferred routines.
  nativeMessageCntSet(4);
  EXPECT_EQ(appUserInfo.msg_cnt, 4);
  ASSERT_NE(hub->mailBadge, nullptr);
  fixture.step();
  EXPECT_TRUE(hub->mailBadge->isVisible());
  const int bonus[7] = {10, 20, 30, 40, 50, 60, 70};
  nativeDayRewardSet(30, 2, bonus);
  EXPECT_EQ(hub->dayRewardLayer, nullptr) << "not drawn from inside the Java call";
  fixture.step();
  EXPECT_NE(hub->dayRewardLayer, nullptr);

  struct Case {
    const char* label;
    int kind;
    int tag;
  };
  for (const Case& c :
       {Case{"hub", SCENE_KIND_HUB, SCENE_TAG_HUB}, Case{"shop", SCENE_KIND_SHOP_RESULT, SCENE_TAG_SHOP_RESULT},
        Case{"game", SCENE_KIND_PLAY, SCENE_TAG_PLAY}, Case{"title", SCENE_KIND_TITLE, SCENE_TAG_TITLE}}) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(sceneReplace(c.kind, false));
    fixture.step(2);
    bz::Node* before = fixture.findByTag(c.tag);
    ASSERT_NE(before, nullptr);
    nativeReplaceTitle();
    ASSERT_TRUE(stepUntil(
        [&] {
          bz::Node* now = fixture.findByTag(SCENE_TAG_TITLE);
          return now && now != before && appInfo.scene_type == SCENE_KIND_TITLE;
        },
        120));
    EXPECT_EQ(fixture.findByTag(c.tag == SCENE_TAG_TITLE ? -12345 : c.tag), nullptr);
    // A game in the middle of its fade in goes back too: it is the layer initialised last.
  }
  ASSERT_TRUE(sceneReplace(SCENE_KIND_PLAY, true));
  fixture.step(5);
  nativeSetFacebookError();
  ASSERT_TRUE(stepUntil(
      [&] {
        return fixture.findByTag<TitleScene>(SCENE_TAG_TITLE) != nullptr && appInfo.scene_type == SCENE_KIND_TITLE;
      },
      240));
}

// ---------------------------------------------------------------- the recorded scene layer

class SceneLayerRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appStateReset();
    bz::setLogSink([](const std::string&) {});
  }
  void TearDown() override {
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
    bz::Director::getInstance()->reset();
    bz::setLogSink(nullptr);
    appStateReset();
  }
  bz::HeadlessFixture fixture;
};

TEST_F(SceneLayerRecordTest, AFreedLayerIsNeverUsedForTheOverlayOrTheErrorPopup) {
  fixture.run(makeFakeScene(SCENE_KIND_HUB));
  fixture.step();
  bz::Node* runningLayer = fixture.findByTag(SCENE_TAG_HUB);
  ASSERT_EQ(sceneLayerCurrent(), runningLayer);

  // A scene built but never run, then freed with the frame's pool: its layer, recorded last, goes
  // with it (the fake layer does not clear the record itself).
  {
    bz::RefPtr<bz::Scene> orphan(makeFakeScene(SCENE_KIND_SHOP_RESULT));
    ASSERT_EQ(appInfo.scene_layer, fakeLayerOf(orphan.get(), SCENE_KIND_SHOP_RESULT));
    ASSERT_EQ(sceneLayerCurrent(), appInfo.scene_layer);
  }
  fixture.step();
  EXPECT_EQ(sceneLayerCurrent(), nullptr);
  EXPECT_EQ(appInfo.scene_layer, nullptr) << "the plain field is cleared too";

  // The overlay and the network popup that would have gone on it: the scene kind (2) has no
  // running layer, so without the record they have nowhere to go, and say so.
  appInfo.overlay_on_layer = 1;
  loadingAdd();
  EXPECT_FALSE(appInfo.loading_shown);
  appInfo.overlay_on_layer = 1;
  networkErrorPopupAdd();
  EXPECT_EQ(findNode<Popup_Common>(runningLayer), nullptr);

  // A layer written into the record directly is taken while it lives and dropped when it dies.
  bz::RefPtr<bz::Node> direct(FakeSceneLayer::create());
  appInfo.scene_layer = direct.get();
  EXPECT_EQ(sceneLayerCurrent(), direct.get());
  loadingAdd();
  EXPECT_TRUE(appInfo.loading_shown);
  EXPECT_EQ(appInfo.loading_layer->getParent(), direct.get());
  loadingRemove();
  direct = nullptr;
  fixture.step();
  EXPECT_EQ(sceneLayerCurrent(), nullptr);
}

}  // namespace
