// A fresh protocol for every test: records and settings at their start-up values, hooks that
// record what the protocol asked of the popups, scenes and transport, the Java stand-in, and
// test layers that play the running scene's main layer under its tag.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "src/net/NetHooks.h"
#include "src/net/NetworkManager.h"
#include "src/net/ServerAddress.h"
#include "src/state/AppState.h"
#include "tests/engine/services/TempDir.h"

namespace net_test {

// Stands in for a scene's main layer: records every callback.
struct TestLayer : NetworkCallbackTarget {
  std::vector<std::pair<int, int>> network;  // (packet kind, state)
  int finalRank = 0, dayReward = 0, mailCount = 0, rankingResets = 0;
  void callfunc_network(int packetType, int state) override { network.emplace_back(packetType, state); }
  void setFinalRank() override { ++finalRank; }
  void drawDayReward() override { ++dayReward; }
  void drawMailCount() override { ++mailCount; }
  void rankingReset() override { ++rankingResets; }
};

struct SentRequest {
  std::string url, tag, body;
};

struct PopupCall {
  const void* layer;
  int kind, zOrder;
};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bz::Settings::shared().open(dir_.file("settings.txt"));
    appStateReset();
    bz::AutoreleasePool::current().drain();
    setServerBase("");
    setServerCaFile("");
    java_ = std::make_shared<bz::JavaStandIn>();
    bz::setJavaBackend(java_);
    // The HTTP worker logs its failures from its own thread.
    bz::setLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      logLines_.push_back(line);
    });
    installHooks();
  }

  void TearDown() override {
    serverHttpClient().shutdown();
    resetNetHooks();
    bz::setLogSink(nullptr);
    bz::setJavaBackend(nullptr);
    appStateReset();
    bz::AutoreleasePool::current().drain();
  }

  void installHooks() {
    resetNetHooks();
    NetHooks defaults = netHooks();
    NetHooks& h = netHooks();
    h.loadingAdd = [this, d = defaults.loadingAdd] {
      ++loadingAdds_;
      d();
    };
    h.loadingRemove = [this, d = defaults.loadingRemove] {
      ++loadingRemoves_;
      d();
    };
    h.networkErrorPopupAdd = [this] { ++errorPopups_; };
    h.commonPopupAdd = [this](bz::Node* layer, int kind, int z) { popups_.push_back({layer, kind, z}); };
    h.replaceSceneWithHub = [this] { ++hubReplacements_; };
    h.fbLogin = [this] { ++fbLogins_; };
    h.fbLogout = [this] { ++fbLogouts_; };
    h.callAlert = [this](int kind) { alerts_.push_back(kind); };
    h.sceneLayerByTag = [this](int tag) -> SceneLayer {
      auto it = layers_.find(tag);
      if (it == layers_.end()) return {};
      // The popup hook only passes the layer on; the test layer's address identifies it.
      return {reinterpret_cast<bz::Node*>(it->second.get()), it->second.get()};
    };
    h.send = [this, d = defaults.send](bz::HttpRequest* r) {
      sent_.push_back({r->url(), r->tag(), std::string(r->body().begin(), r->body().end())});
      if (forward_) d(r);
    };
  }

  // Makes `kind` the running scene, its main layer a fresh test layer under the kind's tag.
  TestLayer& runScene(int kind) {
    layers_.clear();
    appInfo.scene_type = kind;
    auto& layer = layers_[sceneTagForKind(kind)];
    layer = std::make_unique<TestLayer>();
    return *layer;
  }

  void answer(PacketType type, const std::string& body) { NetworkManager::getInstance()->callbackNetwork(type, body); }

  std::vector<std::string> sentTags() const {
    std::vector<std::string> tags;
    for (const SentRequest& r : sent_) tags.push_back(r.tag);
    return tags;
  }

  std::vector<bz::JavaStandIn::Call> javaCalls(const std::string& method) const { return java_->callsTo(method); }

  bz::test::TempDir dir_;
  std::shared_ptr<bz::JavaStandIn> java_;
  std::mutex logMutex_;
  std::vector<std::string> logLines_;
  std::map<int, std::unique_ptr<TestLayer>> layers_;
  std::vector<SentRequest> sent_;
  bool forward_ = false;  // hand requests on to the real transport
  int loadingAdds_ = 0, loadingRemoves_ = 0, errorPopups_ = 0, hubReplacements_ = 0, fbLogins_ = 0, fbLogouts_ = 0;
  std::vector<PopupCall> popups_;
  std::vector<int> alerts_;
};

}  // namespace net_test

#include <chrono>
#include <thread>

namespace net_test {

// Steps "frames" (drains the HTTP completions) until `done` holds or ten seconds pass.
template <typename Pred>
bool pumpUntil(Pred done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    bz::HttpClient::dispatchCompletions();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Frames until every request of the game-server client has completed (chained ones included).
inline bool pumpUntilIdle() {
  return pumpUntil([] { return serverHttpClient().pendingCount() == 0; });
}

}  // namespace net_test
