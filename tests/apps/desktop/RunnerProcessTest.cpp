// The runner programs as a player or a script starts them: the headless runner with a script, and
// the window runner rendering a game offscreen into a screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Image.h"
#include "tests/apps/RunCommand.h"

namespace {

using test_support::Output;
using test_support::runCommand;

// A fresh folder per call: CTest runs these tests side by side.
std::string tempDir(const std::string& name) {
  static int serial = 0;
  std::string d =
      ::testing::TempDir() + "/brimzo-apps-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

#ifndef BRIMZO_RUNNER_EMULATOR
#define BRIMZO_RUNNER_EMULATOR ""
#endif

// The sanitizer build's leak check would count the GL driver's own allocations.
const std::string kEnv = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ";
const std::string kHeadless = std::string(BRIMZO_RUNNER_EMULATOR) + BRIMZO_HEADLESS_BIN;

Output headless(const std::string& script, const std::string& args) {
  std::string dir = tempDir("headless");
  std::ofstream(dir + "/script.txt") << script;
  return runCommand(kEnv + kHeadless + " --data-dir " + dir + "/data --script " + dir + "/script.txt " + args);
}

// The board of a "dump state": six rows of six kinds, the top row first.
std::vector<std::vector<int>> board(const std::string& dump, size_t from = 0) {
  std::vector<std::vector<int>> rows;
  size_t at = dump.find("\nboard\n", from);
  if (at == std::string::npos) return rows;
  std::istringstream in(dump.substr(at + 7));
  std::string line;
  while (rows.size() < 6 && std::getline(in, line)) {
    std::istringstream cells(line);
    std::vector<int> row;
    std::string cell;
    while (cells >> cell)
      row.push_back(std::isdigit(static_cast<unsigned char>(cell[0])) ? cell[0] - '0' : cell[1] - '0');
    rows.push_back(row);
  }
  return rows;
}

int field(const std::string& dump, const std::string& name, size_t from = 0) {
  size_t at = dump.find("\n" + name + " ", from);
  return at == std::string::npos ? -1 : std::atoi(dump.c_str() + at + name.size() + 2);
}

TEST(HeadlessRunner, ADraggedRunScoresAndTheSeedFixesTheBoard) {
  Output first = headless("frames 240\ndump state\n", "--seed 5 --no-tutorial --play");
  ASSERT_EQ(first.status, 0) << first.text;
  ASSERT_NE(first.text.find("scene play"), std::string::npos) << first.text;
  EXPECT_EQ(field(first.text, "state"), 2) << first.text;  // playing, after ready/go
  EXPECT_EQ(field(first.text, "score"), 0);
  std::vector<std::vector<int>> b = board(first.text);
  ASSERT_EQ(b.size(), 6u) << first.text;

  // A neighbouring pair of one kind on the bottom row, dragged and released.
  int col = -1;
  for (int c = 0; c + 1 < 6 && col < 0; ++c)
    if (b[5][c] == b[5][c + 1]) col = c;
  ASSERT_GE(col, 0) << "seed 5 was chosen for a pair on the bottom row:\n" << first.text;
  auto x = [](int c) { return std::to_string(1 + 26.5 + 53 * c); };
  std::string drag = "frames 240\ndown " + x(col) + " 69.5\nframes 2\nmove " + x(col + 1) + " 69.5\nframes 2\nup " +
                     x(col + 1) + " 69.5\nframes 120\ndump state\n";
  Output played = headless(drag, "--seed 5 --no-tutorial --play");
  ASSERT_EQ(played.status, 0) << played.text;
  EXPECT_GT(field(played.text, "score"), 0) << played.text;
  EXPECT_NE(board(played.text), b);

  Output again = headless("frames 240\ndump state\n", "--seed 5 --no-tutorial --play");
  EXPECT_EQ(board(again.text), b);
  Output other = headless("frames 240\ndump state\n", "--seed 6 --no-tutorial --play");
  EXPECT_NE(board(other.text), b);
}

TEST(HeadlessRunner, StartsOnlineOnTheTitleOfflineOnTheHubAndWithPlayInAGame) {
  struct Case {
    const char* args;
    const char* scene;
    int offline;
  };
  // Nothing listens on port 1: the online start still comes up on the title.
  for (const Case& c : {Case{"--offline", "scene hub", 1}, Case{"--server https://127.0.0.1:1", "scene title", 0},
                        Case{"--play --server https://127.0.0.1:1", "scene play", 1}}) {
    SCOPED_TRACE(c.args);
    Output o = headless("frames 30\ndump state\n", std::string("--seed 3 --no-tutorial ") + c.args);
    ASSERT_EQ(o.status, 0) << o.text;
    EXPECT_NE(o.text.find(std::string("\n") + c.scene + "\n"), std::string::npos) << o.text;
    if (c.offline) {
      EXPECT_EQ(o.text.find("net: "), std::string::npos) << "offline play asks no server:\n" << o.text;
    }
  }
  Output hub = headless("frames 30\ndump state\n", "--seed 3 --offline");
  EXPECT_EQ(field(hub.text, "offline"), 1) << hub.text;
  EXPECT_EQ(field(hub.text, "playerRow"), 8) << "a new player ranks below the seven characters:\n" << hub.text;
}

TEST(HeadlessRunner, ScriptErrorsAndBadOptionsAreReportedNotFatal) {
  Output o = headless("frames 1\nwobble\ndump state\n", "--seed 1 --offline");
  EXPECT_EQ(o.status, 3) << o.text;
  EXPECT_NE(o.text.find("script.txt:2: unknown command 'wobble'"), std::string::npos) << o.text;
  EXPECT_NE(o.text.find("scene "), std::string::npos) << "the line after the bad one still ran:\n" << o.text;

  for (const char* args : {"--seed x --bot", "--frobnicate", "", "--server http://plain --script -",
                           "--offline --server https://127.0.0.1:1 --script -"}) {
    Output bad = runCommand(kEnv + kHeadless + " " + args + " </dev/null");
    EXPECT_NE(bad.status, 0) << args;
    EXPECT_NE(bad.text.find("brimzo-headless:"), std::string::npos) << args << ": " << bad.text;
  }
}

// The runner's own lines: the engine's log (stderr, merged here) names the data folder.
std::string withoutLog(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("[brimzo]", 0) != 0) out += line + "\n";
  return out;
}

TEST(HeadlessRunner, BotPlaysTheGameSceneToItsEndTheSameWayForOneSeed) {
  auto bot = [](const char* seed) {
    return runCommand(kEnv + kHeadless + " --bot --seed " + seed + " --data-dir " + tempDir("bot") + "/data");
  };
  Output o = bot("2");
  ASSERT_EQ(o.status, 0) << o.text;
  const std::string text = withoutLog(o.text);
  size_t at = text.find("game ended after ");
  ASSERT_NE(at, std::string::npos) << text;
  int turns = -1, longest = -1, score = -1, current = -1, high = -1;
  ASSERT_EQ(
      std::sscanf(text.c_str() + at,
                  "game ended after %*f s: %d turns, longest run %d, score %d; stored currentscore %d, highscore %d",
                  &turns, &longest, &score, &current, &high),
      5)
      << text;
  EXPECT_GT(score, 0);
  EXPECT_EQ(current, score) << "the game stored what it scored";
  EXPECT_EQ(high, score) << "a first game sets the high score";
  EXPECT_GE(longest, 2);
  EXPECT_GT(turns, 10);
  // One line per turn, through the clock's run and the last dash (the finale's bombs score after it).
  EXPECT_NE(text.find("turn   1 at "), std::string::npos) << text;
  EXPECT_NE(text.find("turn " + std::string(turns < 100 ? " " : "") + std::to_string(turns) + " at "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(", play): run of "), std::string::npos) << text;
  EXPECT_NE(text.find(", last dash): run of "), std::string::npos) << text;

  EXPECT_EQ(withoutLog(bot("2").text), text);
  EXPECT_NE(withoutLog(bot("3").text), text);
}

TEST(HeadlessRunner, RulesBotPlaysOneGameOnTheBareRules) {
  Output o = runCommand(kEnv + kHeadless + " --rules-bot --seed 2");
  ASSERT_EQ(o.status, 0) << o.text;
  EXPECT_NE(o.text.find("game over after"), std::string::npos) << o.text;
  EXPECT_EQ(o.text.find("score 0\n"), std::string::npos) << o.text;
  Output both = runCommand(kEnv + kHeadless + " --bot --script - </dev/null");
  EXPECT_EQ(both.status, 2) << both.text;
}

#ifdef BRIMZO_DESKTOP_BIN
// A colour in the picture within `tolerance` of `target` (per channel).
int pixelsNear(const bz::Image& img, int x0, int y0, int x1, int y1, uint32_t target, int tolerance) {
  int n = 0;
  const int tr = target >> 16 & 255, tg = target >> 8 & 255, tb = target & 255;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &img.rgba()[(static_cast<size_t>(y) * img.width() + x) * 4];
      if (std::abs(p[0] - tr) <= tolerance && std::abs(p[1] - tg) <= tolerance && std::abs(p[2] - tb) <= tolerance) ++n;
    }
  return n;
}

TEST(DesktopRunner, OffscreenScreenshotOfAGameInPlay) {
  std::string dir = tempDir("desktop");
  std::string shot = dir + "/play.png";
  Output o = runCommand(kEnv + "SDL_VIDEODRIVER=offscreen " + BRIMZO_DESKTOP_BIN + " --play --no-tutorial --no-audio" +
                        " --data-dir " + dir + "/data --screenshot " + shot + " --frames 240 --report");
  ASSERT_EQ(o.status, 0) << o.text;
  EXPECT_NE(o.text.find("draw_calls_max "), std::string::npos) << o.text;
  bz::Image img;
  ASSERT_TRUE(img.initWithImageFile(shot)) << o.text;
  ASSERT_EQ(img.width(), 640);
  ASSERT_EQ(img.height(), 960);

  // The board: 318 points square from (1, 43), 2 pixels a point, y down in the picture. Each of the
  // five block colours must cover a good part of at least one block.
  const int bx0 = 2, bx1 = 638, by0 = 960 - 2 * 361, by1 = 960 - 2 * 43;
  const uint32_t kinds[5] = {0x2F8CFF, 0xFFAA1A, 0x5CCF2E, 0xB44CF0, 0xF02850};
  int coloursSeen = 0;
  for (uint32_t k : kinds) {
    int n = pixelsNear(img, bx0, by0, bx1, by1, k, 40);
    if (n > 400) ++coloursSeen;
  }
  EXPECT_GE(coloursSeen, 5);

  // The clock: two half-size yellow-to-orange digits around (160, 24) points, on the time bar.
  int digitPixels = 0;
  for (int y = 960 - 2 * 32; y < 960 - 2 * 16; ++y)
    for (int x = 2 * 144; x < 2 * 176; ++x) {
      const uint8_t* p = &img.rgba()[(static_cast<size_t>(y) * 640 + x) * 4];
      if (p[0] > 200 && p[1] > 110 && p[1] < 240 && p[2] < 110) ++digitPixels;
    }
  EXPECT_GT(digitPixels, 40);
}


// Design points (origin bottom-left) to the pixel row and column of a 640 x 960 screenshot.
const uint8_t* pixelAt(const bz::Image& img, float x, float y) {
  int px = static_cast<int>(x * 2), py = 960 - 1 - static_cast<int>(y * 2);
  return &img.rgba()[(static_cast<size_t>(py) * 640 + px) * 4];
}
float luma(const uint8_t* p) { return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255; }

TEST(DesktopRunner, AScriptWalksTheGameAndSavesScreensOnTheWay) {
  std::string dir = tempDir("desktop-script");
  // The first start: the log-in prompt over the hub; then the hub with it closed.
  std::ofstream(dir + "/script.txt") << "frames 60\nscreenshot " << dir << "/prompt.png\ntap 292 355\nframes 40\n"
                                     << "dump state\nscreenshot " << dir << "/hub.png\nscreenshot\n";
  Output o = runCommand(kEnv + "SDL_VIDEODRIVER=offscreen " + BRIMZO_DESKTOP_BIN + " --offline --no-audio --data-dir " +
                        dir + "/data --script " + dir + "/script.txt");
  EXPECT_EQ(o.status, 3) << o.text;  // the last line (no file) is refused; the rest ran
  EXPECT_NE(o.text.find("script.txt:7: screenshot wants one file name"), std::string::npos) << o.text;
  EXPECT_NE(o.text.find("scene hub\nlock 0\n"), std::string::npos) << o.text;

  bz::Image prompt, hub;
  ASSERT_TRUE(prompt.initWithImageFile(dir + "/prompt.png")) << o.text;
  ASSERT_TRUE(hub.initWithImageFile(dir + "/hub.png")) << o.text;
  EXPECT_NE(prompt.rgba(), hub.rgba());

  // The prompt's message, three lines of white text centred at (160, 308) above the gift picture:
  // readable means glyph pixels standing well out of the panel they are written on.
  int bright = 0, dark = 0;
  for (float y = 292; y < 326; y += 0.5f)
    for (float x = 70; x < 250; x += 0.5f) {
      float l = luma(pixelAt(prompt, x, y));
      bright += l > 0.8f;
      dark += l < 0.35f;
    }
  EXPECT_GT(bright, 800) << "no readable text in the log-in prompt";
  EXPECT_GT(dark, 2 * bright) << "the prompt's panel is too light for its white text";
  // The ranking rows carry the characters' names (white labels on the dark list).
  bright = 0;
  for (float y = 322; y < 336; y += 0.5f)
    for (float x = 145; x < 260; x += 0.5f) bright += luma(pixelAt(hub, x, y)) > 0.8f;
  EXPECT_GT(bright, 100) << "the first ranking row shows no name";
}
// Closing the runner (SIGTERM, as a session's end or `timeout` sends it) ends a script run cleanly
// instead of leaving it running until killed.
TEST(DesktopRunner, AScriptRunEndsWhenTheRunnerIsAskedToQuit) {
  std::string dir = tempDir("desktop-quit");
  std::ofstream(dir + "/script.txt") << "wait wall 60\ndump state\n";
  Output o = runCommand(kEnv + "SDL_VIDEODRIVER=offscreen timeout --preserve-status -k 30 2 " + BRIMZO_DESKTOP_BIN +
                        " --offline --no-audio --data-dir " + dir + "/data --script " + dir + "/script.txt");
  EXPECT_EQ(o.status, 0) << "ended by SIGTERM on its own, not killed:\n" << o.text;
  EXPECT_EQ(o.text.find("scene "), std::string::npos) << "the rest of the script did not run:\n" << o.text;
}

#endif  // BRIMZO_DESKTOP_BIN

}  // namespace
