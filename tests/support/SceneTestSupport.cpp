/*
 * Builds and dismantles the process-wide state that scene tests share: settings, records, log
 * sink, Java backend, audio, net hooks and scene factories. setUpScenes() comes first; endScenes()
 * and restoreProcess() undo its work afterwards.
 */
#include "tests/support/SceneTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/services/Settings.h"
#include "src/app/core/SceneSwitch.h"
#include "src/net/NetHooks.h"
#include "src/state/AppState.h"
#include "src/state/SceneKinds.h"
#include "tests/app/core/FakeScene.h"

void SceneTestBase::setUpScenes(const std::string& name, long seed, AudioUse audioUse,
                                std::initializer_list<int> standInKinds) {
  settingsPath = ::testing::TempDir() + "brimzo_" + name + "_" + std::to_string(::getpid()) + ".txt";
  bz::Settings::removeFiles(settingsPath);
  bz::Settings::shared().open(settingsPath);
  appStateReset();
  srand48(seed);
  bz::setLogSink([](const std::string&) {});
  activity = std::make_shared<bz::JavaStandIn>();
  activity->setIntAnswer("getNetworkState", 1);
  bz::setJavaBackend(activity);
  if (audioUse == AudioUse::Recorded) {
    audio = std::make_shared<bz::RecordingAudioBackend>();
    bz::Audio::shared().reset();
    bz::Audio::shared().setBackend(audio);
  }
  resetNetHooks();
  for (int kind : standInKinds) {
    // `kind` is captured by value because the factory outlives this loop.
    setSceneFactory(kind, [kind] { return makeFakeScene(kind); });
  }
}

void SceneTestBase::endScenes() {
  for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
  bz::Director::getInstance()->reset();
}

void SceneTestBase::restoreProcess() {
  resetNetHooks();
  bz::setJavaBackend(nullptr);
  bz::setLogSink(nullptr);
  // `audio` is set only for AudioUse::Recorded, so other suites leave the shared audio alone.
  if (audio) bz::Audio::shared().reset();
  appStateReset();
  bz::Settings::removeFiles(settingsPath);
}
