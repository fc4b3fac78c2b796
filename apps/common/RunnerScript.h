// The runners' script language: one command a line, run against whatever drives the Director (the
// headless fixture, or the desktop window). Points are design points (320 x 480, origin bottom-left).
//
//   frames N        run N frames of 1/60 s       seconds S     run S seconds of frames
//   down X Y        finger down                  move X Y      finger moves
//   up X Y          finger up                    tap X Y       down and up, no frame between
//   back            the back key                 dump state    state, clock, score, board
//   dump tree       the node tree                dump draws    quads of the last frame
//   dump player     the account as the game holds it (figures, rankings, mailbox, prices)
//   screenshot FILE the last frame as a PNG (runners that draw pixels only)
//   press TAG...    tap the centre of the top-most shown button with the first listed tag that
//                   has one shown
//   press TAG... until SCENE  press so, a second apart, until scene SCENE is on screen (at most
//                   ten tries; a try with no such button shown only waits): a way through views
//                   and popups that depend on the game just played
//   bot             a bot plays the running (or arriving) game to its end with touches
//   dump buttons    the shown buttons: tag, centre, whether they take touches
//   wait net [S]    run frames until the game has waited on no server answer for one second of
//                   game time; fails after S seconds of wall time (default 30)
//   wait scene NAME [S]  run frames until scene NAME (as "dump state" names it) is on screen;
//                   fails after S seconds of game time (default 10)
//   wait wall S     run frames at 1/60 s of wall time each for S seconds (real time passes)
//   # ...           a comment (blank lines too)
//
// Frames run as fast as the machine allows, except while the game waits on the game server (a
// request unanswered or the loading overlay up): then each frame takes 1/60 s of wall time, so the
// game's time-outs and its 60-second watchdog mean what they mean on a phone.
//
// A line that cannot be read is reported with its number and skipped; the rest still runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// What a script drives. Each runner supplies its own.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual void step(int frames) = 0;
  // Whether a handler claimed the finger.
  virtual bool touchDown(bz::Vec2 point) = 0;
  virtual void touchMove(bz::Vec2 point) = 0;
  virtual void touchUp(bz::Vec2 point) = 0;
  virtual void backKey() = 0;
  virtual size_t lastFrameQuads() const = 0;
  // Saves the last frame drawn as a PNG; false with `error` when it cannot.
  virtual bool screenshot(const std::string& path, std::string& error);
  // The player closed the runner (the window, or SIGINT / SIGTERM): the script stops.
  virtual bool quitRequested() const { return false; }
};

// Steps another target one frame at a time, each frame taking 1/60 s of wall time while the game
// waits on the game server (see above); everything else passes through.
class PacedTarget : public ScriptTarget {
 public:
  explicit PacedTarget(ScriptTarget& inner) : inner_(inner) {}
  void step(int frames) override;
  bool touchDown(bz::Vec2 point) override { return inner_.touchDown(point); }
  void touchMove(bz::Vec2 point) override { inner_.touchMove(point); }
  void touchUp(bz::Vec2 point) override { inner_.touchUp(point); }
  void backKey() override { inner_.backKey(); }
  size_t lastFrameQuads() const override { return inner_.lastFrameQuads(); }
  bool screenshot(const std::string& path, std::string& error) override { return inner_.screenshot(path, error); }
  bool quitRequested() const override { return inner_.quitRequested(); }

 private:
  ScriptTarget& inner_;
  bool pacing_ = false;
  std::chrono::steady_clock::time_point nextFrameAt_;
};

class RunnerScript {
 public:
  static constexpr long kMaxFrames = 10'000'000;  // per script, so a typo cannot run for hours

  // `target` must have a scene running.
  RunnerScript(ScriptTarget& target, std::ostream& out, std::ostream& errors);

  // Runs every line; returns the number of lines that could not be run.
  int run(std::istream& script, const std::string& name);
  // One line; false (with `error`) when it cannot be run.
  bool runLine(const std::string& line, std::string& error);
  long framesRun() const { return frames_; }

 private:
  bool step(long frames, std::string& error);
  void frame();
  bool waitNet(double wallSeconds, std::string& error);
  bool waitScene(const std::string& name, double gameSeconds, std::string& error);
  bool waitWall(double seconds, std::string& error);
  bool press(const std::vector<int>& tags, std::string& error);
  bool pressUntil(const std::vector<int>& tags, const std::string& scene, std::string& error);

  bool playBot(std::string& error);

  PacedTarget target_;
  std::ostream& out_;
  std::ostream& errors_;
  long frames_ = 0;
};
