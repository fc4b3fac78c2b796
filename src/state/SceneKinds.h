// The four scene kinds (as appInfo.scene_type holds them) and the tags their main layers carry in
// their scene, so that the network layer, the bridge and the overlays can find the running scene's
// layer without knowing its class.
#pragma once

enum SceneKind : int {
  SCENE_KIND_NONE = 0,         // before the first scene has been initialised
  SCENE_KIND_HUB = 1,          // weekly ranking hub
  SCENE_KIND_SHOP_RESULT = 2,  // item shop and result
  SCENE_KIND_PLAY = 3,         // one game
  SCENE_KIND_TITLE = 4,
};
inline constexpr int SCENE_KIND_FIRST = SCENE_KIND_HUB;
inline constexpr int SCENE_KIND_LAST = SCENE_KIND_TITLE;

enum SceneTag : int {
  SCENE_TAG_PLAY = 100,
  SCENE_TAG_SHOP_RESULT = 101,
  SCENE_TAG_HUB = 102,
  SCENE_TAG_TITLE = 103,
};

// The main-layer tag of `kind`, or -1 for anything that is not one of the four kinds.
constexpr int sceneTagForKind(int kind) {
  switch (kind) {
    case SCENE_KIND_HUB:
      return SCENE_TAG_HUB;
    case SCENE_KIND_SHOP_RESULT:
      return SCENE_TAG_SHOP_RESULT;
    case SCENE_KIND_PLAY:
      return SCENE_TAG_PLAY;
    case SCENE_KIND_TITLE:
      return SCENE_TAG_TITLE;
    default:
      return -1;
  }
}
