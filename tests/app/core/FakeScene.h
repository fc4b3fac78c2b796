// A stand-in scene for the tests of the UI services, the bridge and the scene switch: one main
// layer registered under its kind's tag, with a lockable menu button and a back-key handler that
// behave like a real scene's (they do nothing while isButtonLock() holds) and count what got
// through.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/app/core/SceneSwitch.h"
#include "src/state/AppState.h"
#include "src/state/SceneKinds.h"

class FakeSceneLayer : public bz::Layer {
 public:
  static constexpr float kButtonX = 40;
  static constexpr float kButtonY = 440;
  static constexpr int kLockableMenuTag = 12345;

  static FakeSceneLayer* create() { return bz::autoreleased(new FakeSceneLayer()); }

  void onKeyBackClicked() override {
    if (isButtonLock()) return;
    ++backKeys;
  }

  bz::Menu* menu = nullptr;
  int presses = 0;   // button presses the scene acted on
  int backKeys = 0;  // back keys the scene acted on

 protected:
  FakeSceneLayer() {
    setKeypadEnabled(true);
    auto* button = bz::MenuItemSprite::create(bz::Sprite::create("fake_button.png"), nullptr, [this](bz::Ref*) {
      if (isButtonLock()) return;
      ++presses;
    });
    button->setPosition(kButtonX, kButtonY);
    menu = bz::Menu::create(button);
    menu->setPosition(0, 0);
    addChild(menu, 1, kLockableMenuTag);
  }
};

// A new scene of `kind` whose main layer is registered as a real scene's is (appInfo.scene_type and
// scene_layer point at it from now on).
inline bz::Scene* makeFakeScene(int kind) {
  bz::Scene* scene = bz::Scene::create();
  sceneMainLayerRegister(scene, FakeSceneLayer::create(), kind);
  return scene;
}

inline FakeSceneLayer* fakeLayerOf(bz::Node* scene, int kind) {
  return scene ? dynamic_cast<FakeSceneLayer*>(scene->getChildByTag(sceneTagForKind(kind))) : nullptr;
}
