// The desktop runner's command line and the user's data directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/desktop/DesktopOptions.h"
#include "engine/platform/desktop/DesktopWindow.h"

namespace bz {
namespace {

// Passes nearly all the options in one command line, so that one option swallowing its neighbour's
// value would show up in a later field.
TEST(DesktopOptions, ReadsEveryOption) {
  DesktopOptions o;
  std::string error;
  ASSERT_TRUE(parseDesktopOptions({"--screenshot",
                                   "out.png",
                                   "--frames",
                                   "90",
                                   "--data-dir",
                                   "/tmp/bz",
                                   "--resources",
                                   "a",
                                   "--resources",
                                   "b",
                                   "--window",
                                   "480x800",
                                   "--no-audio",
                                   "--play",
                                   "--report",
                                   "--server",
                                   "https://127.0.0.1:8443",
                                   "--server-ca",
                                   "ca.pem",
                                   "--no-network",
                                   "--no-tutorial"},
                                  o, error))
      << error;
  EXPECT_EQ(o.screenshotPath, "out.png");
  EXPECT_EQ(o.frames, 90);
  // The directory was given without a final slash; the parser adds it so that file names can be
  // appended.
  EXPECT_EQ(o.dataDir, "/tmp/bz/");
  // A repeated option adds to the list and keeps the order given, where the others hold a single
  // value.
  EXPECT_EQ(o.resourceDirs, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(o.windowWidth, 480);
  EXPECT_EQ(o.windowHeight, 800);
  EXPECT_TRUE(o.noAudio);
  EXPECT_TRUE(o.play);
  EXPECT_TRUE(o.report);
  EXPECT_TRUE(o.noNetwork);
  // Turning the network off and playing offline are separate switches, and the first must not set
  // the second.
  EXPECT_FALSE(o.offline);
  EXPECT_TRUE(o.skipTutorial);
  EXPECT_EQ(o.serverBase, "https://127.0.0.1:8443");
  EXPECT_EQ(o.serverCa, "ca.pem");
  DesktopOptions offline;
  ASSERT_TRUE(parseDesktopOptions({"--offline"}, offline, error)) << error;
  EXPECT_TRUE(offline.offline);
  // Offline play talks to no server.
  DesktopOptions both;
  // Each option is valid alone. Only the combination is refused, and the message has to name the
  // option that conflicts.
  EXPECT_FALSE(parseDesktopOptions({"--offline", "--server", "https://127.0.0.1:8443"}, both, error));
  EXPECT_NE(error.find("--offline"), std::string::npos) << error;
  EXPECT_FALSE(o.help);
}

// Three sources settle the frame count: an explicit number, a time in seconds, or the default that
// comes with a screenshot. Zero is kept for a run without an end.
TEST(DesktopOptions, FrameCounts) {
  struct Case {
    std::vector<std::string> args;
    int frames;
  };
  // Seconds are turned into frames at sixty a second: 2.5 * 60 = 150. 0.001 * 60 = 0.06 would
  // round down to 0 and mean an endless run, so it is raised to 1.
  const Case cases[] = {
      {{}, 0},  // run until closed
      {{"--screenshot", "s.png"}, DesktopOptions::kDefaultScreenshotFrames},
      {{"--frames", "1", "--screenshot", "s.png"}, 1},  // order does not matter
      {{"--seconds", "2.5"}, 150},
      {{"--seconds", "0.001"}, 1},  // never zero frames
      {{"--frames", "10"}, 10},
  };
  for (const auto& c : cases) {
    // Fresh options for each case, so that a count from the case before cannot leak in.
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parseDesktopOptions(c.args, o, error)) << error;
    EXPECT_EQ(o.frames, c.frames) << (c.args.empty() ? "no options" : c.args[0]);
  }
}

// A refusal must also say what was wrong, so each case names a piece of text that the message has
// to contain.
TEST(DesktopOptions, RefusesBadCommandLinesWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // The numeric cases cover a missing value, zero, trailing letters, overflow, a negative and a
  // value that is not a number. The window cases each lack one usable dimension, and the last
  // server address has a scheme but no host.
  const Case cases[] = {
      {{"--fullscreen"}, "--fullscreen"},
      {{"--frames"}, "needs a value"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "12abc"}, "12abc"},
      {{"--frames", "99999999999"}, "--frames"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--window", "640"}, "--window"},
      {{"--window", "0x960"}, "--window"},
      {{"--window", "640x"}, "--window"},
      {{"--screenshot", ""}, "--screenshot"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--server", "http://plain.example"}, "https"},
      {{"--server", "https://"}, "--server"},
  };
  for (const auto& c : cases) {
    DesktopOptions o;
    std::string error;
    EXPECT_FALSE(parseDesktopOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << "error was: " << error;
  }
}

TEST(DesktopOptions, HelpListsEveryOption) {
  DesktopOptions o;
  std::string error;
  // Asking for help counts as success; the caller finds the request in the help flag and not in an
  // error.
  ASSERT_TRUE(parseDesktopOptions({"-h"}, o, error));
  EXPECT_TRUE(o.help);
  std::string usage = desktopUsage("brimzo");
  // The list is written out by hand, so a new option has to be added here as well as to the usage
  // text.
  for (const char* option :
       {"--help", "--screenshot", "--frames", "--seconds", "--data-dir", "--resources", "--window", "--no-audio",
        "--play", "--report", "--server", "--server-ca", "--offline", "--no-network", "--no-tutorial"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

TEST(DesktopOptions, UserDataDirectory) {
  struct Case {
    // A null pointer stands for a variable that is not set. Null and empty are separate cases, but
    // must lead to the same directory.
    const char* xdg;
    const char* home;
    const char* dir;
  };
  // An absolute data directory wins, then the usual place under the home directory, then a
  // relative directory as the last resort. Each result ends in exactly one slash, even when the
  // input already had one.
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/brimzo/"},
      {"/data/me/", "/home/me", "/data/me/brimzo/"},
      {nullptr, "/home/me", "/home/me/.local/share/brimzo/"},
      {"", "/home/me", "/home/me/.local/share/brimzo/"},
      {"relative/dir", "/home/me", "/home/me/.local/share/brimzo/"},  // not absolute: ignored
      {nullptr, nullptr, "brimzo-data/"},
      {nullptr, "", "brimzo-data/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(userDataDir(c.xdg, c.home), c.dir)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
}

TEST(DesktopOptions, WindowPointsScaleToDrawablePixels) {
  // Each axis is multiplied by drawable size / window size. The factor is 1 here and 1280 / 640 =
  // 2 in the next check, so 320 becomes 640 and 480 becomes 960.
  EXPECT_EQ(windowToFramePixels({320, 480}, {640, 960}, {640, 960}), Vec2(320, 480));
  EXPECT_EQ(windowToFramePixels({320, 480}, {640, 960}, {1280, 1920}), Vec2(640, 960)) << "high-density screen";
  // A window size of zero would mean dividing by zero, so the point is passed through as it came.
  EXPECT_EQ(windowToFramePixels({5, 7}, {0, 0}, {640, 960}), Vec2(5, 7)) << "no window size: unchanged";
}

}  // namespace
}  // namespace bz
