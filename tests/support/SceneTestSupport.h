// What every scene test puts in place around its scene: a settings file of its own per process,
// the records at their start-up values, a fixed lrand48 seed, a silent log (missing artwork logs a
// line per picture), the stand-in activity with a network, optionally recording audio, fresh
// protocol hooks, and stand-in scenes for the kinds the test does not build. The fixtures add
// their own hooks between these steps.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/services/Audio.h"
#include "engine/services/JavaStandIn.h"
#include "engine/testing/HeadlessFixture.h"

class SceneTestBase : public ::testing::Test {
 protected:
  enum class AudioUse { None, Recorded };

  // `name` tells this suite's settings file apart from other suites running at the same time.
  void setUpScenes(const std::string& name, long seed, AudioUse audioUse, std::initializer_list<int> standInKinds);
  // Clears every scene factory and empties the director.
  void endScenes();
  // Protocol hooks, activity, log, audio and records back to nothing; the settings file removed.
  void restoreProcess();

  bz::HeadlessFixture fixture;
  std::shared_ptr<bz::JavaStandIn> activity;
  std::shared_ptr<bz::RecordingAudioBackend> audio;  // none unless asked for
  std::string settingsPath;
};
