// A fresh state for every test: settings on a private file, records and lists at their start-up
// values, and the autorelease pool drained afterwards so list elements are really freed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/base/Ref.h"
#include "engine/services/Settings.h"
#include "src/state/AppState.h"

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsPath_ = ::testing::TempDir() + "brimzo_state_" + std::to_string(::getpid()) + ".txt";
    bz::Settings::removeFiles(settingsPath_);
    bz::Settings::shared().open(settingsPath_);
    appStateReset();
    bz::AutoreleasePool::current().drain();
  }
  void TearDown() override {
    appStateReset();
    bz::AutoreleasePool::current().drain();
    bz::Settings::removeFiles(settingsPath_);
  }
  // Reads the settings file back as a restart would.
  void restart() { bz::Settings::shared().open(settingsPath_); }

  std::string settingsPath_;
};
