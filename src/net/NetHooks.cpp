/*
 * Holds the one process-wide table of hooks through which the protocol reaches the overlay,
 * popups, scenes, social calls and transport, and fills it with defaults. Callers read the table
 * at the moment of use, so a replaced hook takes effect from the next call. The scene lookups
 * combine the recorded scene type with the tag hook.
 */
#include "src/net/NetHooks.h"

#include "engine/base/Log.h"
#include "src/bridge/wrappers/AndroidCall.h"
#include "src/net/NetInternal.h"
#include "src/state/AppState.h"
#include "src/ui/base/Text.h"

namespace {

NetHooks defaultHooks() {
  NetHooks h;
  h.loadingAdd = [] {
    // A second request while the overlay is up must not restart the timer that the watchdog
    // measures.
    if (appInfo.loading_shown) return;
    appInfo.loading_shown = 1;
    appInfo.loading_timer = 0;
  };
  h.loadingRemove = [] { appInfo.loading_shown = 0; };
  h.networkErrorPopupAdd = [] { bz::log("net: network error popup (no popup hook installed)"); };
  h.commonPopupAdd = [](bz::Node*, int kind, int) {
    bz::log("net: common popup kind %d (no popup hook installed)", kind);
  };
  h.replaceSceneWithHub = [] { bz::log("net: replace scene with the hub (no scene hook installed)"); };
  h.fbLogin = [] { ANDROID_CallFunc("facebookLogin"); };
  h.fbLogout = [] { ANDROID_CallFunc("facebookLogout"); };
  h.callAlert = [](int kind) {
    if (kind != 0) return;
    ANDROID_CallFuncWithParamString2("reviewStringSet", getText(TEXT_FREE_COINS_BUTTON),
                                     net_internal::textWithNumber(TEXT_COINS_RECEIVED, appInfo.free_coin_reward));
    ANDROID_CallFunc("callAlert");
  };
  h.sceneLayerByTag = [](int tag) { return net_internal::directorSceneLayer(tag); };
  h.send = [](bz::HttpRequest* request) { net_internal::defaultSend(request); };
  return h;
}

}  // namespace

NetHooks& netHooks() {
  static NetHooks hooks = defaultHooks();
  return hooks;
}

// Assigns into the same static object, so references taken earlier from netHooks() stay valid and
// see the defaults.
void resetNetHooks() { netHooks() = defaultHooks(); }

SceneLayer sceneLayerForKind(int kind) {
  if (appInfo.scene_type != kind) return {};
  int tag = sceneTagForKind(kind);
  const NetHooks& h = netHooks();
  if (tag < 0 || !h.sceneLayerByTag) return {};
  return h.sceneLayerByTag(tag);
}

NetworkCallbackTarget* sceneTargetForKind(int kind) { return sceneLayerForKind(kind).target; }

namespace net_internal {

std::string textWithNumber(int textId, int value) {
  const char* text = getText(textId);
  std::string out;
  bool substituted = false;
  for (const char* p = text; *p; ++p) {
    // Testing the pair first keeps "%%d" as a literal "%d". With value 50, "%d%% of %d" gives "50%
    // of %d", since the first %d alone is replaced.
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (!substituted && p[0] == '%' && p[1] == 'd') {
      out += std::to_string(value);
      substituted = true;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace net_internal
