/*
 * Drives scenes through reference counts kept by hand: runningScene_ and nextScene_ own one
 * reference each, and a change moves the pending one across. Once a scene runs, requests fill
 * nextScene_, and applyNextScene carries them out after the frame's callbacks and before drawing,
 * unwinding a fade that has ended or is cut short. The screen half derives scale and viewport
 * origin in updateScale, which must follow a change of frame, design or policy, because the touch
 * and rectangle conversions read its results.
 */
#include "engine/director/Director.h"

#include "engine/base/Notifications.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/base/Contract.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/ContentScale.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/services/HttpClient.h"

namespace bz {

Director* Director::getInstance() {
  // Never destroyed: nodes freed during static destruction still reach their scheduler.
  static Director* instance = new Director();
  return instance;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      touchDispatcher_(new TouchDispatcher()),
      keypadDispatcher_(new KeypadDispatcher()) {}

// --- Scenes --------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
  BZ_REQUIRE(scene, "director: runWithScene with no scene ignored");
  // A pending scene counts too: entering at once would leave that older request to replace the new
  // scene later.
  if (runningScene_ || nextScene_) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  setRunningScene(scene);
  scene->onEnter();
  // A fade gets no finish call here; applyNextScene makes that call on the fade's incoming scene
  // once the fade is over.
  if (!dynamic_cast<TransitionFade*>(scene)) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
  BZ_REQUIRE(scene, "director: replaceScene with no scene ignored");
  if (scene == runningScene_ && !nextScene_) return;
  // Retained before the old request is released, since both may be the same scene.
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
  transitionHandover_ = false;
}

void Director::finishTransition(Scene* incoming) {
  // A replacement asked for meanwhile wins; it ends the transition when it happens.
  if (nextScene_ || !incoming) return;
  incoming->retain();
  nextScene_ = incoming;
  transitionHandover_ = true;
}

void Director::setRunningScene(Scene* scene) {
  runningScene_ = scene;
  bool inTransition = dynamic_cast<TransitionFade*>(scene) != nullptr;
  touchDispatcher_->setDispatchEvents(!inTransition);
  keypadDispatcher_->setDispatchEvents(!inTransition);
}

void Director::applyNextScene() {
  if (!nextScene_) return;
  Scene* next = nextScene_;  // its reference passes to runningScene_
  // Emptied before any callback runs, so a replaceScene made from onExit or onEnter stays pending
  // for the next frame instead of being lost.
  nextScene_ = nullptr;
  bool handover = transitionHandover_;
  transitionHandover_ = false;

  Scene* old = runningScene_;
  if (auto* transition = dynamic_cast<TransitionFade*>(old)) {
    // Either the transition ended (handover) or it is cut short: its incoming scene, already
    // entered, becomes the scene being left (or the new running scene).
    Scene* in = transition->getInScene();
    // Keeps the incoming scene alive when the fade lets go of it; this reference becomes the one
    // runningScene_ owns.
    in->retain();
    transition->onExit();
    transition->cleanup();
    transition->release();
    in->onEnterTransitionDidFinish();
    old = in;
    runningScene_ = in;
    // When another scene cut the fade short, the code below goes on with the incoming scene as the
    // one to leave.
    if (handover && next == in) {
      next->release();  // the transition's reference to it was handed over twice
      setRunningScene(in);
      return;
    }
  }

  if (auto* transition = dynamic_cast<TransitionFade*>(next)) {
    if (old) {
      // The fade takes the old scene as its outgoing one, so no exit call is made here. The
      // Director's own reference goes after the fade has received the scene.
      transition->setOutScene(old);
      old->release();
    }
    setRunningScene(next);
    next->onEnter();
    return;
  }

  if (old) {
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
  }
  // runningScene_ moves on before the old scene is released, so it does not point at a freed scene
  // while destructors run.
  setRunningScene(next);
  if (old) old->release();
  next->onEnter();
  next->onEnterTransitionDidFinish();
}

// --- Frame loop ----------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  deltaTime_ = dt;
  if (!paused_) {
    scheduler_->update(dt);
    // The scheduler applies its time scale itself, while actions are handed time already scaled:
    // dt 0.02 at scale 2 gives them 0.04.
    actionManager_->update(dt * scheduler_->getTimeScale());
  }
  // Answers that arrived since the last frame: posted work first (a Java-side call that asked for a
  // request runs before the answers to earlier ones), then every finished HTTP transfer, so that
  // a completion which changes scenes is applied in this same frame.
  drainMainThreadQueue();
  HttpClient::dispatchCompletions();
  applyNextScene();
  if (renderer_) {
    renderer_->beginFrame(designSize_, clearColor_);
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity(), 255, Color3B::white());
    renderer_->endFrame();
  }
  AutoreleasePool::current().drain();
  ++totalFrames_;
}

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::setAnimationInterval(double seconds) {
  if (seconds > 0 && std::isfinite(seconds)) animationInterval_ = seconds;
}

void Director::postToMainThread(std::function<void()> fn) { bz::postToMainThread(std::move(fn)); }

// --- Screen --------------------------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
  // Written as negations so that NaN is refused along with zero and negative sizes.
  if (!(width > 0) || !(height > 0)) {
    log("director: frame size %gx%g ignored", width, height);
    return;
  }
  // Compared before the size is overwritten; a repeat of the same size refreshes the scale but
  // does not call the handler.
  const bool changed = Size(width, height) != frameSize_;
  frameSize_ = Size(width, height);
  updateScale();
  if (changed && onFrameSizeChanged_) onFrameSizeChanged_();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  BZ_REQUIRE(width > 0 && height > 0, "director: design size %gx%g ignored", width, height);
  designSize_ = Size(width, height);
  policy_ = policy;
  updateScale();
}

// Divides by the design size, so that must be above zero. For a 640 x 1200 frame and a 320 x 480
// design the ratios are 2 and 2.5: NoBorder takes 2.5 and puts the origin at (-80, 0), ShowAll
// takes 2 and puts it at (0, 120). A negative origin means that the design is cropped along that
// axis.
void Director::updateScale() {
  float sx = frameSize_.width / designSize_.width;
  float sy = frameSize_.height / designSize_.height;
  switch (policy_) {
    case ResolutionPolicy::NoBorder:
      scaleX_ = scaleY_ = std::max(sx, sy);
      break;
    case ResolutionPolicy::ShowAll:
      scaleX_ = scaleY_ = std::min(sx, sy);
      break;
    case ResolutionPolicy::ExactFit:
      scaleX_ = sx;
      scaleY_ = sy;
      break;
  }
  viewportOrigin_ = Vec2((frameSize_.width - designSize_.width * scaleX_) / 2,
                         (frameSize_.height - designSize_.height * scaleY_) / 2);
}

Size Director::getWinSizeInPixels() const {
  float scale = getContentScaleFactor();
  return {designSize_.width * scale, designSize_.height * scale};
}

// NoBorder is the one policy that crops: a 640 x 1200 frame at scale 2.5 shows 256 x 480 of a 320
// x 480 design, starting at x = (320 - 256) / 2 = 32.
Size Director::getVisibleSize() const {
  if (policy_ != ResolutionPolicy::NoBorder) return designSize_;
  return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
}

Vec2 Director::getVisibleOrigin() const {
  if (policy_ != ResolutionPolicy::NoBorder) return {};
  Size visible = getVisibleSize();
  return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

void Director::setContentScaleFactor(float scale) {
  if (scale > 0 && std::isfinite(scale)) {
    bz::setContentScaleFactor(scale);
  } else {
    log("director: content scale factor %g ignored", scale);
  }
}

float Director::getContentScaleFactor() const { return bz::contentScaleFactor(); }

// Flips y, then undoes the centring and the scale. With a 640 x 1200 frame, scale 2.5 and origin
// (-80, 0), the top left pixel (0, 0) gives (80 / 2.5, 1200 / 2.5), or (32, 480).
Vec2 Director::convertToGL(Vec2 p) const {
  return {(p.x - viewportOrigin_.x) / scaleX_, (frameSize_.height - p.y - viewportOrigin_.y) / scaleY_};
}

Rect Director::designRectToFramePixels(const Rect& r) const {
  return {r.origin.x * scaleX_ + viewportOrigin_.x, r.origin.y * scaleY_ + viewportOrigin_.y, r.size.width * scaleX_,
          r.size.height * scaleY_};
}

// --- Input ---------------------------------------------------------------------------------------

namespace {
bool finitePoint(float x, float y) { return std::isfinite(x) && std::isfinite(y); }
}  // namespace

void Director::handleTouchBegan(int id, float x, float y) {
  if (finitePoint(x, y)) touchDispatcher_->touchBegan(id, convertToGL({x, y}));
}

void Director::handleTouchMoved(int id, float x, float y) {
  if (finitePoint(x, y)) touchDispatcher_->touchMoved(id, convertToGL({x, y}));
}

void Director::handleTouchEnded(int id, float x, float y) {
  if (finitePoint(x, y)) {
    touchDispatcher_->touchEnded(id, convertToGL({x, y}));
  } else {
    // An end without a usable position still has to close the touch, so it becomes a cancel.
    touchDispatcher_->touchCancelled(id);
  }
}

void Director::handleTouchCancelled(int id) { touchDispatcher_->touchCancelled(id); }

void Director::handleBackKey() { keypadDispatcher_->dispatchBackKey(); }

// --- Reset ---------------------------------------------------------------------------------------

void Director::reset() {
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  transitionHandover_ = false;
  if (Scene* scene = runningScene_) {
    // Cleared before the teardown, so exit callbacks that ask for the running scene get nullptr.
    runningScene_ = nullptr;
    Scene* in = nullptr;
    if (auto* transition = dynamic_cast<TransitionFade*>(scene)) {
      in = transition->getInScene();
      // Held until it has been torn down itself; releasing the fade could otherwise free it.
      in->retain();
    }
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene->release();
    if (in) {
      if (in->isRunning()) in->onExit();
      in->cleanup();
      in->release();
    }
  }
  scheduler_->unscheduleAll();
  scheduler_->setTimeScale(1);
  actionManager_->removeAllActions();
  touchDispatcher_->reset();
  keypadDispatcher_->removeAllDelegates();
  NotificationCenter::shared().removeAllObservers();
  // setRunningScene turned keys off if a fade was running, and no new scene is there to turn them
  // on again.
  keypadDispatcher_->setDispatchEvents(true);
  resetMainThreadQueue();
  SpriteFrameCache::shared().removeAllSpriteFrames();
  TextureCache::shared().removeAllTextures();
  // Freeing objects can autorelease others (a destructor building a farewell node): drain until
  // nothing is left, with a bound in case something keeps doing it.
  for (int i = 0; i < 8 && AutoreleasePool::current().size() > 0; ++i) AutoreleasePool::current().drain();

  renderer_ = nullptr;
  onFrameSizeChanged_ = nullptr;
  paused_ = false;
  animationInterval_ = 1.0 / 60;
  deltaTime_ = 0;
  totalFrames_ = 0;
  clearColor_ = Color4F(0, 0, 0, 1);
  frameSize_ = Size(320, 480);
  designSize_ = Size(320, 480);
  policy_ = ResolutionPolicy::NoBorder;
  bz::setContentScaleFactor(1);
  updateScale();
}

}  // namespace bz
