// The headless script language against a layer that logs its input, and the small pieces of runner set-up.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/common/BotGame.h"
#include "apps/common/RunnerServices.h"
#include "apps/headless/HeadlessScript.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/input/Touch.h"

namespace {

// Writes down every touch it gets, in design points.
class TouchLog : public bz::Layer {
 public:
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
  bool note(const char* what, bz::Touch* t) {
    events << what << " " << t->getLocation().x << " " << t->getLocation().y << "\n";
    return true;
  }
};

class HeadlessScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log = TouchLog::create();
    bz::Scene* s = bz::Scene::create();
    s->addChild(log);
    fx.run(s);
  }
  int run(const std::string& text) {
    std::istringstream in(text);
    return script.run(in, "t");
  }
  bz::HeadlessFixture fx;
  std::ostringstream out, errors;
  HeadlessScript script{fx, out, errors};
  TouchLog* log = nullptr;
};

TEST_F(HeadlessScriptTest, RunsFramesTouchesAndTheBackKey) {
  EXPECT_EQ(run("# a comment\n\nframes 3\nseconds 0.5\ndown 10 20\nmove 30.5 40\nup 31 41   # trailing\nback\n"), 0)
      << errors.str();
  EXPECT_EQ(script.framesRun(), 33);
  EXPECT_EQ(log->events.str(), "down 10 20\nmove 30.5 40\nup 31 41\nback\n");
  EXPECT_NE(out.str().find("down 10 20 claimed"), std::string::npos);
}

TEST_F(HeadlessScriptTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
  struct Case {
    const char* line;
    const char* mentions;
  };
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
      {"dump", "state, tree or draws"},
      {"dump everything", "state, tree or draws"},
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
  EXPECT_EQ(run("frames 1\nfly away\nframes 1\n"), 1);
  EXPECT_EQ(errors.str(), "t:2: unknown command 'fly'\n");
  EXPECT_EQ(script.framesRun(), 2);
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
  EXPECT_NE(out.str().find("    Label tag=-1 pos=0.0,0.0 font=\"Arial Rounded MT Bold\" size=13 color=255,195,12 "
                           "opacity=255 text=\"two\\nlines\"\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("quads "), std::string::npos);
}

TEST(RunnerSetUp, LanguageFromTheLocale) {
  struct Case {
    const char *all, *messages, *lang;
    int language;
  };
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", 3}, {nullptr, nullptr, "ko_KR.UTF-8", 0}, {nullptr, nullptr, "ja_JP", 2},
      {nullptr, nullptr, "zh_CN.UTF-8", 7}, {nullptr, nullptr, "fr", 4},          {nullptr, nullptr, "es_ES", 5},
      {nullptr, nullptr, "it_IT", 6},       {nullptr, nullptr, "C.UTF-8", 1},     {nullptr, nullptr, "pt_BR", 1},
      {nullptr, nullptr, nullptr, 1},       {"", "", "", 1},
      {"fr_FR", "de_DE", "ja_JP", 4},       // LC_ALL wins
      {"", "de_DE", "ja_JP", 3},            // then LC_MESSAGES
  };
  for (const Case& c : cases) {
    EXPECT_EQ(languageFromLocale(c.all, c.messages, c.lang), c.language) << (c.lang ? c.lang : "(unset)");
  }
}

TEST(RunnerSetUp, RefusesAnUnusableDataDirectoryOrServer) {
  RunnerSetup bad;
  bad.dataDir = "/proc/brimzo-cannot-be-here";
  std::string error;
  EXPECT_FALSE(runnerServicesSetUp(bad, error));
  EXPECT_NE(error.find("data directory"), std::string::npos) << error;

  RunnerSetup plain;
  plain.dataDir = ::testing::TempDir() + "/runner-setup";
  plain.serverBase = "http://127.0.0.1:8080";
  EXPECT_FALSE(runnerServicesSetUp(plain, error));
  EXPECT_NE(error.find("https"), std::string::npos) << error;
}

TEST(BotGame, PlaysAWholeTimedGameTheSameWayForOneSeed) {
  srand48(11);
  std::string logA;
  BotGameResult a = playBotGame(60, &logA);
  srand48(11);
  std::string logB;
  playBotGame(60, &logB);
  EXPECT_EQ(logA, logB);
  EXPECT_GE(a.seconds, 60.f);
  EXPECT_GT(a.turns, 10);
  EXPECT_GT(a.score, 0);
  EXPECT_GE(a.longestRun, 2);
  srand48(12);
  EXPECT_NE(playBotGame(60, nullptr).score, a.score);
}

}  // namespace
