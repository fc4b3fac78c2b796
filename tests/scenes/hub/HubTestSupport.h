// A fresh ranking hub on the headless engine for every test: the scene-test set-up without audio,
// requests caught at the transport, and stand-in scenes for the other kinds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/scenes/hub/RankingScene.h"
#include "tests/support/SceneTestSupport.h"

namespace bz {
class Node;
class Sprite;
}  // namespace bz

class HubTest : public SceneTestBase {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The player's data has arrived (loadingComplete), logged in socially as "me".
  void online();
  // A weekly-ranking row and, unless `knownFriend` is false, the friend behind it.
  void addRanking(const char* id, int score, int remainLifeSendTime = -999, bool knownFriend = true);
  // Builds and runs a new hub; one frame has run.
  RankingScene* start();
  RankingScene* hub() const;
  // The data is back (online), the loading overlay and every popup gone: touches and buttons act.
  void unlock();
  // A screen point in the scroll view: `d` units below the content's top, at list x `x`.
  bz::Vec2 listTouch(float x, int d) const;
  // Presses a hub button and lets its animation finish.
  void press(int tag);
  std::vector<std::string> sentTags() const;
  int javaCalls(const std::string& method) const;
  template <typename T>
  std::vector<T*> popupsOf() const;

  std::vector<std::string> sent;
};

// The picture file a sprite shows ("" when its texture is none of `files`).
bool showsPicture(const bz::Node* node, const char* file);
// The text of the first label under `node` (depth first), "" when there is none.
std::string firstLabelText(const bz::Node* node);
// The first quad drawn by `node` or anything under it in the fixture's last frame; -1 when none.
int firstDrawIndexUnder(const bz::HeadlessFixture& fixture, const bz::Node* node);
// The digit a digit-strip sprite shows.
int shownDigit(const bz::Sprite* digit);

template <typename T>
std::vector<T*> HubTest::popupsOf() const {
  std::vector<T*> out;
  if (RankingScene* h = hub()) {
    for (bz::Node* child : h->getChildren()) {
      if (auto* p = dynamic_cast<T*>(child)) out.push_back(p);
    }
  }
  return out;
}
