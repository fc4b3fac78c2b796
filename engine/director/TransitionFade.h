// A scene change through a colour: the old scene fades to the colour over the first half, the new
// one fades in from it over the second half. Touches and the back key are off meanwhile.
//
// The incoming scene enters when the transition starts (so its first frames are ready when it
// shows) and gets onEnterTransitionDidFinish at the end; the outgoing scene keeps running until the
// end, then exits and is freed. Replacing the scene again during a transition finishes it at once.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace bz {

class TransitionFade : public Scene {
 public:
  // nullptr for a null scene.
  static TransitionFade* create(float duration, Scene* scene, Color3B color = Color3B::black());
  ~TransitionFade() override;

  Scene* getInScene() const { return inScene_; }
  Scene* getOutScene() const { return outScene_; }
  float getDuration() const { return duration_; }
  // 0..1 through the transition.
  float getProgress() const;

  // The Director hands over the scene being left before the transition enters.
  void setOutScene(Scene* outScene);
  // Ends the transition now (the new scene takes over at the next change point).
  void finish();

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
             Color3B parentColor) override;

 protected:
  TransitionFade(float duration, Scene* scene, Color3B color);

 private:
  Scene* inScene_;             // retained
  Scene* outScene_ = nullptr;  // retained
  float duration_;
  double elapsed_ = 0;
  Color3B color_;
  bool finished_ = false;
};

}  // namespace bz
