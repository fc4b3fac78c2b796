// The headless runner's script: one command a line, run against the Director on a recording
// renderer. Points are design points (320 x 480, origin bottom-left).
//
//   frames N        run N frames of 1/60 s       seconds S     run S seconds of frames
//   down X Y        finger down                  move X Y      finger moves
//   up X Y          finger up                    tap X Y       down and up, no frame between
//   back            the back key                 dump state    state, clock, score, board
//   dump tree       the node tree                dump draws    draw calls and quads of the last frame
//   # ...           a comment (blank lines too)
//
// A line that cannot be read is reported with its number and skipped; the rest still runs.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/testing/HeadlessFixture.h"

class HeadlessScript {
 public:
  static constexpr long kMaxFrames = 10'000'000;  // per script, so a typo cannot run for hours

  // `fixture` must be set up (design, frame size, content scale) and have a scene running.
  HeadlessScript(bz::HeadlessFixture& fixture, std::ostream& out, std::ostream& errors);

  // Runs every line; returns the number of lines that could not be run.
  int run(std::istream& script, const std::string& name);
  // One line; false (with `error`) when it cannot be run.
  bool runLine(const std::string& line, std::string& error);
  long framesRun() const { return frames_; }

 private:
  bool step(long frames, std::string& error);

  bz::HeadlessFixture& fx_;
  std::ostream& out_;
  std::ostream& errors_;
  long frames_ = 0;
};
