// A fresh play screen for the tests of the parts around the board: the headless engine at fixed
// dt, private settings, records at their start-up values, a seeded lrand48, a recording audio
// backend, and a running scene with one layer to hang the parts on.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/play/rules/BoardGeometry.h"
#include "src/state/AppState.h"

class PlayPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsPath_ = ::testing::TempDir() + "brimzo_play_parts_" + std::to_string(::getpid()) + ".txt";
    bz::Settings::removeFiles(settingsPath_);
    bz::Settings::shared().open(settingsPath_);
    appStateReset();
    srand48(11);
    bz::rules::setBoardGeometry(6, 6, 46.f, 0);
    audio = std::make_shared<bz::RecordingAudioBackend>();
    bz::Audio::shared().reset();
    bz::Audio::shared().setBackend(audio);
    audio->clearCalls();
    fixture = std::make_unique<bz::HeadlessFixture>();
    scene = bz::Scene::create();
    layer = bz::Layer::create();
    scene->addChild(layer, 0, 100);
    fixture->run(scene);
  }
  void TearDown() override {
    fixture.reset();
    bz::Audio::shared().reset();
    appStateReset();
    bz::Settings::shared().clear();
    bz::Settings::removeFiles(settingsPath_);
  }

  // Frames of 1/60 s.
  void frames(int n) { fixture->step(n); }
  void seconds(float s) { fixture->stepSeconds(s); }

  // How often the effect `file` was played.
  int effectsPlayed(const std::string& file) const {
    return static_cast<int>(std::count_if(audio->calls().begin(), audio->calls().end(), [&](const std::string& c) {
      return c.rfind("playEffect ", 0) == 0 && c.find(" " + file + " ") != std::string::npos;
    }));
  }

  std::unique_ptr<bz::HeadlessFixture> fixture;
  std::shared_ptr<bz::RecordingAudioBackend> audio;
  bz::Scene* scene = nullptr;  // owned by the director
  bz::Layer* layer = nullptr;  // the game scene's stand-in
  std::string settingsPath_;
};
