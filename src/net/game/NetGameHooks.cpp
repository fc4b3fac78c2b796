/*
 * Fills the protocol's hook table with small lambdas that forward to the loading overlay, popups,
 * social calls, alerts and scene switch, then registers packetRequest as the way back.
 */
#include "src/net/game/NetGameHooks.h"

#include "src/app/core/SceneSwitch.h"
#include "src/bridge/calls/Alerts.h"
#include "src/bridge/calls/Social.h"
#include "src/net/NetHooks.h"
#include "src/net/NetworkManager.h"
#include "src/state/SceneKinds.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/popup/PopupCommon.h"

void netHooksInstallGame() {
  // Must come before the assignments: it would wipe them if it ran later, and hooks not assigned
  // below rely on it for their defaults.
  resetNetHooks();
  NetHooks& h = netHooks();
  h.loadingAdd = [] { ::loadingAdd(); };
  h.loadingRemove = [] { ::loadingRemove(); };
  h.networkErrorPopupAdd = [] { ::networkErrorPopupAdd(); };
  h.commonPopupAdd = [](bz::Node* layer, int kind, int zOrder) { popupCommonAdd(layer, kind, zOrder); };
  h.replaceSceneWithHub = [] { sceneReplace(SCENE_KIND_HUB, false); };
  h.fbLogin = [] { FB_Login(); };
  h.fbLogout = [] { FB_Logout(); };
  h.callAlert = [](int kind) { ::callAlert(kind); };
  // The scene lookup and the transport keep their defaults (the Director, the game server's
  // HTTP client).
  setPacketRequestHook([](int packetType) { packetRequest(static_cast<PacketType>(packetType)); });
}
