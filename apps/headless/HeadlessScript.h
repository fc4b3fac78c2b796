// The headless runner's script: the runners' script language (apps/common/RunnerScript.h) run
// against the Director on a recording renderer. `screenshot` is refused here: nothing is drawn
// into pixels.
#pragma once

#include <iosfwd>
#include <string>

#include "apps/common/RunnerScript.h"
#include "engine/testing/HeadlessFixture.h"

// The headless fixture as a script target.
class FixtureScriptTarget : public ScriptTarget {
 public:
  explicit FixtureScriptTarget(bz::HeadlessFixture& fixture) : fx_(fixture) {}
  void step(int frames) override;
  bool touchDown(bz::Vec2 point) override;
  void touchMove(bz::Vec2 point) override;
  void touchUp(bz::Vec2 point) override;
  void backKey() override;
  size_t lastFrameQuads() const override;

 private:
  bz::HeadlessFixture& fx_;
};

class HeadlessScript {
 public:
  static constexpr long kMaxFrames = RunnerScript::kMaxFrames;

  // `fixture` must be set up (design, frame size, content scale) and have a scene running.
  HeadlessScript(bz::HeadlessFixture& fixture, std::ostream& out, std::ostream& errors)
      : target_(fixture), script_(target_, out, errors) {}

  // Runs every line; returns the number of lines that could not be run.
  int run(std::istream& script, const std::string& name) { return script_.run(script, name); }
  // One line; false (with `error`) when it cannot be run.
  bool runLine(const std::string& line, std::string& error) { return script_.runLine(line, error); }
  long framesRun() const { return script_.framesRun(); }

 private:
  FixtureScriptTarget target_;
  RunnerScript script_;
};
