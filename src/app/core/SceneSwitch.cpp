#include "src/app/core/SceneSwitch.h"

#include <array>

#include "engine/base/Contract.h"
#include "engine/base/Log.h"
#include "engine/base/WeakPtr.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/Scene.h"
#include "src/state/AppState.h"
#include "src/state/SceneKinds.h"

namespace {
std::array<SceneFactory, SCENE_KIND_LAST + 1>& factories() {
  static std::array<SceneFactory, SCENE_KIND_LAST + 1> list;
  return list;
}

bool validKind(int kind) { return kind >= SCENE_KIND_FIRST && kind <= SCENE_KIND_LAST; }

// The layer last recorded in appInfo.scene_layer: the handle says whether it is alive, the
// address which record the handle belongs to.
struct RecordedLayer {
  bz::WeakPtr<bz::Node> handle;
  const bz::Node* address = nullptr;
};
RecordedLayer& recordedLayer() {
  static RecordedLayer recorded;
  return recorded;
}
}  // namespace

void setSceneFactory(int kind, SceneFactory factory) {
  BZ_REQUIRE(validKind(kind), "setSceneFactory: no scene kind %d", kind);
  factories()[kind] = std::move(factory);
}

bool hasSceneFactory(int kind) { return validKind(kind) && static_cast<bool>(factories()[kind]); }

bz::Scene* sceneCreate(int kind) {
  if (!hasSceneFactory(kind)) {
    bz::log("sceneCreate: no factory for scene kind %d", kind);
    return nullptr;
  }
  // Copy: a factory may register another one while it builds.
  SceneFactory factory = factories()[kind];
  return factory();
}

bool sceneReplace(int kind, bool fade) {
  bz::Scene* scene = sceneCreate(kind);
  if (!scene) return false;
  bz::Director* director = bz::Director::getInstance();
  if (!director->getRunningScene()) {
    director->runWithScene(scene);
    return true;
  }
  if (fade) {
    director->replaceScene(bz::TransitionFade::create(SCENE_FADE_SECONDS, scene));
  } else {
    director->replaceScene(scene);
  }
  return true;
}

void sceneMainLayerRegister(bz::Scene* scene, bz::Node* layer, int kind) {
  if (!scene || !layer) return;
  scene->addChild(layer, 0, sceneTagForKind(kind));
  appInfo.scene_type = kind;
  sceneLayerSet(layer);
}

void sceneLayerSet(bz::Node* layer) {
  RecordedLayer& recorded = recordedLayer();
  recorded.handle = layer;
  recorded.address = layer;
  appInfo.scene_layer = layer;
}

bz::Node* sceneLayerCurrent() {
  bz::Node* layer = appInfo.scene_layer;
  if (!layer) return nullptr;
  RecordedLayer& recorded = recordedLayer();
  if (layer == recorded.address) {
    if (recorded.handle.get() == layer) return layer;
    // The recorded layer is gone and nothing was recorded after it.
    appInfo.scene_layer = nullptr;
    recorded.address = nullptr;
    return nullptr;
  }
  // Written directly by a scene that is being initialised: alive now, watched from here on.
  sceneLayerSet(layer);
  return layer;
}

bz::Node* runningSceneLayer() {
  bz::Scene* running = bz::Director::getInstance()->getRunningScene();
  const int tag = sceneTagForKind(appInfo.scene_type);
  if (!running || tag < 0) return nullptr;
  return running->getChildByTag(tag);
}
