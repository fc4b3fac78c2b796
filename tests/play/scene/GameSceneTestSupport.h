// A fresh game scene on the headless engine for every test: the scene-test set-up with recording
// audio, the score request caught at the transport, fake hub/shop/title scenes, and a bot that drags the longest
// run through real touches.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "src/play/scene/GameScene.h"
#include "tests/support/SceneTestSupport.h"

struct SentRequest {
  std::string tag, body;
};

class GameSceneTest : public SceneTestBase {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds and runs a new game; the first frame has not run yet.
  GameScene* start();
  GameScene* game() const;
  // Frames until `done` holds (at most maxFrames); returns whether it held.
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 20000);
  // Screen point of a cell's centre.
  bz::Vec2 cellPoint(int cell) const;
  // Drags through `cells` with real touches; releases unless told not to.
  void drag(const std::vector<int>& cells, bool release = true);
  // The longest run on the resting board (empty when there is none).
  std::vector<int> longestRun() const;
  // Plays the longest run if the board is at rest and no chain is pending; returns its length.
  int botTurn();
  // Moves to play with `secondsLeft` on the clock (skipping the lead-in).
  void playWithClock(float secondsLeft);
  // Moves into the last dash.
  void toLastDash();
  // As if the last run had been made and refilled: a refill runs (nothing on the board has
  // exploded, so it only marks the refill done) and the dashes end, so the finale starts.
  void endLastDashAsIfRefilled();
  bool audioPlayed(const std::string& file) const;
  void clearAudio() { audio->clearCalls(); }

  std::vector<SentRequest> sent;
};

// Records what the presentation hears, on top of the plain pictures.
class RecordingPresentation : public PlayPresentation {
 public:
  struct Log {
    std::vector<int> bombCells;      // cells of bombs set off, in order
    std::vector<int> bombFrames;     // the frame each went off
    std::vector<float> crossDelays;  // delays of cross blasts
    int popups = 0;
  };
  explicit RecordingPresentation(Log& log) : log_(log) {}
  void bombSetOff(GameScene& scene, bz::rules::BlockObject& b) override;
  void blastEffect(GameScene&, int, int type, float delay, bool) override {
    if (type == 1) log_.crossDelays.push_back(delay);
  }
  void scorePopup(GameScene&, bz::rules::PopupKind, bz::rules::BoardPoint, int, int) override { ++log_.popups; }

 private:
  Log& log_;
};
