#include "src/ui/loading/Loading.h"

#include <cstdint>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/WeakPtr.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "src/app/core/GraphicInfo.h"
#include "src/app/core/SceneSwitch.h"
#include "src/state/AppState.h"
#include "src/state/SceneKinds.h"

bz::Animation* loadingAni[LOADING_ANI_CNT] = {};

namespace {
constexpr const char* kLoadingSheet = "loading_01.png";

// Frame f of animation a, in points of the sheet.
bz::Rect loadingFrameRect(int a, int f) {
  switch (a) {
    case 0:
      return {static_cast<float>((f % 7) * 71), static_cast<float>((f / 7) * 71 + 264), 71, 70};
    case 1:
      return {static_cast<float>(f * 38), 0, 38, 39};
    case 2:
      return {static_cast<float>(f * 37), 40, 37, 42};
    case 3:
      return {static_cast<float>(f * 35), 84, 35, 41};
    case 4:
      return {static_cast<float>((f % 8) * 50), static_cast<float>((f / 8) * 47 + 125), 50, 46};
    default:
      return {static_cast<float>(f * 39), 219, 39, 44};
  }
}

// The overlay on screen. loading_layer is a plain pointer others read; this handle notices when
// the overlay died with its scene, so nothing touches a freed node.
bz::WeakPtr<bz::Node>& overlayHandle() {
  static bz::WeakPtr<bz::Node> handle;
  return handle;
}

bz::Sprite* loopingSprite(int a, bz::Vec2 position) {
  bz::Animation* animation = loadingAni[a];
  bz::Sprite* sprite = bz::Sprite::createWithSpriteFrame(animation->getFrames().front());
  sprite->setPosition(position);
  sprite->runAction(bz::RepeatForever::create(bz::Animate::create(animation)));
  return sprite;
}
}  // namespace

void setLoadingAni() {
  for (int a = 0; a < LOADING_ANI_CNT; ++a) {
    if (loadingAni[a]) continue;
    bz::Animation* animation = bz::Animation::create();
    for (int f = 0; f < LOADING_ANI_FRAMES; ++f)
      animation->addSpriteFrameWithFile(kLoadingSheet, loadingFrameRect(a, f));
    animation->setDelayPerUnit(LOADING_FRAME_SECONDS);
    animation->retain();
    loadingAni[a] = animation;
  }
}

void loadingAniRelease() {
  for (bz::Animation*& animation : loadingAni) {
    if (animation) animation->release();
    animation = nullptr;
  }
}

bz::Layer* getLoadingLayer() {
  setLoadingAni();
  const bz::Vec2 centre(appGraphicInfo.winSize.width / 2, appGraphicInfo.winSize.height / 2);
  bz::Layer* layer = bz::Layer::create();
  layer->addChild(loopingSprite(0, centre));
  layer->addChild(loopingSprite(1 + static_cast<int>(lrand48() % 5), centre + bz::Vec2(0, 10)));
  return layer;
}

void loadingAdd() {
  // A flag left set by an overlay that went away with its scene does not keep the next one off.
  if (appInfo.loading_shown && overlayHandle().get()) return;
  if (appInfo.scene_type < SCENE_KIND_FIRST) return;

  bz::Node* target = runningSceneLayer();
  if (!target || appInfo.overlay_on_layer) target = sceneLayerCurrent();
  appInfo.overlay_on_layer = 0;
  if (!target) {
    bz::log("loadingAdd: no scene layer to show the overlay on");
    return;
  }

  bz::Layer* overlay = getLoadingLayer();
  target->addChild(overlay, LOADING_OVERLAY_Z);
  overlayHandle() = overlay;
  appInfo.loading_layer = overlay;
  // The line tells one overlay from the next by a count: a heap address in the log would only
  // help someone defeat address randomisation.
  static unsigned overlaysShown = 0;
  bz::log("add %x", ++overlaysShown);
  appInfo.loading_shown = 1;
  appInfo.loading_timer = 0;
}

void loadingRemove() {
  if (!appInfo.loading_shown) return;
  if (bz::Node* overlay = overlayHandle().get()) {
    if (overlay->getParent()) overlay->removeFromParentAndCleanup(true);
  }
  overlayHandle() = nullptr;
  appInfo.loading_layer = nullptr;
  appInfo.loading_shown = 0;
}

bool loadingTimedOut(float dt) {
  if (!appInfo.loading_shown) return false;
  appInfo.loading_timer += dt;
  return appInfo.loading_timer > LOADING_TIMEOUT_SECONDS;
}
