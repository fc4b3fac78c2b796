/*
 * Turns command-line arguments into DesktopOptions and works out the default data folder.
 * parseDesktopOptions walks the arguments once, taking a value from the following argument where
 * an option needs one, and stops at the first error. Rules that involve several options are
 * checked after the loop, so the order of the arguments does not matter to them. The number
 * helpers accept a text only if the conversion consumes it to its end, and write their result only
 * on success.
 */
#include "engine/platform/desktop/DesktopOptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace bz {
namespace {

// A whole decimal number in [lo, hi], nothing else in the text.
bool parseInt(const std::string& text, long lo, long hi, int& out) {
  if (text.empty()) return false;
  // strtol reports overflow only through errno and leaves an older value there on success, so it
  // is cleared first.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // An end equal to the start means no digits were read; an end not at the terminator means
  // trailing text, as in "60fps". The range is checked while v is still a long, so the cast below
  // cannot lose anything.
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan" without setting errno. The finite test is needed for both,
  // since a comparison with NaN is false and v <= 0 would let it through.
  if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0) return false;
  out = v;
  return true;
}

// "data" becomes "data/" and "data/" stays as it is. An empty text would become "/", the root
// folder, so callers rule that out first.
std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

// Options that set the same field overwrite each other: with both --frames and --seconds, the
// later one decides. Asking for help does not end the parsing, so a bad option after --help still
// fails.
bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
  bool framesGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the value of the current option and moves i past it, so that the loop does not read
    // it as an option. The next argument is taken whatever it looks like: "--screenshot --play"
    // names a file "--play".
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--screenshot needs a file name";
        return false;
      }
      out.screenshotPath = v;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!parseInt(v, 1, DesktopOptions::kMaxFrames, out.frames)) {
        error = "--frames wants a whole number from 1 to " + std::to_string(DesktopOptions::kMaxFrames) + ", not '" +
                v + "'";
        return false;
      }
      framesGiven = true;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      double s = 0;
      // The limit is tested on the double, before the conversion to int, where a value too large
      // would be undefined behaviour.
      if (!parseSeconds(v, s) || s * 60 > DesktopOptions::kMaxFrames) {
        error = "--seconds wants a positive number of seconds, not '" + v + "'";
        return false;
      }
      // At 60 frames per second 0.5 gives 30 frames. 0.001 gives 0.06, which rounds to 0 and is
      // raised to 1, because a count of 0 would mean running until the window is closed.
      out.frames = static_cast<int>(std::max(1.0, std::round(s * 60)));
      framesGiven = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--data-dir needs a directory";
        return false;
      }
      out.dataDir = withSlash(v);
    } else if (a == "--resources") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--resources needs a directory";
        return false;
      }
      out.resourceDirs.push_back(v);
    } else if (a == "--window") {
      if (!value(v)) return false;
      // Splits at the first 'x': "640x960" gives "640" and "960". "640x" fails on the empty height
      // and "1x2x3" on the text left after the 2. Both sides are parsed into locals, so a bad
      // height leaves the earlier size untouched.
      size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !parseInt(v.substr(0, x), 1, DesktopOptions::kMaxWindowSide, w) ||
          !parseInt(v.substr(x + 1), 1, DesktopOptions::kMaxWindowSide, h)) {
        error = "--window wants WIDTHxHEIGHT in pixels (1 to " + std::to_string(DesktopOptions::kMaxWindowSide) +
                "), not '" + v + "'";
        return false;
      }
      out.windowWidth = w;
      out.windowHeight = h;
    } else if (a == "--no-audio") {
      out.noAudio = true;
    } else if (a == "--play") {
      out.play = true;
    } else if (a == "--report") {
      out.report = true;
    } else if (a == "--offline") {
      out.offline = true;
    } else if (a == "--no-network") {
      out.noNetwork = true;
    } else if (a == "--server-ca") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--server-ca wants a PEM file";
        return false;
      }
      out.serverCa = v;
    } else if (a == "--no-tutorial") {
      out.skipTutorial = true;
    } else if (a == "--server") {
      if (!value(v)) return false;
      if (v.rfind("https://", 0) != 0 || v.size() <= 8) {
        error = "--server wants an https address such as https://127.0.0.1:8443, not '" + v + "'";
        return false;
      }
      out.serverBase = v;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (out.offline && !out.serverBase.empty()) {
    error = "--offline plays without a server: no --server with it";
    return false;
  }
  // Decided after the loop so that --frames counts whether it stands before or after --screenshot.
  if (!out.screenshotPath.empty() && !framesGiven) out.frames = DesktopOptions::kDefaultScreenshotFrames;
  return true;
}

// The defaults in this text (60 frames, 640x960) are written out by hand; change them together
// with the values in DesktopOptions.
std::string desktopUsage(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "\n"
         "Brimzo in a window: the mouse is the finger, Escape or Backspace the back key, minimising the\n"
         "window sends the game to the background. It starts online on the title, against the\n"
         "development game server started in this process (its database and certificate in\n"
         "DATA_DIR/server/).\n"
         "\n"
         "Options:\n"
         "  --help, -h              show this text and exit\n"
         "  --screenshot FILE.png   save the screen after the last frame (see --frames) and exit\n"
         "  --frames N              run N frames, then exit (with --screenshot the default is 60);\n"
         "                          frames then step by exactly 1/60 s, so the picture is repeatable\n"
         "  --seconds S             the same as --frames S x 60\n"
         "  --data-dir DIR          settings and caches (default $XDG_DATA_HOME/brimzo, else\n"
         "                          ~/.local/share/brimzo)\n"
         "  --resources DIR         look for pictures, sounds and fonts in DIR first (repeatable)\n"
         "  --window WxH            window size in pixels (default 640x960: the 320x480 design at 2x)\n"
         "  --no-audio              no sound\n"
         "  --play                  start a game at once (offline play) instead of the title\n"
         "  --offline               offline play: start on the ranking hub with its characters, no server\n"
         "  --report                print frame times (median, worst) and draw calls per frame at the end\n"
         "  --server URL            play online against the game server at URL, e.g. https://127.0.0.1:8443\n"
         "  --server-ca FILE        trust server certificates signed by FILE (PEM); checks stay on\n"
         "  --no-network            report no network to the game\n"
         "  --no-tutorial           count the tutorial games as played (the first game is a normal one)\n"
         "\n"
         "Environment: SDL_VIDEODRIVER=offscreen renders with no display (e.g. for screenshots in CI).\n";
}

std::string userDataDir(const char* xdgDataHome, const char* home) {
  // Testing the first character rejects an empty value as well as a relative one. "/home/u/data"
  // gives "/home/u/data/brimzo/".
  if (xdgDataHome && xdgDataHome[0] == '/') return withSlash(xdgDataHome) + "brimzo/";
  if (home && home[0] != '\0') return withSlash(home) + ".local/share/brimzo/";
  return "brimzo-data/";
}

}  // namespace bz
