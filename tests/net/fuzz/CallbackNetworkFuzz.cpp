// libFuzzer target: any answer body, for any packet kind, on any scene. Input: byte 0 picks the
// kind (0..18), byte 1 the running scene and the first-run flag, the rest is the body.
//
// Beyond "no crash, no sanitizer report" it checks that every request an answer chains goes to
// the production base or to a plain test host, and that fixed-size fields stay terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"
#include "src/net/NetHooks.h"
#include "src/net/NetworkManager.h"
#include "src/net/RequestBody.h"
#include "src/net/ServerAddress.h"
#include "src/state/AppState.h"

namespace {

struct FuzzLayer : NetworkCallbackTarget {
  void callfunc_network(int, int) override {}
};

FuzzLayer layers[4];

bool urlIsOurs(const std::string& url) {
  std::string base = serverBase() + "/";
  if (url.compare(0, base.size(), base) == 0) return true;
  const std::string scheme = "https://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  size_t colon = url.find(':', scheme.size());
  if (colon == std::string::npos) return false;
  std::string host = url.substr(scheme.size(), colon - scheme.size());
  return isPlainHostName(host) && url.compare(colon, 7, ":50000/") == 0;
}

template <size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

void setUp() {
  // A settings file that can never be written: flushes fail fast instead of syncing a disk.
  bz::Settings::shared().open("/nonexistent-brimzo-fuzz/settings.txt");
  bz::setLogSink([](const std::string&) {});
  NetHooks& h = netHooks();
  h.sceneLayerByTag = [](int tag) -> SceneLayer {
    if (tag < kSceneTagGame || tag > kSceneTagTitle) return {};
    FuzzLayer* l = &layers[tag - kSceneTagGame];
    return {reinterpret_cast<bz::Node*>(l), l};
  };
  h.send = [](bz::HttpRequest* request) {
    if (!urlIsOurs(request->url())) std::abort();
  };
  h.commonPopupAdd = [](bz::Node*, int, int) {};
  h.networkErrorPopupAdd = [] {};
  h.replaceSceneWithHub = [] {};
  h.fbLogin = [] {};
  h.fbLogout = [] {};
  h.callAlert = [](int) {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (setUp(), true);
  (void)ready;
  if (size < 2) return 0;
  int kind = data[0] % 19;
  PacketType type = kind >= PacketType_count ? PacketType_unknown : static_cast<PacketType>(kind);

  appStateReset();
  boundedTextCopy(appInfo.social_id, "me");
  appInfo.scene_type = data[1] % 5;
  appInfo.first_run = (data[1] >> 3) & 1;
  appInfo.social_func = (data[1] >> 4) & 1 ? 3 : -1;

  std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  NetworkManager::getInstance()->callbackNetwork(type, body);

  if (!terminated(appUserInfo.uuid) || !terminated(appInfo.social_id) || !terminated(appInfo.notice_text) ||
      !terminated(appInfo.day_reward_text) || !terminated(appInfo.error_text)) {
    std::abort();
  }
  // Whatever the answer left behind must still make a well-formed request.
  if (isSendablePacketType(kind)) {
    std::string text = requestBodyText(buildRequestJson(type));
    if (text.compare(0, 6, "data={") != 0) std::abort();
  }
  bz::AutoreleasePool::current().drain();
  return 0;
}
