// A fresh state for the bridge tests: private settings, records at their start-up values, and the
// in-process stand-in activity recording every call. No frame loop runs here, so the fixture
// drains the autorelease pool itself, as a frame would, and checks that nothing the test made
// (list entries, nodes) outlives it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "src/state/AppState.h"

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsPath_ = ::testing::TempDir() + "brimzo_bridge_" + std::to_string(::getpid()) + ".txt";
    bz::Settings::removeFiles(settingsPath_);
    bz::Settings::shared().open(settingsPath_);
    appStateReset();
    bz::AutoreleasePool::current().drain();
    liveAtStart_ = bz::Ref::liveCount();
    activity = std::make_shared<bz::JavaStandIn>();
    bz::setJavaBackend(activity);
  }
  void TearDown() override {
    bz::setJavaBackend(nullptr);
    appStateReset();
    bz::AutoreleasePool::current().drain();
    if (checkSurvivors_) {
      EXPECT_EQ(bz::Ref::liveCount(), liveAtStart_) << "engine objects outlived the test";
    }
    bz::Settings::removeFiles(settingsPath_);
  }

  // The names of the methods called, in order.
  std::vector<std::string> methodsCalled() const {
    std::vector<std::string> names;
    for (const auto& call : activity->calls()) names.push_back(call.name);
    return names;
  }
  // The text argument `index` of the only call to `method` ("" when absent).
  std::string textArg(const std::string& method, size_t index) const {
    auto calls = activity->callsTo(method);
    if (calls.size() != 1 || index >= calls[0].args.size()) return "";
    const auto* text = std::get_if<std::string>(&calls[0].args[index]);
    return text ? *text : "";
  }

  std::shared_ptr<bz::JavaStandIn> activity;
  std::string settingsPath_;
  long liveAtStart_ = 0;
  // Off where a headless engine member still holds its scene at TearDown (it frees it after).
  bool checkSurvivors_ = true;
};
