/*
 * Runs a timed change between two scenes and draws a coloured quad over whichever one is on show.
 * update() adds up the time and calls finish() at the end, which hands the incoming scene to the
 * Director; onExit() closes down the outgoing one. setOutScene() has to come before onEnter(),
 * which tells the outgoing scene that it is leaving.
 */
#include "engine/director/TransitionFade.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/director/Director.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderer.h"

namespace bz {

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
  return scene ? autoreleased(new TransitionFade(duration, scene, color)) : nullptr;
}

TransitionFade::TransitionFade(float duration, Scene* scene, Color3B color)
    : inScene_(scene), duration_(duration > 0 ? duration : 0), color_(color) {
  inScene_->retain();
}

TransitionFade::~TransitionFade() {
  if (outScene_) outScene_->release();
  inScene_->release();
}

float TransitionFade::getProgress() const {
  if (duration_ <= 0) return 1;
  return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void TransitionFade::setOutScene(Scene* outScene) {
  // Retaining first keeps the scene alive when the one already held is passed in again.
  if (outScene) outScene->retain();
  if (outScene_) outScene_->release();
  outScene_ = outScene;
}

void TransitionFade::onEnter() {
  Scene::onEnter();
  scheduleUpdate();
  if (outScene_) outScene_->onExitTransitionDidStart();
  if (!inScene_->isRunning()) inScene_->onEnter();
}

void TransitionFade::onExit() {
  Scene::onExit();
  if (outScene_) {
    // The member is cleared before the calls, so nothing they trigger can reach the outgoing scene
    // through it; its reference is released last.
    Scene* out = outScene_;
    outScene_ = nullptr;
    if (out->isRunning()) out->onExit();
    out->cleanup();
    out->release();
  }
}

void TransitionFade::update(float dt) {
  elapsed_ += dt;
  if (!finished_ && elapsed_ + Action::kTimeEpsilon >= duration_) finish();
}

void TransitionFade::finish() {
  if (finished_) return;
  finished_ = true;
  // An early finish moves the clock to the end, so getProgress() gives 1 and the veil stays clear
  // until the scenes switch.
  elapsed_ = std::max(elapsed_, static_cast<double>(duration_));
  Director::getInstance()->finishTransition(inScene_);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                           Color3B parentColor) {
  float p = getProgress();
  // First half: the old scene under a thickening veil; second half: the new one as it clears.
  Scene* shown = p < 0.5f ? outScene_ : inScene_;
  // The veil peaks where the scenes swap: progress 0.25 and 0.75 both give 0.5, drawn as opacity
  // 128.
  float veil = p < 0.5f ? p * 2 : (1 - p) * 2;
  if (shown) shown->visit(renderer, parentTransform, parentOpacity, parentColor);

  Director* director = Director::getInstance();
  Vec2 o = director->getVisibleOrigin();
  Size s = director->getVisibleSize();
  Quad q;
  q.corners[0] = parentTransform.apply(o);
  q.corners[1] = parentTransform.apply({o.x + s.width, o.y});
  q.corners[2] = parentTransform.apply({o.x + s.width, o.y + s.height});
  q.corners[3] = parentTransform.apply({o.x, o.y + s.height});
  q.color = color_;
  q.opacity = static_cast<uint8_t>(std::clamp(veil, 0.f, 1.f) * 255.f + 0.5f);
  q.blend = BlendFunc::alphaNonPremultiplied();
  q.owner = this;
  q.tag = getTag();
  renderer.drawQuad(q);
}

}  // namespace bz
