// The game-server client: the gate every request passes, the transport, the completion dispatch,
// error handling and the answer handling that turns answers into player state and scene calls.
//
// Everything here runs on the main thread; the HTTP worker only moves bytes.
#pragma once

#include <string>

#include <json/json.h>

#include "engine/base/Ref.h"
#include "src/net/PacketType.h"

namespace bz {
class HttpClient;
class HttpResponse;
}  // namespace bz

// The only way the game starts a request. Dropped silently (nothing shown, nothing queued) when
// the server stopped all requests (version_state 6), while a setGame or score request is
// outstanding, or when `type` is not one of the 17 kinds. Otherwise records it as the last
// packet and sends it.
void packetRequest(PacketType type);

class NetworkManager : public bz::Ref {
 public:
  // The single client: created by the first request, kept for the life of the process.
  static NetworkManager* pNetworkManager;
  static NetworkManager* getInstance();

  // Shows the loading overlay, builds the body of `type` and hands it to requestUrlWithJSon with
  // the kind's tag and its production or test-host URL.
  void sendData(PacketType type);
  // One POST of `body` to `url`, tagged `tag`; the client is retained until it completes.
  void requestUrlWithJSon(const std::string& url, const std::string& body, const std::string& tag);
  // Completion of every request: status 200 goes to callbackNetwork, anything else to onError.
  void onHttpRequestCompleted(bz::HttpClient* sender, bz::HttpResponse* response);
  // The kind of `tag`, PacketType_unknown (18) when it is in no table entry.
  static PacketType getPacketType(const std::string& tag);

  // Handles one answer body of kind `type`. An empty body is a transport failure (onError).
  // Otherwise the overlay goes, the common blocks present apply in their fixed order and the
  // kind's own step runs. Malformed input never throws: a body that is not valid JSON, or whose
  // top level is not an object, applies no blocks; a block of the wrong shape, or with a member
  // of the wrong type, is ignored as a whole (logged) and the rest of the answer applies.
  void callbackNetwork(PacketType type, const std::string& body);
  // Transport failure: busy flags cleared, text 45 as the error, popup on the hub and the title
  // (the title also logs the social account out). The arguments do not change the behaviour.
  void onError(PacketType type, long status);

  // The common blocks handled by name. Each takes the block's value and does nothing when it is
  // absent (null) or malformed.
  void setUuid(const Json::Value& block);
  void setRank(const Json::Value& block);
  void setUser(const Json::Value& block, PacketType type);
  void setItem(const Json::Value& block);
  void setTime(const Json::Value& block);

  // The host a notice answer switched requests to ("" before any).
  const char* testHost() const { return test_host; }

 private:
  NetworkManager() = default;

  void noticeAnswer(const Json::Value& root, int state);
  void fbSocialAnswer(const Json::Value& root, int state);
  void guestLoginAnswer(const Json::Value& root);

  char test_host[64] = {};
};

// The per-frame watchdog every scene runs with its kind and the frame time: while the loading
// overlay is up its timer grows, and past 60 s the overlay goes and the network error popup
// (text 45) opens. The hub only fires once the login is done and sends that popup to its main
// layer; the item shop also frees a stuck setGame, the game a stuck score. Returns true when it
// fired.
bool loadingWatchdogUpdate(int sceneKind, float dt);

// The HTTP client that carries the game-server requests.
bz::HttpClient& serverHttpClient();
