/*
 * Takes the Director's window size once, in the constructor, so that size must be set beforehand.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace bz {

Scene::Scene() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance()->getWinSize());
}

Scene* Scene::create() { return autoreleased(new Scene()); }

}  // namespace bz
