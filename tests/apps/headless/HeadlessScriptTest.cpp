// The headless script language against a layer that logs its input, and the small pieces of runner set-up.
#include <gtest/gtest.h>

#include <sstream>

#include <filesystem>
#include <fstream>

#include "apps/common/BotGame.h"
#include "apps/common/DesktopActivity.h"
#include "apps/common/RunnerServices.h"
#include "apps/headless/HeadlessScript.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/input/Touch.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "src/net/NetHooks.h"
#include "src/state/AppState.h"
#include "src/state/Catalogue.h"

namespace {

// Writes down every touch it gets, in design points.
class TouchLog : public bz::Layer {
 public:
  // The layer comes back autoreleased, so the caller must add it to a parent before the pool
  // drains if it is to live on. Touch and keypad input are switched on here because the tests look
  // for both in `events`.
  static TouchLog* create() {
    auto* l = new TouchLog();
    l->autorelease();
    l->setTouchEnabled(true);
    l->setKeypadEnabled(true);
    return l;
  }
  bool onTouchBegan(bz::Touch* t) override { return note("down", t); }
  void onTouchMoved(bz::Touch* t) override { note("move", t); }
  void onTouchEnded(bz::Touch* t) override { note("up", t); }
  void onKeyBackClicked() override { events << "back\n"; }
  std::ostringstream events;

 private:
  // Returning true from the "down" claims the touch, which is why the script prints "claimed" and
  // why the later move and up reach this layer as well.
  bool note(const char* what, bz::Touch* t) {
    events << what << " " << t->getLocation().x << " " << t->getLocation().y << "\n";
    return true;
  }
};

class HeadlessScriptTest : public ::testing::Test {
 protected:
  // The scene must be running before a script starts, since touches and the back key go to the
  // running scene's layers.
  void SetUp() override {
    log = TouchLog::create();
    bz::Scene* s = bz::Scene::create();
    s->addChild(log);
    fx.run(s);
  }
  // The name "t" is what error messages carry before the line number, as in "t:2:". The result is
  // 0 for a clean script and 1 for a script with one bad line.
  int run(const std::string& text) {
    std::istringstream in(text);
    return script.run(in, "t");
  }
  // Declared before `script`, as the two streams are, because members are built in order and
  // `script` is constructed from all three.
  bz::HeadlessFixture fx;
  std::ostringstream out, errors;
  HeadlessScript script{fx, out, errors};
  // Not an owning pointer: the scene holds the layer, so it is valid only as long as that scene
  // lives.
  TouchLog* log = nullptr;
};

TEST_F(HeadlessScriptTest, RunsFramesTouchesAndTheBackKey) {
  EXPECT_EQ(run("# a comment\n\nframes 3\nseconds 0.5\ndown 10 20\nmove 30.5 40\nup 31 41   # trailing\nback\n"), 0)
      << errors.str();
  // 3 frames plus 0.5 s at 60 frames a second make 3 + 30 = 33; the touches and the back key add
  // none.
  EXPECT_EQ(script.framesRun(), 33);
  EXPECT_EQ(log->events.str(), "down 10 20\nmove 30.5 40\nup 31 41\nback\n");
  EXPECT_NE(out.str().find("down 10 20 claimed"), std::string::npos);
}

TEST_F(HeadlessScriptTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
  struct Case {
    const char* line;
    const char* mentions;
  };
  // Each line must fail with a message that contains the given words. The numbers probe the limits
  // from both sides: 0 and 601 for "wait net", a fraction, a negative and a far too large count
  // for "frames", and nan and inf, which a plain number parser would accept.
  const Case cases[] = {
      {"jump 1 2", "unknown command 'jump'"},
      {"frames", "whole number"},
      {"frames 2.5", "whole number"},
      {"frames -1", "whole number"},
      {"frames 99999999999", "at most"},
      {"seconds nan", "seconds"},
      {"down 1", "two numbers"},
      {"move 1 2 3", "two numbers"},
      {"up x y", "two numbers"},
      {"tap inf 3", "two numbers"},
      {"back now", "nothing after"},
      {"dump", "state, player, tree, draws or buttons"},
      {"dump everything", "state, player, tree, draws or buttons"},
      {"press", "button tags"},
      {"press play", "button tags"},
      {"press 3 until", "button tags"},
      {"press 3 until hub now", "button tags"},
      {"press 77", "no button with tag 77 is shown"},
      {"press 77 78", "no button with tag 77 78 is shown"},
      {"wait", "net [SECONDS]"},
      {"wait net 0", "net [SECONDS]"},
      {"wait net 601", "net [SECONDS]"},
      {"wait net soon", "net [SECONDS]"},
      {"wait scene", "scene NAME"},
      {"wait wall", "wait wall wants"},
      {"wait wall 0", "wait wall wants"},
      {"wait scene title 0.5", "not reached in 0.5"},
      {"screenshot", "one file name"},
      {"screenshot a.png b.png", "one file name"},
      {"screenshot a.png", "draws no pixels"},  // only the desktop runner has pixels
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(script.runLine(c.line, error)) << c.line;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << ": " << error;
  }
  // In a script, the good lines around a bad one still run.
  long before = script.framesRun();
  EXPECT_EQ(run("frames 1\nfly away\nframes 1\n"), 1);
  EXPECT_EQ(errors.str(), "t:2: unknown command 'fly'\n");
  // The same script object has already run the table above, so only the difference counts: the two
  // good "frames 1" lines.
  EXPECT_EQ(script.framesRun() - before, 2);
}

TEST_F(HeadlessScriptTest, DumpsTheTreeAndTheDrawList) {
  // A label shows what a player would read of it: font, size, colour and text (newlines kept on
  // one line), so a script can tell an empty or invisible one.
  bz::Label* label = bz::Label::create("two\nlines", "Arial Rounded MT Bold", 13);
  label->setColor(bz::Color3B(255, 195, 12));
  log->addChild(label);
  EXPECT_EQ(run("frames 1\ndump tree\ndump draws\n"), 0) << errors.str();
  EXPECT_NE(out.str().find("Scene tag="), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("TouchLog tag="), std::string::npos) << out.str();
  // Four spaces stand for two levels of depth, under the Scene and the TouchLog. The text shows a
  // backslash and an n where the label has a real newline.
  EXPECT_NE(out.str().find("    Label tag=-1 pos=0.0,0.0 font=\"Arial Rounded MT Bold\" size=13 color=255,195,12 "
                           "opacity=255 text=\"two\\nlines\"\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("quads "), std::string::npos);
}

// Menus as the scenes build them: a popup's menu above the scene's, one hidden item, one disabled menu.
TEST_F(HeadlessScriptTest, PressTapsTheTopMostShownButtonWithItsTag) {
  // Declared before the items because their callbacks hold a reference to it; `name` is captured
  // as a pointer, which is fine for string literals.
  std::vector<std::string> pressed;
  auto item = [&](const char* name, int tag, bz::Vec2 at) {
    bz::MenuItem* i = bz::MenuItem::create([&pressed, name](bz::Ref*) { pressed.push_back(name); });
    i->setContentSize(bz::Size(40, 20));
    i->setTag(tag);
    i->setPosition(at);
    return i;
  };
  bz::Menu* scene = bz::Menu::create();
  // With the menu at the origin an item's position is also its design point, so the "press 7 at
  // 160 300" expected below can be compared directly.
  scene->setPosition(bz::Vec2(0, 0));
  scene->addChild(item("scene play", 7, {40, 40}));
  scene->addChild(item("scene shop", 8, {200, 40}));
  bz::MenuItem* hidden = item("hidden", 9, {100, 100});
  hidden->setVisible(false);
  scene->addChild(hidden);
  log->addChild(scene);
  bz::Menu* popup = bz::Menu::create();
  popup->setPosition(bz::Vec2(0, 0));
  // Shares tag 7 with the scene's play button. This menu is added to the layer later, so it lies
  // on top and must win the press.
  popup->addChild(item("popup play", 7, {160, 300}));
  log->addChild(popup);

  EXPECT_EQ(run("frames 1\npress 7\npress 8\npress 9 8 7\ndump buttons\n"), 0) << errors.str();
  // Three press lines give three entries. The last line lists 9, 8 and 7: 9 is hidden and is
  // passed over, 8 is shown and is pressed, and 7 is then not tried.
  EXPECT_EQ(pressed, (std::vector<std::string>{"popup play", "scene shop", "scene shop"}));
  EXPECT_NE(out.str().find("press 7 at 160 300"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("button 8 at 200.0 40.0\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("button 9 "), std::string::npos) << out.str();

  // A button in a disabled menu is still shown, so the dump keeps listing it but marks it "off"; a
  // hidden one is left out altogether.
  popup->setEnabled(false);
  EXPECT_EQ(run("dump buttons\n"), 0);
  EXPECT_NE(out.str().find("button 7 at 160.0 300.0 off\n"), std::string::npos) << out.str();
  std::string error;
  EXPECT_FALSE(script.runLine("press 9", error));
  // Pressing on until a scene that never comes gives up after ten presses.
  pressed.clear();
  EXPECT_FALSE(script.runLine("press 8 until title", error));
  EXPECT_NE(error.find("not reached after 10 presses"), std::string::npos) << error;
  // The callback changes no scene, so each of the ten tries adds exactly one entry.
  EXPECT_EQ(pressed.size(), 10u);
}

TEST_F(HeadlessScriptTest, WaitingOnAnIdleNetworkTakesOneSecondOfGameTime) {
  EXPECT_EQ(run("wait net 5\n"), 0) << errors.str();
  // The 5 is an upper limit, not a length: with no request under way the wait ends after 60
  // frames, one second at 60 frames a second.
  EXPECT_EQ(script.framesRun(), 60);
}

// The stand-in activity on its own: its answers reach the game through the native entry points at
// the next drain of the main-thread queue, and its profile survives a restart.
class DesktopActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps tests running side by side apart. The trailing slash is needed because
    // file names are appended straight to `dir`.
    dir = ::testing::TempDir() + "/desktop-activity-" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    bz::Settings::shared().open(dir + "settings.txt");
    appStateReset();
    resetNetHooks();
    // Requests stop here and only their tags are kept, in the order sent, so no test needs a
    // network. The hook captures `this` and must be reset before the fixture goes.
    netHooks().send = [this](bz::HttpRequest* r) { sent.push_back(r->tag()); };
    install();
  }
  // The send hook goes first because it writes into this fixture. Emptying the queue drops answers
  // still waiting, so none of them can reach the next test's state.
  void TearDown() override {
    resetNetHooks();
    bz::resetMainThreadQueue();
    bz::AutoreleasePool::current().drain();  // the requests handed to the stand-in transport
    bz::setJavaBackend(nullptr);
    appStateReset();
    std::filesystem::remove_all(dir);
  }
  void install() {
    standIn = std::make_shared<bz::JavaStandIn>();
    bz::setJavaBackend(standIn);
    desktopActivityInstall(standIn,
                           DesktopActivityConfig{dir, {{"1000000000000001", "Ada"}, {"1000000000000002", "Bo"}}});
    bz::drainMainThreadQueue();
  }
  int callInt(const char* method) { return bz::callJava(method, "()I").intValue; }
  std::string dir;
  std::shared_ptr<bz::JavaStandIn> standIn;
  std::vector<std::string> sent;
};

TEST_F(DesktopActivityTest, ASocialLogInHandsOverThePlayerAndTheFriendsThenAsksForTheAccount) {
  EXPECT_NE(appInfo.mac_hash[0], '\0');
  EXPECT_EQ(desktopDeviceHash(dir), appInfo.mac_hash);
  // The hash follows from the folder: the same folder gives the same hash again, another folder a
  // different one.
  EXPECT_NE(desktopDeviceHash(dir + "other/"), appInfo.mac_hash);
  EXPECT_EQ(callInt("isFacebookAlreadyLogin"), 0);

  bz::callJava("facebookLogin", "()V");
  EXPECT_TRUE(sent.empty());  // nothing happens before the next frame
  bz::drainMainThreadQueue();
  DesktopProfile p = desktopActivityProfile();
  ASSERT_FALSE(p.id.empty());
  EXPECT_EQ(std::string(appInfo.social_id), p.id);
  EXPECT_TRUE(appInfo.social_ready);
  ASSERT_EQ(rankArray->count(), 3u);  // the player, then the two friends
  EXPECT_EQ(sent, (std::vector<std::string>{"PacketType_fbDataInfo"}));
  EXPECT_EQ(callInt("isFacebookLogin"), 1);

  // A restart finds the live session and the same account.
  install();
  EXPECT_EQ(callInt("isFacebookAlreadyLogin"), 1);
  EXPECT_EQ(desktopActivityProfile().id, p.id);
  bz::callJava("facebookLogout", "()V");
  install();
  // The log-out has to survive a restart just as the log-in did, hence the install() before this
  // check.
  EXPECT_EQ(callInt("isFacebookAlreadyLogin"), 0);
}

TEST_F(DesktopActivityTest, AGuestLoggingInAsksWhetherTheAccountHasARecordFirst) {
  bz::callJava("setGuestLogin", "(I)V", {1});
  install();  // the guest mode is kept across runs too
  // Guest mode is switched off just before the log-in, yet the game must still ask about the
  // account first. So the new id waits in tempFacebookId instead of replacing social_id.
  bz::callJava("setGuestLogin", "(I)V", {0});
  bz::callJava("facebookLogin", "()V");
  bz::drainMainThreadQueue();
  EXPECT_EQ(sent, (std::vector<std::string>{"PacketType_fbCheck"}));
  EXPECT_EQ(std::string(tempFacebookId), desktopActivityProfile().id);
  EXPECT_EQ(appInfo.social_id[0], '\0');  // the guest stays the player until the restart
}

TEST_F(DesktopActivityTest, ACoinPurchaseEndsInAReceiptRequestForThatPack) {
  coinShopList->addObject(InappObject::create("coin_pack_1", 0.99f, 100, 0));
  coinShopList->addObject(InappObject::create("coin_pack_2", 4.99f, 550, 1));
  // The argument counts packs from 0, so 1 picks the second one, coin_pack_2.
  bz::callJava("coinPurchase", "(I)V", {1});
  bz::callJava("coinPurchase", "(I)V", {6});  // no such pack: nothing is bought
  bz::drainMainThreadQueue();
  EXPECT_EQ(sent, (std::vector<std::string>{"PacketType_receipt"}));
  // rfind with position 0 is a test for a prefix; what follows the last colon differs from order
  // to order and is not compared.
  EXPECT_EQ(std::string(m_receipt).rfind("DEV-RECEIPT:coin_pack_2:", 0), 0u) << m_receipt;
  EXPECT_EQ(bz::Settings::shared().getStringForKey("product_id", ""), "coin_pack_2");
  // Copied before the next purchase overwrites m_receipt.
  std::string first = m_receipt;
  bz::callJava("coinPurchase", "(I)V", {1});
  bz::drainMainThreadQueue();
  EXPECT_NE(std::string(m_receipt), first);  // every order has its own id
}

TEST(RunnerSetUp, LanguageFromTheLocale) {
  struct Case {
    const char *all, *messages, *lang;
    int language;
  };
  // An unset variable and an empty one count the same, and a locale without a listed language,
  // such as "C" or "pt_BR", falls back to 1. The region and encoding may be missing, as in "fr".
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", 3},
      {nullptr, nullptr, "ko_KR.UTF-8", 0},
      {nullptr, nullptr, "ja_JP", 2},
      {nullptr, nullptr, "zh_CN.UTF-8", 7},
      {nullptr, nullptr, "fr", 4},
      {nullptr, nullptr, "es_ES", 5},
      {nullptr, nullptr, "it_IT", 6},
      {nullptr, nullptr, "C.UTF-8", 1},
      {nullptr, nullptr, "pt_BR", 1},
      {nullptr, nullptr, nullptr, 1},
      {"", "", "", 1},
      {"fr_FR", "de_DE", "ja_JP", 4},  // LC_ALL wins
      {"", "de_DE", "ja_JP", 3},       // then LC_MESSAGES
  };
  for (const Case& c : cases) {
    EXPECT_EQ(languageFromLocale(c.all, c.messages, c.lang), c.language) << (c.lang ? c.lang : "(unset)");
  }
}

TEST(RunnerSetUp, RefusesAnUnusableDataDirectoryOrServer) {
  RunnerSetup bad;
  // No folder can be created under /proc, not even by root, so this fails whoever runs the tests.
  bad.dataDir = "/proc/brimzo-cannot-be-here";
  std::string error;
  EXPECT_FALSE(runnerServicesSetUp(bad, error));
  EXPECT_NE(error.find("data directory"), std::string::npos) << error;

  RunnerSetup plain;
  // A usable folder this time, so that the refusal can only come from the http address.
  plain.dataDir = ::testing::TempDir() + "/runner-setup";
  plain.serverBase = "http://127.0.0.1:8080";
  EXPECT_FALSE(runnerServicesSetUp(plain, error));
  EXPECT_NE(error.find("https"), std::string::npos) << error;
}

TEST(BotGame, PlaysAWholeTimedGameTheSameWayForOneSeed) {
  srand48(11);
  std::string logA;
  BotGameResult a = playBotGame(60, &logA);
  // The first game used up numbers from the process-wide drand48 sequence, so the seed must be set
  // again to replay it.
  srand48(11);
  std::string logB;
  playBotGame(60, &logB);
  // Comparing the whole logs is stricter than comparing scores, which could match by chance after
  // different moves.
  EXPECT_EQ(logA, logB);
  EXPECT_GE(a.seconds, 60.f);
  EXPECT_GT(a.turns, 10);
  EXPECT_GT(a.score, 0);
  EXPECT_GE(a.longestRun, 2);
  srand48(12);
  // Passing a null log is allowed when the text is not wanted.
  EXPECT_NE(playBotGame(60, nullptr).score, a.score);
}

}  // namespace
