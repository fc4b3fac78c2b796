// Start-up, background and foreground: the order of the Java-side calls, the first scene, the
// screen fit, the hooks start-up installs, and the pause and refresh rules of the lifecycle.
#include "src/app/AppDelegate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/director/Director.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/services/Audio.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/core/GraphicInfo.h"
#include "src/app/core/SceneSwitch.h"
#include "src/net/NetHooks.h"
#include "src/play/parts/GameState.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/play/scene/GameScene.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/state/SceneKinds.h"
#include "src/ui/base/Sound.h"
#include "src/ui/base/Text.h"
#include "tests/app/core/FakeScene.h"

namespace {

bz::HeadlessFixture::Options tallPhone() {
  // The width is 0.56 of the height against 0.67 for the 320 x 480 design, which makes this the
  // narrow case; the surface tests use 768 x 1024 for the wide one.
  bz::HeadlessFixture::Options o;
  o.frameSize = {480, 854};
  return o;
}

class AppDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's file.
    settingsPath = ::testing::TempDir() + "brimzo_app_" + std::to_string(::getpid()) + ".txt";
    // Removed before the open, because the first-run expectations need a store in which nothing
    // has been saved yet.
    bz::Settings::removeFiles(settingsPath);
    bz::Settings::shared().open(settingsPath);
    bz::setLogSink([](const std::string&) {});  // missing artwork logs a line per picture
    srand48(5);
    activity = std::make_shared<bz::JavaStandIn>();
    // These answers come back in the checks: 32400 as appInfo.time_offset, German as the language
    // that start-up reports to Java.
    activity->setIntAnswer("getTimeOffset", 32400);
    activity->setIntAnswer("getCurrentLanguage", LANGUAGE_GERMAN);
    activity->setIntAnswer("getNetworkState", 1);
    bz::setJavaBackend(activity);
    audio = std::make_shared<bz::RecordingAudioBackend>();
    bz::Audio::shared().reset();
    bz::Audio::shared().setBackend(audio);
    bz::rules::setBoardGeometry(6, 6, 53.f, 0);
    // The play kind gets no fake, because the game tests below need a GameScene.
    for (int kind : {SCENE_KIND_HUB, SCENE_KIND_SHOP_RESULT, SCENE_KIND_TITLE}) {
      setSceneFactory(kind, [kind] { return makeFakeScene(kind); });
    }
    // The first-surface test expects neither a surface nor a main thread at its start, whichever
    // test ran before it.
    appDelegateResetForTests();
  }
  void TearDown() override {
    // Goes over the whole range of kinds rather than the three set above, so a factory put in
    // during the test is dropped as well.
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
    setPlayPresentationFactory(nullptr);
    setLanguageChangeHook(nullptr);
    bz::Director::getInstance()->reset();
    // The send hook holds a pointer to this test object, so it must not stay behind when the
    // object is destroyed.
    resetNetHooks();
    bz::setJavaBackend(nullptr);
    bz::Audio::shared().reset();
    bz::setLogSink(nullptr);
    appDelegateResetForTests();
    appStateReset();
    bz::Settings::removeFiles(settingsPath);
  }

  // Start-up, then requests are recorded instead of sent.
  bool launch(const AppStartOptions& options = {}) {
    bool ok = AppDelegate::shared().applicationDidFinishLaunching(options);
    // Replaced only once start-up has returned, so the requests of a first launch do not show up
    // in `sent`. Later ones are kept by tag, in the order they were made.
    netHooks().send = [this](bz::HttpRequest* r) { sent.push_back(r->tag()); };
    return ok;
  }
  std::vector<std::string> calledNames() const {
    std::vector<std::string> names;
    for (const auto& c : activity->calls()) names.push_back(c.name);
    return names;
  }
  // Reads the latest call of `method` only. A call that never came, too few arguments or an
  // argument that is not an int all give -12345, so the comparison fails with a readable value
  // instead of the test crashing.
  int intArg(const std::string& method, size_t index) const {
    auto calls = activity->callsTo(method);
    if (calls.empty() || index >= calls.back().args.size()) return -12345;
    const int* v = std::get_if<int>(&calls.back().args[index]);
    return v ? *v : -12345;
  }
  GameScene* game() { return fixture.findByTag<GameScene>(SCENE_TAG_PLAY); }

  // Declared first, so it is built before the other members and destroyed after them.
  bz::HeadlessFixture fixture{tallPhone()};
  std::string settingsPath;
  std::shared_ptr<bz::JavaStandIn> activity;
  std::shared_ptr<bz::RecordingAudioBackend> audio;
  std::vector<std::string> sent;
};

// The settings are empty, which makes this a first run: facebookLogout leads the list, the two
// push values go out as 1 and the local push value as 0.
TEST_F(AppDelegateTest, StartUpTalksToTheActivityInOrderAndFitsTheScreen) {
  appInfo.effect_level = 0;  // start-up puts the session fields back
  ASSERT_TRUE(launch());

  // Only the calls start-up makes, in their order (the scenes' own calls come after).
  const std::vector<std::string> expected = {"facebookLogout",  // first run
                                             "setGameVersion",         "getTimeOffset",         "setPush01Push02",
                                             "setLocalPush",           "getCurrentLanguage",    "setTestServer",
                                             "setCurrentLanguage",     "setCurrentLanguageInt", "setQuitString",
                                             "isFacebookAlreadyLogin", "setOfflinePlay"};
  std::vector<std::string> names = calledNames();
  // The minimum keeps resize from padding a short list with empty names, so a missing call shows
  // up as a shorter list.
  names.resize(std::min(names.size(), expected.size()));
  EXPECT_EQ(names, expected);
  ASSERT_EQ(activity->callsTo("setGameVersion").size(), 1u);
  EXPECT_EQ(std::get<std::string>(activity->callsTo("setGameVersion")[0].args[0]), "1.2.7");
  EXPECT_EQ(intArg("setTestServer", 0), 0);
  EXPECT_EQ(intArg("setPush01Push02", 0), 1);
  EXPECT_EQ(intArg("setPush01Push02", 1), 1);
  EXPECT_EQ(intArg("setLocalPush", 0), 0);
  EXPECT_EQ(intArg("setCurrentLanguageInt", 0), LANGUAGE_GERMAN);
  EXPECT_EQ(appInfo.time_offset, 32400);
  EXPECT_EQ(appInfo.first_run, 1);
  EXPECT_EQ(appInfo.effect_level, 2);

  // 480 x 854 is taller than the design.
  EXPECT_FALSE(appGraphicInfo.screenIsWider);
  // The two factors are reciprocals within the tolerance: 0.853 x 1.172 is about 1.
  EXPECT_NEAR(appGraphicInfo.fitScale, 0.853f, 1e-3);
  EXPECT_NEAR(appGraphicInfo.fillScale, 1.172f, 1e-3);
  EXPECT_EQ(appGraphicInfo.frameSize, bz::Size(480, 854));
  EXPECT_EQ(appGraphicInfo.winSize, bz::Size(320, 480));
  EXPECT_FLOAT_EQ(fixture.director().getContentScaleFactor(), 2.f);
  EXPECT_NEAR(fixture.director().getAnimationInterval(), 1.0 / 60, 1e-9);

  ASSERT_NE(itemList, nullptr);
  ASSERT_NE(rankImageList, nullptr);
  ASSERT_NE(appInfo.last_ranking_list, nullptr);
}

TEST_F(AppDelegateTest, FirstSceneFollowsTheSocialSession) {
  // The first field is the answer fed to start-up, the others are what must come of it.
  struct Case {
    int loggedIn;
    int kind;
    int offline;
    int banner;
  };
  // Both launches run in one test with no reset between them, so the second row also shows that
  // start-up overwrites the scene kind and banner mark left by the first.
  for (const Case& c : {Case{0, SCENE_KIND_TITLE, 0, 1}, Case{1, SCENE_KIND_HUB, 0, 0}}) {
    SCOPED_TRACE(c.loggedIn);
    activity->setIntAnswer("isFacebookAlreadyLogin", c.loggedIn);
    // Without this the calls of the previous row would still be in the record.
    activity->clearCalls();
    ASSERT_TRUE(launch());
    fixture.step();
    EXPECT_EQ(appInfo.scene_type, c.kind);
    EXPECT_NE(fixture.findByTag(sceneTagForKind(c.kind)), nullptr);
    EXPECT_EQ(appInfo.isOfflinePlay, c.offline);
    EXPECT_EQ(removeBanner, c.banner);
    EXPECT_EQ(intArg("setOfflinePlay", 0), c.offline);
    // The first scene waits under the loading overlay for its first answer.
    EXPECT_TRUE(appInfo.loading_shown);
    EXPECT_TRUE(isButtonLock());
  }
}

TEST_F(AppDelegateTest, StoredNotificationChoicesSurviveALaunch) {
  persistedSetInt("saveOption", 1);
  persistedSetInt("push01", 0);
  persistedSetInt("push02", 1);
  persistedSetInt("push03", 0);
  persistedSetText("firstRun", "no");
  ASSERT_TRUE(launch());
  // A push01 of 0 also takes the second argument down: push02 is stored as 1 but sent as 0, and
  // the stored value is checked below to be still 1.
  EXPECT_EQ(intArg("setPush01Push02", 0), 0);
  EXPECT_EQ(intArg("setPush01Push02", 1), 0);
  // Runs opposite to push03: the stored 0 is sent as 1, while the first run above sends 0.
  EXPECT_EQ(intArg("setLocalPush", 0), 1);
  EXPECT_EQ(persistedInt("push02"), 1);
  EXPECT_EQ(appInfo.first_run, 0);
  EXPECT_TRUE(activity->callsTo("facebookLogout").empty());
}

TEST_F(AppDelegateTest, LanguageChangeRebuildsIntoTheHub) {
  ASSERT_TRUE(launch());
  fixture.step();
  ASSERT_EQ(appInfo.scene_type, SCENE_KIND_TITLE);
  languageChange(LANGUAGE_FRENCH);
  // Set by the call itself, whereas the new scene is looked for only after the next frame.
  EXPECT_EQ(appInfo.overlay_on_layer, 1);
  fixture.step();
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_HUB);
  EXPECT_NE(fixture.findByTag(SCENE_TAG_HUB), nullptr);
  // intArg reads the latest call, so this is the value sent by the change and not the German of
  // start-up.
  EXPECT_EQ(intArg("setCurrentLanguageInt", 0), LANGUAGE_FRENCH);
}

TEST_F(AppDelegateTest, WithoutAFirstSceneStartUpFailsButLeavesTheHooksInPlace) {
  // No answer is set for the login question, and start-up then picks the title, as the language
  // test shows; failing this one factory is therefore enough.
  setSceneFactory(SCENE_KIND_TITLE, []() -> bz::Scene* { return nullptr; });
  EXPECT_FALSE(launch());
  EXPECT_EQ(fixture.director().getRunningScene(), nullptr);
  EXPECT_FALSE(appInfo.loading_shown);
}

// ---------------------------------------------------------------- the game in the background

class AppGameLifecycleTest : public AppDelegateTest {
 protected:
  // Returns null when start-up fails or no play scene is found, so callers assert on the result
  // before they use it.
  GameScene* startOfflineGame() {
    persistedSetInt("playcnt", 5);  // no tutorial
    if (!launch({true, true})) return nullptr;
    // Cleared between start-up and the first frame, so no presentation factory is set from that
    // frame on.
    setPlayPresentationFactory(nullptr);
    fixture.step();
    return game();
  }
};

// Counterpart of the online first scene: nothing has to be waited for, so the loading overlay
// stays down.
TEST_F(AppGameLifecycleTest, OfflinePlayStartsAGameWithoutTheOverlay) {
  GameScene* g = startOfflineGame();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(appInfo.scene_type, SCENE_KIND_PLAY);
  EXPECT_EQ(appInfo.isOfflinePlay, 1);
  EXPECT_EQ(intArg("setOfflinePlay", 0), 1);
  EXPECT_FALSE(appInfo.loading_shown);
}

// Takes one game through several states in a row. Each part starts from what the one before left
// behind, so the parts cannot be reordered freely.
TEST_F(AppGameLifecycleTest, BackgroundPausesTheGameOnlyWhereThePauseButtonWould) {
  GameScene* g = startOfflineGame();
  ASSERT_NE(g, nullptr);
  // Long enough for the game to reach the play state by itself; the ASSERT ends the test if that
  // ever takes longer.
  fixture.stepSeconds(2.5f);
  ASSERT_EQ(g->gameState, GAME_STATE_PLAY);

  // In play: the director and music stop, and the first frame back opens the pause menu.
  ::playSound(SOUND_BGM_PLAY);
  AppDelegate::shared().applicationDidEnterBackground();
  EXPECT_TRUE(fixture.director().isPaused());
  EXPECT_FALSE(bz::Audio::shared().isBackgroundMusicPlaying());
  EXPECT_TRUE(g->isPauseRequested);
  const float clock = g->gameTime;
  fixture.step(10);
  EXPECT_FLOAT_EQ(g->gameTime, clock) << "nothing runs in the background";
  AppDelegate::shared().applicationWillEnterForeground();
  EXPECT_FALSE(fixture.director().isPaused());
  fixture.step();
  EXPECT_EQ(g->gameState, GAME_STATE_PAUSE);
  EXPECT_NE(g->pauseMenu(), nullptr);

  // Already paused, or in time over: nothing new is requested.
  struct Case {
    const char* label;
    int state;
  };
  for (const Case& c :
       {Case{"pause", GAME_STATE_PAUSE}, Case{"time over", GAME_STATE_TIME_OVER}, Case{"ready", GAME_STATE_READY}}) {
    SCOPED_TRACE(c.label);
    // The state is written straight into the scene and no frame is stepped in this loop, so only
    // the decision taken on entering the background is tested.
    g->gameState = c.state;
    g->isPauseRequested = false;
    AppDelegate::shared().applicationDidEnterBackground();
    EXPECT_FALSE(g->isPauseRequested);
    AppDelegate::shared().applicationWillEnterForeground();
  }
  // The loop left the request flag false. The last dash still allows a pause, so the first call
  // succeeds; it also files the request, which is why the second call returns false with the state
  // unchanged.
  g->gameState = GAME_STATE_LAST_DASH;
  EXPECT_TRUE(appGamePauseIfAllowed());
  EXPECT_FALSE(appGamePauseIfAllowed()) << "a pause already on its way";
}

TEST_F(AppDelegateTest, GamePauseNeedsThePlayScene) {
  ASSERT_TRUE(launch());
  fixture.step();
  EXPECT_FALSE(appGamePauseIfAllowed());
  appInfo.scene_type = SCENE_KIND_PLAY;  // the kind alone, with no game layer
  EXPECT_FALSE(appGamePauseIfAllowed());
}

// ---------------------------------------------------------------- coming back

TEST_F(AppDelegateTest, ForegroundRefreshesTheHubAndShopWhenNothingIsInTheWay) {
  // The first two rows must refresh, one as a guest and one as a social player. Every other row
  // has exactly one condition in the way, so a failing row points at the condition that is not
  // respected. notResumeAfter is the value expected once the app is back.
  struct Case {
    const char* label;
    int kind;
    bool guest, offline, socialReady, loading, accountCheck;
    uint32_t notResume;
    bool refresh;
    uint32_t notResumeAfter;
  };
  const Case cases[] = {
      {"guest on the hub", SCENE_KIND_HUB, true, false, false, false, false, 0, true, 0},
      {"social player in the shop", SCENE_KIND_SHOP_RESULT, false, false, true, false, false, 0, true, 0},
      {"social id not arrived", SCENE_KIND_HUB, false, false, false, false, false, 0, false, 0},
      {"offline player", SCENE_KIND_HUB, false, true, true, false, false, 0, false, 0},
      {"loading overlay up", SCENE_KIND_HUB, true, false, false, true, false, 0, false, 0},
      {"account check busy", SCENE_KIND_HUB, true, false, false, false, true, 0, false, 0},
      {"not_resume set", SCENE_KIND_HUB, true, false, false, false, false, 7, false, 1},
      {"title", SCENE_KIND_TITLE, true, false, true, false, false, 0, false, 0},
  };
  ASSERT_TRUE(launch());
  fixture.step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sceneReplace(c.kind, false);
    fixture.step();
    // Written after the frame, so whatever the scene change did to these fields is overwritten by
    // the row.
    appInfo.loading_shown = c.loading;
    appInfo.guest = c.guest;
    appInfo.isOfflinePlay = c.offline;
    appInfo.social_ready = c.socialReady;
    appInfo.account_check_busy = c.accountCheck;
    appInfo.not_resume = c.notResume;
    // Not part of the table: cleared alike for each row, so that these marks cannot be the reason
    // a refresh is held back.
    appInfo.set_game_busy = appInfo.score_busy = 0;
    // Emptied after the scene change, so only what the trip to the background and back causes is
    // counted.
    sent.clear();
    activity->clearCalls();
    AppDelegate::shared().applicationDidEnterBackground();
    AppDelegate::shared().applicationWillEnterForeground();
    EXPECT_EQ(sent, c.refresh ? std::vector<std::string>{"PacketType_dataInfo"} : std::vector<std::string>{});
    // A set not_resume blocks the refresh and ends up at 1 rather than cleared: its row goes in
    // with 7.
    EXPECT_EQ(appInfo.not_resume, c.notResumeAfter);
    const bool hubOrShop = c.kind != SCENE_KIND_TITLE;
    // Depends on the scene alone: it is expected once on the hub and in the shop even where the
    // refresh is held back, and not at all on the title.
    EXPECT_EQ(activity->callsTo("metapsCheck").size(), hubOrShop ? 1u : 0u);
    EXPECT_FALSE(fixture.director().isPaused());
  }
}

TEST_F(AppDelegateTest, ForegroundKeepsMutedMusicStopped) {
  ASSERT_TRUE(launch());
  bz::Audio::shared().playBackgroundMusic("bgm01.ogg");
  // Only this field differs between the two round trips. At 1 the music plays again after the
  // return; at 0 the same return leaves it stopped.
  appInfo.music_started = 1;
  AppDelegate::shared().applicationDidEnterBackground();
  AppDelegate::shared().applicationWillEnterForeground();
  EXPECT_TRUE(bz::Audio::shared().isBackgroundMusicPlaying());

  appInfo.music_started = 0;  // the player turned the music off meanwhile
  AppDelegate::shared().applicationDidEnterBackground();
  AppDelegate::shared().applicationWillEnterForeground();
  EXPECT_FALSE(bz::Audio::shared().isBackgroundMusicPlaying());
  EXPECT_EQ(bz::Audio::shared().currentMusic(), "");
}

// What a recreated surface asks of the running renderer.
class ReloadCountingRenderer : public bz::RecordingRenderer {
 public:
  // Counts without calling the base class, so a test can read how often a rebuild was asked for.
  void reloadDeviceObjects() override { ++reloads; }
  int reloads = 0;
};

TEST_F(AppDelegateTest, TheFirstSurfaceStartsTheApplicationOnce) {
  ReloadCountingRenderer renderer;
  bz::Director::getInstance()->setRenderer(&renderer);
  int foregrounds = 0;
  // The lambda refers to a local counter, so the observer has to be removed before the test
  // returns.
  bz::NotificationCenter::shared().addObserver(this, bz::kEventComeToForeground, [&] { ++foregrounds; });
  EXPECT_FALSE(appHasSurface());
  EXPECT_FALSE(isAppMainThread());
  appSurfaceCreated(0, 800);  // refused
  EXPECT_FALSE(appHasSurface());
  appSurfaceCreated(768, 1024);
  EXPECT_TRUE(appHasSurface());
  EXPECT_TRUE(AppDelegate::shared().launched());
  // No thread counted as the main one before; the thread that brings the first accepted surface
  // does.
  EXPECT_TRUE(isAppMainThread());
  // 768 / 1024 is 0.75, above the design's 320 / 480 of about 0.67.
  EXPECT_TRUE(appGraphicInfo.screenIsWider);
  EXPECT_NEAR(appGraphicInfo.fitScale, 0.899f, 1e-3);
  // Start-up itself causes neither a reload nor a foreground event; both belong to a surface that
  // is recreated.
  EXPECT_EQ(renderer.reloads, 0);
  EXPECT_EQ(foregrounds, 0);
  // Start-up makes this call once, as the first test checks, so its count tells how many start-ups
  // there were.
  const size_t launches = activity->callsTo("setGameVersion").size();
  appSurfaceCreated(1024, 768);  // recreated: no second start-up, the renderer's objects made again
  EXPECT_EQ(activity->callsTo("setGameVersion").size(), launches);
  // Still the first surface's size, although the second one came as 1024 x 768.
  EXPECT_EQ(appGraphicInfo.frameSize, bz::Size(768, 1024));
  EXPECT_EQ(renderer.reloads, 1);
  EXPECT_EQ(foregrounds, 1);
  bz::NotificationCenter::shared().removeObserver(this);
  // The renderer is a local, so the director must let go of it before it is destroyed.
  bz::Director::getInstance()->setRenderer(nullptr);
}

TEST_F(AppDelegateTest, ASurfaceAfterTheRunnersOwnStartIsARecreatedOne) {
  ReloadCountingRenderer renderer;
  bz::Director::getInstance()->setRenderer(&renderer);
  // Start-up is run directly here, with no surface yet. The first surface to arrive after it must
  // then reload the renderer's objects and must not start the application again.
  ASSERT_TRUE(AppDelegate::shared().applicationDidFinishLaunching());
  const size_t launches = activity->callsTo("setGameVersion").size();
  appSurfaceCreated(640, 960);
  EXPECT_EQ(activity->callsTo("setGameVersion").size(), launches);
  EXPECT_EQ(renderer.reloads, 1);
  EXPECT_TRUE(appHasSurface());
  bz::Director::getInstance()->setRenderer(nullptr);
}

}  // namespace
