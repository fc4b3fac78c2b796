#include "apps/common/RunnerScript.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "apps/common/PlayStart.h"

namespace {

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

bool RunnerScript::step(long frames, std::string& error) {
  if (frames < 0 || frames > kMaxFrames - frames_) {
    error = "a script runs at most " + std::to_string(kMaxFrames) + " frames";
    return false;
  }
  target_.step(static_cast<int>(frames));
  frames_ += frames;
  return true;
}

bool RunnerScript::runLine(const std::string& raw, std::string& error) {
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
    } else if (what == "tree") {
      out_ << dumpTree();
    } else if (what == "draws") {
      out_ << "quads " << target_.lastFrameQuads() << "\n";
    } else {
      error = "dump wants state, tree or draws";
      return false;
    }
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

int RunnerScript::run(std::istream& script, const std::string& name) {
  int bad = 0;
  std::string line, error;
  for (int n = 1; std::getline(script, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    error.clear();
    if (!runLine(line, error)) {
      ++bad;
      errors_ << name << ":" << n << ": " << error << "\n";
    }
  }
  return bad;
}
