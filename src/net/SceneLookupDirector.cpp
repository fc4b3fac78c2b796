// The running scene's main layers as the Director holds them. During a transition the running
// scene is the transition itself, so no layer is found and no callback lands on a scene that is
// on its way out.
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/net/NetInternal.h"

namespace net_internal {

SceneLayer directorSceneLayer(int tag) {
  bz::Scene* running = bz::Director::getInstance()->getRunningScene();
  if (!running) return {};
  bz::Node* layer = running->getChildByTag(tag);
  if (!layer) return {};
  return {layer, dynamic_cast<NetworkCallbackTarget*>(layer)};
}

}  // namespace net_internal
