/*
 * Runs a text script against a ScriptTarget: run() reads the lines, and runLine() parses each one
 * and turns it into frames, touches, waits, bot play or printed dumps. A line that fails is
 * reported with its number and the script goes on. Frames from every command add up in frames_,
 * which is held to kMaxFrames so that a script ends. PacedTarget wraps another target and slows it
 * to real time while the game waits on the server.
 */
#include "apps/common/RunnerScript.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <istream>
#include <thread>
#include <ostream>
#include <sstream>

#include "apps/common/PlayStart.h"
#include "apps/common/SceneBot.h"

namespace {

// Wants exactly two finite numbers: a third word is an error, and p is written only on success.
bool readPoint(std::istringstream& in, bz::Vec2& p) {
  float x = 0, y = 0;
  std::string rest;
  if (!(in >> x >> y) || (in >> rest) || !std::isfinite(x) || !std::isfinite(y)) return false;
  p = bz::Vec2(x, y);
  return true;
}

}  // namespace

bool ScriptTarget::screenshot(const std::string&, std::string& error) {
  error = "this runner draws no pixels; screenshots come from the desktop runner";
  return false;
}

RunnerScript::RunnerScript(ScriptTarget& target, std::ostream& out, std::ostream& errors)
    : target_(target), out_(out), errors_(errors) {}

// All or nothing: with 100 frames left, a request for 101 runs none. Comparing with what is left,
// instead of adding first, keeps a huge count from overflowing.
bool RunnerScript::step(long frames, std::string& error) {
  if (frames < 0 || frames > kMaxFrames - frames_) {
    error = "a script runs at most " + std::to_string(kMaxFrames) + " frames";
    return false;
  }
  for (long i = 0; i < frames; ++i) frame();
  return true;
}

// Without a wait on the network the frames run as fast as they can. During one they take real
// time, so a limit counted in game time leaves the server real seconds to answer.
void PacedTarget::step(int frames) {
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < frames && !inner_.quitRequested(); ++i) {
    if (runnerWaitsOnNetwork()) {
      // The clock starts afresh with each wait; an old deadline would lie in the past and let a
      // burst of frames through without sleeping.
      if (!pacing_) nextFrameAt_ = Clock::now();
      pacing_ = true;
      nextFrameAt_ += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(nextFrameAt_);
    } else {
      pacing_ = false;
    }
    inner_.step(1);
  }
}

// Keeps frames_ in step with the target. playBot() does not come through here, because the bot
// steps the target itself, and adds its frames afterwards.
void RunnerScript::frame() {
  target_.step(1);
  ++frames_;
}

bool RunnerScript::playBot(std::string& error) {
  // An empty name means that a scene is fading in or due next, or that none runs, so the game may
  // still be coming and the bot is allowed to wait for it.
  if (!runningGameScene() && runningSceneName() != "" && runningSceneName() != "play") {
    error = "no game is running or on its way in";
    return false;
  }
  SceneBotOptions options;
  // The bot gets no more than what is left of the script's frames.
  options.maxFrames = std::min<long>(options.maxFrames, kMaxFrames - frames_);
  SceneBotResult r = playSceneBotGame(target_, options, nullptr);
  frames_ += r.frames;
  char line[160];
  std::snprintf(line, sizeof line, "bot %s after %ld frames: %d turns, longest run %d, score %d\n",
                r.ended ? "ended" : "stopped", r.frames, r.turns, r.longestRun, r.score);
  out_ << line;
  if (!r.ended) error = "the game did not end";
  return r.ended;
}

// Ends after 60 quiet frames in a row, because an answer can set off another request a little
// later. A game that is already idle therefore still runs 60 frames. The limit is in wall time, as
// the server does not follow the game's clock.
bool RunnerScript::waitNet(double wallSeconds, std::string& error) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  int quiet = 0;
  while (quiet < 60) {
    // Quitting counts as success here; the loop in run() then ends the script.
    if (target_.quitRequested()) return true;
    if (frames_ >= kMaxFrames) {
      error = "a script runs at most " + std::to_string(kMaxFrames) + " frames";
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      char text[96];
      std::snprintf(text, sizeof text, "the game still waits on the server after %g s", wallSeconds);
      error = text;
      return false;
    }
    frame();
    quiet = runnerWaitsOnNetwork() ? 0 : quiet + 1;
  }
  return true;
}

bool RunnerScript::waitWall(double seconds, std::string& error) {
  // Frames at the phone's pace, whatever the game waits on.
  auto start = std::chrono::steady_clock::now();
  auto frameAt = start;
  while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    if (target_.quitRequested()) return true;
    if (frames_ >= kMaxFrames) {
      error = "a script runs at most " + std::to_string(kMaxFrames) + " frames";
      return false;
    }
    // Each deadline builds on the one before, so a late wake-up shortens the next sleep and the
    // average pace holds.
    frameAt += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(frameAt);
    frame();
  }
  return true;
}

// The limit is game time: 10 seconds are 600 frames. A scene that is already up passes without a
// frame, and one that is fading in has no name yet, so the wait lasts until the fade is over.
bool RunnerScript::waitScene(const std::string& name, double gameSeconds, std::string& error) {
  long limit = static_cast<long>(std::lround(gameSeconds * 60));
  for (long i = 0; runningSceneName() != name && !target_.quitRequested(); ++i) {
    if (i >= limit || frames_ >= kMaxFrames) {
      std::string now = runningSceneName();
      error = "scene " + name + " not reached in " + std::to_string(gameSeconds).substr(0, 5) + " s (now " +
              (now.empty() ? std::string("none") : now) + ")";
      return false;
    }
    frame();
  }
  return true;
}

bool RunnerScript::press(const std::vector<int>& tags, std::string& error) {
  // The first listed tag that has a shown button; its top-most button.
  const VisibleButton* pick = nullptr;
  // pick points into this vector, so it must stay alive and unchanged until the press is done.
  std::vector<VisibleButton> buttons = visibleButtons();
  for (int tag : tags) {
    // There is no break on a match: the buttons come in drawing order, so the last match is the
    // one on top.
    for (const VisibleButton& b : buttons)
      if (b.tag == tag) pick = &b;
    if (pick) break;
  }
  if (!pick) {
    error = "no button with tag";
    for (int tag : tags) error += " " + std::to_string(tag);
    error += " is shown";
    return false;
  }
  bz::Vec2 p(pick->x, pick->y);
  // A touch that nothing claims is still a successful press; the printed line says "ignored".
  bool claimed = target_.touchDown(p);
  target_.touchUp(p);
  out_ << "press " << pick->tag << " at " << p.x << " " << p.y << (claimed ? "" : " ignored") << "\n";
  return true;
}

bool RunnerScript::pressUntil(const std::vector<int>& tags, const std::string& scene, std::string& error) {
  // A second of game time after each try; while no listed button is shown (a scene fading in,
  // the overlay up), the try only waits.
  for (int tries = 0; runningSceneName() != scene; ++tries) {
    // The scene is checked before the count, so the tenth press also gets its second to take
    // effect.
    if (tries == 10) {
      error = "scene " + scene + " not reached after 10 presses";
      return false;
    }
    std::string none;
    // The message is dropped on purpose: finding no button is no failure while tries are left.
    press(tags, none);
    if (!step(60, error)) return false;
  }
  return true;
}

// Returns false with `error` set when the line is wrong or its command fails. Throughout, a
// successful read into `rest` means there are words too many.
bool RunnerScript::runLine(const std::string& raw, std::string& error) {
  // Without a '#' find() gives npos and substr() keeps the whole line.
  std::string line = raw.substr(0, raw.find('#'));
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd)) return true;  // blank or comment
  std::string rest;
  if (cmd == "frames" || cmd == "seconds") {
    double v = 0;
    if (!(in >> v) || (in >> rest) || !std::isfinite(v) || v < 0 || (cmd == "frames" && v != std::floor(v))) {
      error = cmd == "frames" ? "frames wants a whole number of frames" : "seconds wants a number of seconds";
      return false;
    }
    // Seconds round to the nearest frame, so 0.51 gives 31. The limit is checked while the value
    // is still a double, since converting one too large for a long is undefined.
    double frames = cmd == "frames" ? v : std::round(v * 60);
    if (frames > kMaxFrames) {
      error = "a script runs at most " + std::to_string(kMaxFrames) + " frames";
      return false;
    }
    return step(static_cast<long>(frames), error);
  }
  if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
    bz::Vec2 p;
    if (!readPoint(in, p)) {
      error = cmd + " wants two numbers: X Y in design points";
      return false;
    }
    if (cmd == "down") {
      bool claimed = target_.touchDown(p);
      out_ << "down " << p.x << " " << p.y << (claimed ? " claimed" : " ignored") << "\n";
    } else if (cmd == "move") {
      target_.touchMove(p);
    } else if (cmd == "up") {
      target_.touchUp(p);
    } else {
      target_.touchDown(p);
      target_.touchUp(p);
    }
    return true;
  }
  if (cmd == "bot") {
    if (in >> rest) {
      error = "bot takes nothing after it";
      return false;
    }
    return playBot(error);
  }
  if (cmd == "press") {
    std::vector<int> tags;
    std::string word, scene;
    while (in >> word) {
      if (word == "until") {
        // The dash marks a bad "until" part, with no scene or with words after it, for the check
        // below the loop.
        if (!(in >> scene) || (in >> rest)) scene = "-";
        break;
      }
      char* end = nullptr;
      long tag = std::strtol(word.c_str(), &end, 10);
      // Leftover characters, as in "12a", or a number too large for an int empty the list, which
      // leads to the usage error below.
      if (*end || tag < INT32_MIN || tag > INT32_MAX) {
        tags.clear();
        break;
      }
      tags.push_back(static_cast<int>(tag));
    }
    if (tags.empty() || scene == "-") {
      error = "press wants button tags, optionally followed by \"until SCENE\"";
      return false;
    }
    return scene.empty() ? press(tags, error) : pressUntil(tags, scene, error);
  }
  if (cmd == "wait") {
    std::string what, name;
    in >> what;
    // Emptying `what` is how a malformed wait falls through to the usage message at the end.
    if (what == "scene" && !(in >> name)) what.clear();
    if (what == "wall") {
      double seconds = 0;
      if (!(in >> seconds) || (in >> rest) || !(seconds > 0 && seconds <= 600)) {
        error = "wait wall wants a number of seconds (up to 600)";
        return false;
      }
      return waitWall(seconds, error);
    }
    double limit = what == "net" ? 30 : 10;
    // With no word left the read fails at the end of the line and the default stays. A word such
    // as "soon" fails before the end and is an error.
    if (in >> limit) {
      if (in >> rest || !(limit > 0 && limit <= 600)) what.clear();
    } else if (!in.eof()) {
      what.clear();
    }
    if (what == "net") return waitNet(limit, error);
    if (what == "scene") return waitScene(name, limit, error);
    error = "wait wants \"net [SECONDS]\", \"scene NAME [SECONDS]\" or \"wall SECONDS\" (up to 600 s)";
    return false;
  }
  if (cmd == "back") {
    if (in >> rest) {
      error = "back takes nothing after it";
      return false;
    }
    target_.backKey();
    return true;
  }
  if (cmd == "dump") {
    std::string what;
    in >> what;
    if (in >> rest) what.clear();
    if (what == "state") {
      out_ << "frame " << frames_ << "\n" << dumpState();
    } else if (what == "player") {
      out_ << dumpPlayer();
    } else if (what == "tree") {
      out_ << dumpTree();
    } else if (what == "draws") {
      out_ << "quads " << target_.lastFrameQuads() << "\n";
    } else if (what == "buttons") {
      for (const VisibleButton& b : visibleButtons()) {
        char line[96];
        std::snprintf(line, sizeof line, "button %d at %.1f %.1f%s\n", b.tag, b.x, b.y, b.enabled ? "" : " off");
        out_ << line;
      }
    } else {
      error = "dump wants state, player, tree, draws or buttons";
      return false;
    }
    // Flushed so that a program following the output sees the whole dump before the next command
    // runs.
    out_.flush();
    return true;
  }
  if (cmd == "screenshot") {
    std::string path;
    if (!(in >> path) || (in >> rest)) {
      error = "screenshot wants one file name (no blanks)";
      return false;
    }
    if (!target_.screenshot(path, error)) return false;
    out_ << "screenshot " << path << "\n";
    out_.flush();
    return true;
  }
  error = "unknown command '" + cmd + "'";
  return false;
}

// Returns the number of failed lines, 0 for a clean run. Blank and comment lines count towards the
// line numbers, so a reported number matches the script file.
int RunnerScript::run(std::istream& script, const std::string& name) {
  int bad = 0;
  std::string line, error;
  for (int n = 1; !target_.quitRequested() && std::getline(script, line); ++n) {
    // Scripts saved with CR LF line ends leave a CR behind, which would otherwise count as part of
    // the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    error.clear();
    if (!runLine(line, error)) {
      ++bad;
      errors_ << name << ":" << n << ": " << error << "\n";
    }
  }
  return bad;
}
