// The desktop frame loop: SDL events to the Director, one Director frame per display frame, the
// GL renderer drawing it, and the optional screenshot at the end.
//
// The mouse is the one finger (left button: touch down, drag: move, release: up); Escape,
// Backspace and the Android back key are the back key; minimising the window sends the game to the
// background (no frames run until it is restored), restoring it brings it back. Window pixels are
// converted to drawable pixels here and to design points by the Director.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/gl/GlViewport.h"

union SDL_Event;

namespace bz {

class DesktopWindow;
class GlRenderer;

struct RunConfig {
  // 0: run until the window closes or requestQuit(). Otherwise run exactly this many frames, each
  // stepped by frameInterval (not the measured time) and unpaced, so the result is repeatable.
  int frames = 0;
  // With frames > 0: the last frame is saved here (PNG) before the program goes on.
  std::string screenshotPath;
  double frameInterval = 1.0 / 60;
};

// Work per frame (Director step and drawing, without the wait for the display) over a run, or
// over the last minute of an interactive one.
struct RunStats {
  int frames = 0;
  double medianMs = 0;
  double worstMs = 0;
  int maxDrawCalls = 0;
  double meanDrawCalls = 0;
};

class DesktopRunner {
 public:
  DesktopRunner(DesktopWindow& window, GlRenderer& renderer);

  void setBackgroundHandler(std::function<void()> handler) { onBackground_ = std::move(handler); }
  void setForegroundHandler(std::function<void()> handler) { onForeground_ = std::move(handler); }

  // Runs the loop (see RunConfig). Returns 0, or 1 when the screenshot could not be saved.
  int run(const RunConfig& config);
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // One SDL event, as the loop handles it; tests feed their own.
  void handleEvent(const SDL_Event& event);
  bool inBackground() const { return background_; }
  bool touching() const { return touching_; }

  // Makes the Director's frame size and the renderer's framebuffer and fit match the drawable.
  void syncFrameSize();
  // The Director's design fit, as the renderer takes it.
  static ViewportFit directorFit();

  RunStats stats() const;

 private:
  void enterBackground();
  void enterForeground();
  void stepFrame(double dt);

  DesktopWindow& window_;
  GlRenderer& renderer_;
  std::function<void()> onBackground_, onForeground_;
  bool quit_ = false;
  bool background_ = false;
  bool touching_ = false;
  bool resetClock_ = true;
  std::vector<double> frameMs_;
  std::vector<int> drawCalls_;
  size_t statsCapacity_ = 1;
  size_t statsNext_ = 0;
};

}  // namespace bz
