// Seams between the protocol and the parts of the game built around it: the loading overlay,
// popups, social-network calls, scene switching, the running scene's layers and the transport.
//
// Every hook has a safe default, so the protocol runs (and is testable) on its own; start-up
// installs the game's (netHooksInstallGame, NetGameHooks.h). All hooks run on the main thread.
#pragma once

#include <functional>

#include "src/state/SceneKinds.h"

namespace bz {
class HttpRequest;
class Node;
}  // namespace bz

// What a scene's main layer implements to hear about answers. The protocol reaches it through
// the running scene's child with the tag of the scene kind.
class NetworkCallbackTarget {
 public:
  virtual ~NetworkCallbackTarget() = default;
  // An answer of `packetType` arrived; `state` is the answer state (0 is success).
  virtual void callfunc_network(int packetType, int state) = 0;
  // Ranking hub only; the other scenes keep these empty.
  virtual void setFinalRank() {}
  virtual void drawDayReward() {}
  virtual void drawMailCount() {}
  virtual void rankingReset() {}
};

// Scene kinds as appInfo.scene_type holds them, and the tags of their main layers (the scene
// switch's own numbers; sceneTagForKind maps one to the other).
inline constexpr int kSceneKindHub = SCENE_KIND_HUB;
inline constexpr int kSceneKindShop = SCENE_KIND_SHOP_RESULT;  // item shop and result
inline constexpr int kSceneKindGame = SCENE_KIND_PLAY;
inline constexpr int kSceneKindTitle = SCENE_KIND_TITLE;
inline constexpr int kSceneTagGame = SCENE_TAG_PLAY;
inline constexpr int kSceneTagShop = SCENE_TAG_SHOP_RESULT;
inline constexpr int kSceneTagHub = SCENE_TAG_HUB;
inline constexpr int kSceneTagTitle = SCENE_TAG_TITLE;

// The running scene's child with a tag: the node (for adding popups) and, when its class
// implements NetworkCallbackTarget, that interface. Both null when there is no such child.
struct SceneLayer {
  bz::Node* layer = nullptr;
  NetworkCallbackTarget* target = nullptr;
};

// Common popup kinds the answers open (on the scene's layer).
inline constexpr int kCommonPopupAccountHasRecord = 5;
inline constexpr int kCommonPopupRestartNeeded = 6;

struct NetHooks {
  // Show / remove the loading overlay. Defaults only keep appInfo.loading_shown and
  // appInfo.loading_timer as the overlay would (shown once, timer reset when shown).
  std::function<void()> loadingAdd;
  std::function<void()> loadingRemove;
  // The network error popup (text in appInfo.error_text, retry button). Default: log only.
  std::function<void()> networkErrorPopupAdd;
  // Adds common popup `kind` to `layer` at `zOrder`. Default: log only.
  std::function<void(bz::Node* layer, int kind, int zOrder)> commonPopupAdd;
  // Replaces the running scene with a new ranking hub. Default: log only.
  std::function<void()> replaceSceneWithHub;
  // Social network log-in / log-out. Defaults call the activity's "facebookLogin" /
  // "facebookLogout".
  std::function<void()> fbLogin;
  std::function<void()> fbLogout;
  // The activity's alerts (kind 0: free coins received). Default: kind 0 sets the alert texts
  // and shows it through the activity; other kinds do nothing.
  std::function<void(int kind)> callAlert;
  // The running scene's child with `tag`. Default: looks it up through the Director.
  std::function<SceneLayer(int tag)> sceneLayerByTag;
  // Hands a finished request to the transport. Default: the game server's HTTP client, with
  // 15 s connect and read time-outs and the CA file of serverCaFile().
  std::function<void(bz::HttpRequest* request)> send;
};

// The hooks in effect (defaults until replaced).
NetHooks& netHooks();
// Puts every hook back to its default.
void resetNetHooks();

// The running scene's layer for scene `kind` when appInfo.scene_type is that kind; else empty.
SceneLayer sceneLayerForKind(int kind);
// Its callback interface, or null.
NetworkCallbackTarget* sceneTargetForKind(int kind);
