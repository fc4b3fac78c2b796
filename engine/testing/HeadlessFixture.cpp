/*
 * Drives the process-wide Director for tests, with time, touches and drawing all under the test's
 * control. Construction resets the Director, sizes it and hands it the fixture's own renderer.
 * Stepping then runs the main loop with a fixed time step, and the quad queries read what that
 * renderer recorded. Touches go straight to the dispatcher, without waiting for a frame.
 */
#include "engine/testing/HeadlessFixture.h"

#include <cmath>

#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"

namespace bz {

HeadlessFixture::HeadlessFixture() : HeadlessFixture(Options()) {}

HeadlessFixture::HeadlessFixture(const Options& options) : dt_(options.dt) {
  Director* d = Director::getInstance();
  d->reset();
  d->setFrameSize(options.frameSize.width, options.frameSize.height);
  d->setDesignResolutionSize(options.designSize.width, options.designSize.height, ResolutionPolicy::NoBorder);
  d->setContentScaleFactor(options.contentScaleFactor);
  d->setRenderer(&renderer_);
}

// The body runs before the members are destroyed, so the Director is reset while renderer_, which
// it was given by address, still exists.
HeadlessFixture::~HeadlessFixture() { Director::getInstance()->reset(); }

Director& HeadlessFixture::director() { return *Director::getInstance(); }

void HeadlessFixture::run(Scene* scene) { director().runWithScene(scene); }

void HeadlessFixture::step(int frames) {
  for (int i = 0; i < frames; ++i) director().mainLoop(dt_);
}

void HeadlessFixture::stepSeconds(float seconds) {
  // Rounds to the nearest frame: at 1/60 s, 0.02 s is 1.2 frames and runs one, while less than
  // half a frame runs none. The dt_ test also prevents a division by zero.
  if (dt_ > 0 && seconds > 0) step(static_cast<int>(std::lround(seconds / dt_)));
}

bool HeadlessFixture::touchDown(Vec2 point, int id) { return director().getTouchDispatcher()->touchBegan(id, point); }

void HeadlessFixture::touchMove(Vec2 point, int id) { director().getTouchDispatcher()->touchMoved(id, point); }

void HeadlessFixture::touchUp(Vec2 point, int id) { director().getTouchDispatcher()->touchEnded(id, point); }

void HeadlessFixture::touchCancel(int id) { director().getTouchDispatcher()->touchCancelled(id); }

bool HeadlessFixture::tap(Vec2 point) {
  bool claimed = touchDown(point);
  // The release is sent even when no handler claimed the touch.
  touchUp(point);
  return claimed;
}

void HeadlessFixture::backKey() { director().handleBackKey(); }

Node* HeadlessFixture::findByTag(int tag) const {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  // During a fade the running scene is the transition itself, so the search moves to the incoming
  // scene and does not start from the outgoing one.
  if (auto* transition = dynamic_cast<TransitionFade*>(scene)) scene = transition->getInScene();
  if (scene->getTag() == tag) return scene;
  return scene->findDescendantByTag(tag);
}

std::vector<const RecordedQuad*> HeadlessFixture::quadsOf(const Node* node) const {
  std::vector<const RecordedQuad*> out;
  for (const RecordedQuad& q : renderer_.quads()) {
    // These pointers refer to the renderer's own list, so use them before another step records a
    // new frame.
    if (q.owner == node) out.push_back(&q);
  }
  return out;
}

std::vector<const RecordedQuad*> HeadlessFixture::quadsWithTag(int tag) const {
  std::vector<const RecordedQuad*> out;
  for (const RecordedQuad& q : renderer_.quads()) {
    if (q.tag == tag) out.push_back(&q);
  }
  return out;
}

int HeadlessFixture::drawIndexOf(const Node* node) const {
  const auto& quads = renderer_.quads();
  for (size_t i = 0; i < quads.size(); ++i) {
    if (quads[i].owner == node) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace bz
