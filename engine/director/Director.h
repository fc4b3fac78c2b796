// The frame loop and the screen: runs one scene at a time and owns the per-frame services.
//
// mainLoop(dt) runs one frame: timers and per-frame updates, then actions (both skipped while
// paused), then work queued for the main thread (see MainThread.h), then the completions of every
// finished HTTP request (HttpClient::dispatchCompletions), then a pending scene change, then drawing into the renderer (if one is set), then the autorelease pool is
// drained. dt is pushed in by the platform (or a test); negative or non-finite values count as 0.
//
// Screen: the frame size is the device's in pixels; the design resolution (320 x 480) is what game
// code lays out in. With the no-border policy the design is scaled uniformly to fill the frame and
// what overflows is cropped; getWinSize() is the design size, getVisibleSize()/getVisibleOrigin()
// the part of it on screen. Touches arrive in frame pixels (origin top-left) and are converted to
// design points (origin bottom-left).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {

class ActionManager;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy {
  // Scale uniformly so the design fills the frame; the overflow is cropped.
  NoBorder,
  // Scale uniformly so the whole design fits; bars fill the rest.
  ShowAll,
  // Scale each axis separately to the frame.
  ExactFit,
};

class Director {
 public:
  static Director* getInstance();

  // --- Scenes ----------------------------------------------------------------------------------
  // The first scene: it enters at once. With a scene already running this is replaceScene. Both
  // need a scene (a contract, see Contract.h).
  void runWithScene(Scene* scene);
  // Replaces the running scene at the next change point of the frame loop (so that a callback of
  // the old scene can ask for it safely). `scene` may be a TransitionFade. The old scene exits and is
  // cleaned up. A later request in the same frame wins.
  void replaceScene(Scene* scene);
  // The scene on screen (a transition while one runs); nullptr before runWithScene.
  Scene* getRunningScene() const { return runningScene_; }
  // Set from replaceScene until the change happens.
  Scene* getNextScene() const { return nextScene_; }
  bool isSendCleanupToScene() const { return true; }

  // --- Frame loop ------------------------------------------------------------------------------
  void mainLoop(float dt);
  // Stops timers, updates and actions (drawing and input go on) until resume().
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // The platform's frame period (1/60 s by default); the frame loop itself takes dt as given.
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return animationInterval_; }
  float getDeltaTime() const { return deltaTime_; }
  uint64_t getTotalFrames() const { return totalFrames_; }

  // Queues `fn` to run on the main thread in the next frame (thread-safe; see MainThread.h).
  static void postToMainThread(std::function<void()> fn);

  // --- Screen ----------------------------------------------------------------------------------
  void setFrameSize(float widthPixels, float heightPixels);
  Size getFrameSize() const { return frameSize_; }
  // Called after setFrameSize changes the frame (a resized window), the new scale already in
  // place, so that what was fitted to the old frame can be fitted again. reset() drops it.
  void setFrameSizeChangedHandler(std::function<void()> handler) { onFrameSizeChanged_ = std::move(handler); }
  // The design's size in points, both sides above 0 (a contract, see Contract.h). A frame size
  // comes from the device instead: a bad one is only logged and ignored.
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // The design size in points.
  Size getWinSize() const { return designSize_; }
  Size getWinSizeInPixels() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Frame pixels per design point, on each axis.
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Artwork pixels per point (2 for artwork drawn at twice the design size).
  void setContentScaleFactor(float scale);
  float getContentScaleFactor() const;
  // A frame pixel position (origin top-left) as design points (origin bottom-left).
  Vec2 convertToGL(Vec2 framePoint) const;
  // A rectangle of design points as frame pixels (origin bottom-left, as a GL scissor box wants).
  Rect designRectToFramePixels(const Rect& designRect) const;

  // --- Input (frame pixels, origin top-left) ---------------------------------------------------
  void handleTouchBegan(int id, float x, float y);
  void handleTouchMoved(int id, float x, float y);
  void handleTouchEnded(int id, float x, float y);
  void handleTouchCancelled(int id);
  void handleBackKey();

  // --- Services --------------------------------------------------------------------------------
  Scheduler* getScheduler() const { return scheduler_; }
  ActionManager* getActionManager() const { return actionManager_; }
  TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
  KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_; }
  // Not owned; nullptr draws nothing (the frame loop still runs).
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }
  void setClearColor(Color4F color) { clearColor_ = color; }

  // Ends the running and pending scenes (exit and cleanup), forgets every timer, action, handler,
  // cached texture and queued main-thread work, drains the pool and restores the default screen
  // (320 x 480 frame and design, scale 1). Tests call it between cases; the game at shutdown.
  void reset();

  // A transition that finished hands its incoming scene over without entering it again.
  void finishTransition(Scene* incoming);

 private:
  Director();
  ~Director() = delete;
  void applyNextScene();
  void updateScale();
  void setRunningScene(Scene* scene);

  Scheduler* scheduler_;
  ActionManager* actionManager_;
  TouchDispatcher* touchDispatcher_;
  KeypadDispatcher* keypadDispatcher_;
  Renderer* renderer_ = nullptr;

  Scene* runningScene_ = nullptr;    // retained
  Scene* nextScene_ = nullptr;       // retained
  bool transitionHandover_ = false;  // nextScene_ is the incoming scene of a finished transition
  bool paused_ = false;
  double animationInterval_ = 1.0 / 60;
  float deltaTime_ = 0;
  uint64_t totalFrames_ = 0;
  Color4F clearColor_{0, 0, 0, 1};
  std::function<void()> onFrameSizeChanged_;

  Size frameSize_{320, 480};
  Size designSize_{320, 480};
  ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
  float scaleX_ = 1, scaleY_ = 1;
  Vec2 viewportOrigin_;  // where the scaled design's bottom-left lies in the frame, pixels
};

}  // namespace bz
