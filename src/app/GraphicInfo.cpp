/*
 * Computes the scales that fit the design to a frame, keeps them in one global and stretches
 * backgrounds by them.
 */
#include "src/app/GraphicInfo.h"

#include <cmath>

#include "engine/scene/Node.h"

AppGraphicInfo appGraphicInfo = {1.01f, false, 1.f / 1.01f, {DESIGN_WIDTH, DESIGN_HEIGHT},
                                 {DESIGN_WIDTH, DESIGN_HEIGHT}};

namespace {
bool usable(float side) { return std::isfinite(side) && side > 0; }
}  // namespace

AppGraphicInfo graphicInfoFit(bz::Size frameSize, bz::Size winSize) {
  const float designAspect = DESIGN_HEIGHT / DESIGN_WIDTH;
  float screenAspect = designAspect;
  if (usable(frameSize.width) && usable(frameSize.height)) screenAspect = frameSize.height / frameSize.width;

  AppGraphicInfo info;
  info.screenIsWider = screenAspect < designAspect;
  // A 1080 x 1920 frame has aspect 1.778 against the design's 1.5, so fitScale is 0.844 + 0.01 =
  // 0.854 and fillScale about 1.171, applied along y.
  info.fitScale = std::fmin(designAspect / screenAspect, screenAspect / designAspect) + 0.01f;
  info.fillScale = 1.f / info.fitScale;
  info.winSize = winSize;
  info.frameSize = frameSize;
  return info;
}

void appGraphicInfoSet(bz::Size frameSize, bz::Size winSize) {
  appGraphicInfo = graphicInfoFit(frameSize, winSize);
}

// Multiplies the node's present scale, so a second call stretches it again.
void fillScaleStretch(bz::Node* node) {
  if (!node) return;
  if (appGraphicInfo.screenIsWider) {
    node->setScaleX(node->getScaleX() * appGraphicInfo.fillScale);
  } else {
    node->setScaleY(node->getScaleY() * appGraphicInfo.fillScale);
  }
}
