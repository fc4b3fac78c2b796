/*
 * Drives the Director from an SDL window: it turns SDL events into touches, back keys and
 * background changes, then steps and shows one frame at a time. run has two modes: a counted run
 * uses a fixed time step and stops after its last frame, while an interactive one measures real
 * time and sleeps while in the background. stepFrame records each frame's time and draw calls in
 * two parallel buffers, which stats summarises.
 */
#include "engine/platform/desktop/DesktopRunner.h"

#include <SDL.h>

#include <algorithm>
#include <numeric>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/desktop/DesktopWindow.h"
#include "engine/render/gl/GlRenderer.h"

namespace bz {
namespace {

// The mouse stands for a single finger, so began, moved, ended and cancelled must all carry this
// same id.
constexpr int kTouchId = 0;
// An interactive session's statistics cover its last minute.
constexpr size_t kInteractiveStatsFrames = 3600;

// Only differences between two calls are meaningful; the counter has no defined starting point.
double nowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

DesktopRunner::DesktopRunner(DesktopWindow& window, GlRenderer& renderer) : window_(window), renderer_(renderer) {}

ViewportFit DesktopRunner::directorFit() {
  Director* d = Director::getInstance();
  ViewportFit fit;
  fit.scaleX = d->getScaleX();
  fit.scaleY = d->getScaleY();
  // Mapping an empty rectangle at the design origin yields where that origin lies in frame pixels.
  fit.origin = d->designRectToFramePixels(Rect(0, 0, 0, 0)).origin;
  return fit;
}

void DesktopRunner::syncFrameSize() {
  Size drawable = window_.drawableSize();
  if (drawable.width <= 0 || drawable.height <= 0) return;  // minimised on some systems
  // The Director must learn the new size first, because directorFit below reads the scales and
  // origin back from it.
  Director::getInstance()->setFrameSize(drawable.width, drawable.height);
  renderer_.setFramebufferSize(static_cast<int>(drawable.width), static_cast<int>(drawable.height));
  renderer_.setViewportFit(directorFit());
}

void DesktopRunner::enterBackground() {
  // Hiding and minimising can both be reported for one change; the second finds the flag set and
  // does nothing, so the callback runs once.
  if (background_) return;
  if (touching_) {
    Director::getInstance()->handleTouchCancelled(kTouchId);
    // With this cleared, a button release arriving later is not passed on as the end of a touch
    // already cancelled.
    touching_ = false;
  }
  background_ = true;
  if (onBackground_) onBackground_();
}

void DesktopRunner::enterForeground() {
  if (!background_) return;
  background_ = false;
  resetClock_ = true;  // the time spent minimised is not game time
  syncFrameSize();
  if (onForeground_) onForeground_();
}

void DesktopRunner::handleEvent(const SDL_Event& e) {
  Director* d = Director::getInstance();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          syncFrameSize();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          enterForeground();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !touching_ && !background_) {
        // Events arrive in window units, but the Director is given frame pixels; on high-density
        // displays the two differ.
        Vec2 p = windowToFramePixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                     window_.windowSize(), window_.drawableSize());
        touching_ = true;
        d->handleTouchBegan(kTouchId, p.x, p.y);
      }
      break;
    case SDL_MOUSEMOTION:
      // Without a press there is no finger, so plain hovering is ignored. This also covers the
      // background, where touching_ is false.
      if (touching_) {
        Vec2 p = windowToFramePixels({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                     window_.windowSize(), window_.drawableSize());
        d->handleTouchMoved(kTouchId, p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && touching_) {
        Vec2 p = windowToFramePixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                     window_.windowSize(), window_.drawableSize());
        touching_ = false;
        d->handleTouchEnded(kTouchId, p.x, p.y);
      }
      break;
    case SDL_KEYDOWN:
      // Repeats are dropped so that holding the key down counts as one press.
      if (!e.key.repeat && !background_ &&
          (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_AC_BACK)) {
        d->handleBackKey();
      }
      break;
    default:
      break;
  }
}

void DesktopRunner::stepFrame(double dt) {
  // The app may change the design resolution at any time; the renderer follows the Director.
  renderer_.setViewportFit(directorFit());
  double start = nowSeconds();
  Director::getInstance()->mainLoop(static_cast<float>(dt));
  double ms = (nowSeconds() - start) * 1000;
  // Read after mainLoop, so the count belongs to the frame just timed.
  int calls = renderer_.lastFrameStats().drawCalls;
  if (frameMs_.size() < statsCapacity_) {
    frameMs_.push_back(ms);
    drawCalls_.push_back(calls);
  } else {  // a long session keeps its most recent frames
    frameMs_[statsNext_] = ms;
    drawCalls_[statsNext_] = calls;
  }
  // Advances while the buffers fill too, so it is back at 0, the oldest sample, when they are
  // full. With a capacity of 3 the fourth frame overwrites slot 0. The capacity must not be 0
  // here; run sets it to at least 1.
  statsNext_ = (statsNext_ + 1) % statsCapacity_;
}

int DesktopRunner::run(const RunConfig& config) {
  Director::getInstance()->setRenderer(&renderer_);
  syncFrameSize();
  const bool counted = config.frames > 0;
  statsCapacity_ = counted ? static_cast<size_t>(config.frames) : kInteractiveStatsFrames;
  frameMs_.clear();
  drawCalls_.clear();
  frameMs_.reserve(statsCapacity_);
  drawCalls_.reserve(statsCapacity_);
  statsNext_ = 0;
  int result = 0;
  int frame = 0;
  double last = nowSeconds();
  while (!quit_) {
    SDL_Event e;
    // A counted run carries on in the background, so that it still reaches its frame count.
    if (background_ && !counted) {
      // Nothing to draw: sleep until the window comes back (or something else happens).
      if (SDL_WaitEventTimeout(&e, 250)) handleEvent(e);
    }
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (quit_) break;
    // Reached after a timeout or an event that did not bring the window back: wait again without
    // stepping the game.
    if (background_ && !counted) continue;

    double now = nowSeconds();
    double dt = config.frameInterval;
    // Counted runs keep the fixed interval so they are repeatable. An interactive frame uses the
    // measured time, except right after returning from the background.
    if (!counted && !resetClock_) dt = now - last;
    resetClock_ = false;
    last = now;

    stepFrame(dt);
    ++frame;
    if (counted && frame >= config.frames) {
      if (!config.screenshotPath.empty()) {
        // Done before the swap below, after which the contents of the back buffer are undefined. A
        // failure still ends the run, but with result 1.
        if (renderer_.saveScreenshot(config.screenshotPath)) {
          log("DesktopRunner: saved frame %d to %s", frame, config.screenshotPath.c_str());
        } else {
          log("DesktopRunner: could not save the screenshot to %s", config.screenshotPath.c_str());
          result = 1;
        }
      }
      quit_ = true;
    }
    window_.swap();
    if (!counted) {
      // Swapping waits for the display where vsync works; elsewhere keep to the frame interval.
      double spare = config.frameInterval - (nowSeconds() - now);
      // With a 16.7 ms interval and 5 ms already used, 11.7 ms are spare and the cast makes that a
      // delay of 11 ms. A spare of 1 ms or less is not slept.
      if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000));
    }
  }
  return result;
}

RunStats DesktopRunner::stats() const {
  RunStats s;
  s.frames = static_cast<int>(frameMs_.size());
  // Returns the defaults with no frames, since the median and the maximum below need at least one
  // sample.
  if (frameMs_.empty()) return s;
  // Sorting a copy keeps frameMs_ in step with drawCalls_ and with the slot to overwrite next.
  std::vector<double> sorted = frameMs_;
  std::sort(sorted.begin(), sorted.end());
  size_t n = sorted.size();
  // For 10, 12, 16 and 40 ms the median is (12 + 16) / 2 = 14; without the 40 it is the middle
  // value, 12.
  s.medianMs = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  s.worstMs = sorted.back();
  s.maxDrawCalls = *std::max_element(drawCalls_.begin(), drawCalls_.end());
  s.meanDrawCalls = std::accumulate(drawCalls_.begin(), drawCalls_.end(), 0.0) / static_cast<double>(n);
  return s;
}

}  // namespace bz
