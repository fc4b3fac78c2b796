#include "src/net/NetworkManager.h"

#include "engine/base/Log.h"
#include "engine/services/HttpClient.h"
#include "src/net/NetHooks.h"
#include "src/net/NetInternal.h"
#include "src/net/RequestBody.h"
#include "src/net/ServerAddress.h"
#include "src/state/AppState.h"
#include "src/state/TextCopy.h"
#include "src/ui/base/Text.h"

namespace {

constexpr int kTimeoutSeconds = 15;
constexpr float kWatchdogSeconds = 60.0f;

void showNetworkError() {
  boundedTextCopy(appInfo.error_text, getText(TEXT_NETWORK_UNSTABLE));
  if (netHooks().networkErrorPopupAdd) netHooks().networkErrorPopupAdd();
}

void loadingRemove() {
  if (netHooks().loadingRemove) netHooks().loadingRemove();
}

}  // namespace

NetworkManager* NetworkManager::pNetworkManager = nullptr;

NetworkManager* NetworkManager::getInstance() {
  // Never released: the client lives as long as the process, like the records it fills.
  if (!pNetworkManager) pNetworkManager = new NetworkManager();
  return pNetworkManager;
}

void packetRequest(PacketType type) {
  if (!isSendablePacketType(type)) {
    bz::log("net: request of unknown kind %d dropped", static_cast<int>(type));
    return;
  }
  if (appInfo.version_state == 6) return;
  if (type == PacketType_guestCheck || type == PacketType_fbCheck) appInfo.account_check_busy = 1;
  if (appInfo.set_game_busy || appInfo.score_busy) return;
  if (type == PacketType_setGame) appInfo.set_game_busy = 1;
  if (type == PacketType_score) appInfo.score_busy = 1;
  appInfo.last_packet = type;
  NetworkManager::getInstance()->sendData(type);
}

void NetworkManager::sendData(PacketType type) {
  if (netHooks().loadingAdd) netHooks().loadingAdd();
  std::string body = requestBodyText(buildRequestJson(type));
  std::string url = appInfo.test_server ? testUrl(type, test_host) : productionUrl(type);
  requestUrlWithJSon(url, body, packetTag(type));
}

void NetworkManager::requestUrlWithJSon(const std::string& url, const std::string& body, const std::string& tag) {
  bz::HttpRequest* request = bz::HttpRequest::create();
  request->setMethod(bz::HttpRequest::Method::Post);
  request->setUrl(url);
  request->setBody(body);
  request->setTag(tag);
  // Game-server requests follow no redirect (the body would go wherever it points), and those that
  // change the account are never re-sent by the transport on its own.
  request->setFollowRedirects(false);
  request->setReplayable(packetIsReplayable(getPacketType(tag)));
  // The completion holds a reference, so the client outlives every request it sent.
  bz::RefPtr<NetworkManager> self(this);
  request->setCompletion(
      [self](bz::HttpClient* sender, bz::HttpResponse* response) { self->onHttpRequestCompleted(sender, response); });
  // The body may carry a receipt or a push token: only the tag and the address are logged.
  bz::log("net: %s -> %s", tag.c_str(), url.c_str());
  if (netHooks().send) netHooks().send(request);
}

void NetworkManager::onHttpRequestCompleted(bz::HttpClient*, bz::HttpResponse* response) {
  appInfo.loading_timer = 0;
  if (!response) return;
  std::string text = response->bodyText();
  PacketType type = getPacketType(response->request() ? response->request()->tag() : std::string());
  if (response->status() == 200) {
    callbackNetwork(type, text);
  } else {
    onError(type, response->status());
  }
}

PacketType NetworkManager::getPacketType(const std::string& tag) { return packetTypeForTag(tag); }

void NetworkManager::onError(PacketType type, long status) {
  bz::log("net: %s failed (status %ld)", packetTag(type), status);
  appInfo.set_game_busy = 0;
  appInfo.score_busy = 0;
  boundedTextCopy(appInfo.error_text, getText(TEXT_NETWORK_UNSTABLE));
  if (appInfo.scene_type == kSceneKindHub) {
    loadingRemove();
    if (netHooks().networkErrorPopupAdd) netHooks().networkErrorPopupAdd();
  } else if (appInfo.scene_type == kSceneKindTitle) {
    loadingRemove();
    appInfo.error_popup_pending = 1;
    if (netHooks().fbLogout) netHooks().fbLogout();
    if (netHooks().networkErrorPopupAdd) netHooks().networkErrorPopupAdd();
  }
  // The item shop and the game keep the overlay until their watchdog gives up.
}

bool loadingWatchdogUpdate(int sceneKind, float dt) {
  if (!appInfo.loading_shown) return false;
  if (dt > 0) appInfo.loading_timer += dt;
  if (appInfo.loading_timer <= kWatchdogSeconds) return false;
  if (sceneKind == kSceneKindHub) {
    if (!appInfo.login_done) return false;
    appInfo.overlay_on_layer = 1;
  }
  if (sceneKind == kSceneKindShop) appInfo.set_game_busy = 0;
  if (sceneKind == kSceneKindGame) appInfo.score_busy = 0;
  loadingRemove();
  appInfo.loading_timer = 0;
  showNetworkError();
  return true;
}

namespace net_internal {

void defaultSend(bz::HttpRequest* request) {
  bz::HttpClient& client = serverHttpClient();
  client.setCaFile(serverCaFile());
  client.setTimeoutForConnect(kTimeoutSeconds);
  client.setTimeoutForRead(kTimeoutSeconds);
  client.send(request);
}

}  // namespace net_internal

bz::HttpClient& serverHttpClient() {
  // Its own client, so a test CA for the game server never replaces the trust store that
  // other downloads (friends' pictures) use.
  static bz::HttpClient client;
  return client;
}
