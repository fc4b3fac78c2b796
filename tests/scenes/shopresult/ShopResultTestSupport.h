// A fresh shop-and-result scene on the headless engine for every test: the scene-test set-up with
// recording audio, six items in the catalogue, requests caught at the transport, the real message
// popups, and fake hub, play and title scenes to switch to.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/scenes/shopresult/ShopResultScene.h"
#include "tests/support/SceneTestSupport.h"

class Popup_Common;

class ShopResultTest : public SceneTestBase {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds and runs a new scene opening in `view`, until its first frame has run.
  ShopResultScene* start(int view);
  ShopResultScene* scene() const;
  // Seconds of frames.
  void wait(float seconds) { fixture.stepSeconds(seconds); }
  // The running scene's kind a second later (button pulses and fades are over).
  int runningKind();

  // Catalogue position t: (unlock level, price, on sale).
  void setItems(const std::vector<std::vector<int>>& items);
  // A tap on item position t / slot s, as the menu would deliver it.
  void tapItem(int t);
  void tapSlot(int s);

  // Common popups on the scene layer, oldest first.
  std::vector<Popup_Common*> commonPopups() const;
  // Requests handed to the transport, by tag.
  int sentCount(const std::string& tag) const;
  bool audioPlayed(int soundId) const;
  // Calls to the activity's method `name` with their last int argument (or -1).
  std::vector<int> javaCalls(const std::string& name) const;

  std::vector<std::string> sent;
  std::vector<int> inviteKinds;  // log-in and invite popups asked for
};
