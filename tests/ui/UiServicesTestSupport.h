// A fresh game for the tests of the popups, the overlay, sound and achievements: the headless
// engine, private settings, records at their start-up values, the stand-in activity and a
// recording audio backend; ending the process is recorded instead of done.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/director/Director.h"
#include "engine/services/Audio.h"
#include "engine/services/JavaStandIn.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/app/core/AppExit.h"
#include "src/app/core/GraphicInfo.h"
#include "src/state/AppState.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/loading/Loading.h"
#include "src/ui/popup/PopupCommon.h"
#include "src/ui/popup/PopupRoot.h"
#include "tests/app/core/FakeScene.h"

class UiServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsPath_ = ::testing::TempDir() + "brimzo_ui_services_" + std::to_string(::getpid()) + ".txt";
    bz::Settings::removeFiles(settingsPath_);
    bz::Settings::shared().open(settingsPath_);
    appStateReset();
    srand48(7);
    activity = std::make_shared<bz::JavaStandIn>();
    bz::setJavaBackend(activity);
    audio = std::make_shared<bz::RecordingAudioBackend>();
    bz::Audio::shared().reset();
    bz::Audio::shared().setBackend(audio);
    audio->clearCalls();  // the volumes a new backend is handed
    setAppExitHook([this](int status) { exits.push_back(status); });
  }
  void TearDown() override {
    setPacketRequestHook(nullptr);
    setShopPopupOpener(POPUP_COMMON_NO_WOBBLET, nullptr);
    setShopPopupOpener(POPUP_COMMON_NO_COIN, nullptr);
    for (int kind = SCENE_KIND_FIRST; kind <= SCENE_KIND_LAST; ++kind) setSceneFactory(kind, nullptr);
    setAppExitHook(nullptr);
    bz::setJavaBackend(nullptr);
    bz::Audio::shared().reset();
    loadingAniRelease();
    appStateReset();
    bz::Settings::removeFiles(settingsPath_);
  }

  // Runs a fake scene of `kind` and returns its main layer.
  FakeSceneLayer* runScene(int kind) {
    fixture.run(makeFakeScene(kind));
    fixture.step();
    return fakeLayerOf(fixture.director().getRunningScene(), kind);
  }
  void tapSceneButton() { fixture.tap({FakeSceneLayer::kButtonX, FakeSceneLayer::kButtonY}); }

  // The centre of `node` on screen.
  static bz::Vec2 worldCentre(const bz::Node* node) {
    const bz::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
  }
  // The button with `tag` on the popup's page (nullptr when there is none).
  static bz::MenuItem* popupButtonWithTag(const PopupFrame* popup, int tag) {
    if (!popup || !popup->getContentLayer()) return nullptr;
    for (bz::Node* child : popup->getContentLayer()->getChildren()) {
      if (auto* menu = dynamic_cast<bz::Menu*>(child)) return dynamic_cast<bz::MenuItem*>(menu->getChildByTag(tag));
    }
    return nullptr;
  }
  static size_t popupButtonCount(const PopupFrame* popup) {
    if (!popup || !popup->getContentLayer()) return 0;
    for (bz::Node* child : popup->getContentLayer()->getChildren()) {
      if (auto* menu = dynamic_cast<bz::Menu*>(child)) return menu->getChildrenCount();
    }
    return 0;
  }
  // Taps the popup's button `tag` where it is on screen now.
  void tapPopupButton(const PopupFrame* popup, int tag) {
    bz::MenuItem* item = popupButtonWithTag(popup, tag);
    ASSERT_NE(item, nullptr) << "no button " << tag;
    fixture.tap(worldCentre(item));
  }

  std::vector<std::string> methodsCalled() const {
    std::vector<std::string> names;
    for (const auto& call : activity->calls()) names.push_back(call.name);
    return names;
  }
  // Audio calls that mention `text` ("button.ogg", "playMusic", ...).
  int audioCalls(const std::string& text) const {
    int n = 0;
    for (const std::string& call : audio->calls()) n += call.find(text) != std::string::npos;
    return n;
  }

  bz::HeadlessFixture fixture;
  std::shared_ptr<bz::JavaStandIn> activity;
  std::shared_ptr<bz::RecordingAudioBackend> audio;
  std::vector<int> exits;
  std::string settingsPath_;
};
