// The desktop runner's command line, its help text, and where the player's data goes.
#pragma once

#include <string>
#include <vector>

namespace bz {

struct DesktopOptions {
  bool help = false;
  // Save the frame to this PNG after `frames` frames and exit.
  std::string screenshotPath;
  // Frames to run before exiting (0: until the window is closed). With a screenshot and no count,
  // kDefaultScreenshotFrames.
  int frames = 0;
  // Settings and caches; "" means userDataDir() of the environment.
  std::string dataDir;
  // Folders searched for pictures, sounds and fonts, in order, before the built-in default.
  std::vector<std::string> resourceDirs;
  int windowWidth = 640;
  int windowHeight = 960;
  bool noAudio = false;
  // Start a game at once (offline play) instead of the title.
  bool play = false;
  // Offline play: the ranking hub with its characters, no game server.
  bool offline = false;
  // Print the frame-time figures (median, worst, draw calls) when the run ends.
  bool report = false;
  // The game server's base address ("" starts the development server in the same process).
  std::string serverBase;
  // A PEM file of CA certificates the game server's certificate is checked against.
  std::string serverCa;
  // Tell the game there is no network, whatever the machine has.
  bool noNetwork = false;
  // Mark the tutorial games as played, so the first game is a normal one.
  bool skipTutorial = false;

  static constexpr int kDefaultScreenshotFrames = 60;
  static constexpr int kMaxFrames = 10'000'000;
  static constexpr int kMaxWindowSide = 8192;
};

// Reads `args` (without the program name) into `out`. False, with `error` naming the culprit,
// for an unknown option, a missing value or a value out of range; `out` is then partly filled.
bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error);

// The --help text.
std::string desktopUsage(const std::string& program);

// Where settings and caches go: $XDG_DATA_HOME/brimzo/, else $HOME/.local/share/brimzo/ (a relative
// XDG_DATA_HOME is ignored, as the XDG rules say), else "brimzo-data/" in the working directory.
// Always ends with '/'. Takes the variables' values (nullptr when unset) so that it is testable.
std::string userDataDir(const char* xdgDataHome, const char* home);

}  // namespace bz
