/*
 * Computes the fit of the design to the frame and reapplies it when the frame changes.
 * appGraphicInfoSet stores the first fit and registers appGraphicInfoRefit with the director.
 * fillScaleStretch records each stretch it applies, and the refit uses those records to replace
 * old factors with new ones, while main layers simply get the new fitScale.
 */
#include "src/app/core/GraphicInfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/WeakPtr.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/state/SceneKinds.h"

AppGraphicInfo appGraphicInfo = {1.01f,
                                 false,
                                 1.f / 1.01f,
                                 {DESIGN_WIDTH, DESIGN_HEIGHT},
                                 {DESIGN_WIDTH, DESIGN_HEIGHT}};

namespace {
bool usable(float side) { return std::isfinite(side) && side > 0; }

// A background's stretch as applied, so that it can be taken back exactly.
struct Stretch {
  bz::WeakPtr<bz::Node> node;
  bool alongX;
  float factor;
};

std::vector<Stretch>& stretches() {
  static std::vector<Stretch> list;
  return list;
}

// Drops the records of nodes that are gone. The refit relies on this before it uses the node
// pointers, and fillScaleStretch calls it to keep the list from growing.
void forgetFreedStretches() {
  auto& list = stretches();
  list.erase(std::remove_if(list.begin(), list.end(), [](const Stretch& s) { return !s.node; }), list.end());
}

void stretchApply(bz::Node* node, bool alongX, float factor) {
  if (alongX) {
    node->setScaleX(node->getScaleX() * factor);
  } else {
    node->setScaleY(node->getScaleY() * factor);
  }
}

void mainLayerRefit(bz::Scene* scene) {
  if (!scene) return;
  // During a fade the scene on screen is the transition itself, so the main layers are found in
  // the two scenes it holds.
  if (auto* fade = dynamic_cast<bz::TransitionFade*>(scene)) {
    mainLayerRefit(fade->getInScene());
    mainLayerRefit(fade->getOutScene());
    return;
  }
  for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) {
    // setScale sets the scale outright, so repeated refits do not add up and nothing has to be
    // taken back.
    if (bz::Node* layer = scene->getChildByTag(sceneTagForKind(kind))) layer->setScale(appGraphicInfo.fitScale);
  }
}
}  // namespace

AppGraphicInfo graphicInfoFit(bz::Size frameSize, bz::Size winSize) {
  const float designAspect = DESIGN_HEIGHT / DESIGN_WIDTH;
  float screenAspect = designAspect;
  if (usable(frameSize.width) && usable(frameSize.height)) screenAspect = frameSize.height / frameSize.width;

  AppGraphicInfo info;
  info.screenIsWider = screenAspect < designAspect;
  // The smaller ratio is at most 1 whichever way the aspects differ. A 1200 x 1600 frame has
  // aspect 1.333, so the ratios are 1.125 and 0.889, fitScale is 0.899 and fillScale about 1.112.
  info.fitScale = std::fmin(designAspect / screenAspect, screenAspect / designAspect) + 0.01f;
  info.fillScale = 1.f / info.fitScale;
  info.winSize = winSize;
  info.frameSize = frameSize;
  return info;
}

void appGraphicInfoSet(bz::Size frameSize, bz::Size winSize) {
  appGraphicInfo = graphicInfoFit(frameSize, winSize);
  bz::Director::getInstance()->setFrameSizeChangedHandler(appGraphicInfoRefit);
}

void appGraphicInfoRefit() {
  bz::Director* director = bz::Director::getInstance();
  appGraphicInfo = graphicInfoFit(director->getFrameSize(), appGraphicInfo.winSize);
  mainLayerRefit(director->getRunningScene());
  mainLayerRefit(director->getNextScene());
  forgetFreedStretches();
  for (Stretch& s : stretches()) {
    bz::Node* node = s.node.get();
    // Undo with the recorded axis and factor before they are overwritten, since the new frame may
    // stretch the other axis. Going from 1080 x 1920 to 1200 x 1600 divides y by 1.171, then
    // multiplies x by 1.112. A scale the node had of its own is kept.
    stretchApply(node, s.alongX, 1 / s.factor);
    s.alongX = appGraphicInfo.screenIsWider;
    s.factor = appGraphicInfo.fillScale;
    stretchApply(node, s.alongX, s.factor);
  }
}

void fillScaleStretch(bz::Node* node) {
  if (!node) return;
  stretchApply(node, appGraphicInfo.screenIsWider, appGraphicInfo.fillScale);
  forgetFreedStretches();
  stretches().push_back({node, appGraphicInfo.screenIsWider, appGraphicInfo.fillScale});
}
