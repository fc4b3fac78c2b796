// A board on the headless engine: settings and records at their start-up values, the 6 x 6 board
// geometry, a rules core and a BlockLayer mirroring it inside a running scene.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/play/presentation/BlockArt.h"
#include "src/play/presentation/BlockLayer.h"
#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesCore.h"
#include "src/state/AppState.h"

namespace presentation_test {

// Everything drawn in the last frame by `node` or anything under it.
inline std::vector<const bz::RecordedQuad*> quadsUnder(const bz::HeadlessFixture& engine, const bz::Node* node) {
  std::vector<const bz::RecordedQuad*> out;
  for (const bz::RecordedQuad& q : engine.drawList()) {
    for (auto* n = static_cast<const bz::Node*>(q.owner); n != nullptr; n = n->getParent()) {
      if (n == node) {
        out.push_back(&q);
        break;
      }
    }
  }
  return out;
}

// Visible when it and every ancestor up to `root` are.
inline bool shownUnder(const bz::Node* node, const bz::Node* root) {
  for (const bz::Node* n = node; n != nullptr; n = n->getParent()) {
    if (!n->isVisible()) return false;
    if (n == root) return true;
  }
  return true;
}

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    bz::FileUtils::shared().setWritablePath(::testing::TempDir() + "presentation_test_" + std::to_string(::getpid()) +
                                            "/");
    bz::Settings::shared().clear();
    appStateReset();
    srand48(11);
    bz::rules::setBoardGeometry(6, 6, 53, 0);
    scene = bz::Scene::create();
    gameLayer = bz::Layer::create();
    scene->addChild(gameLayer, 0, 100);
    engine.run(scene);
  }
  void TearDown() override {
    board = nullptr;
    core.reset();
    bz::Director::getInstance()->reset();
    bz::play::releaseBlockFaceAni();
    bz::Settings::shared().clear();
  }

  // A game of `config` on a layer of block set `blockSet` at the board's usual place.
  void startBoard(bz::rules::RulesConfig config = {}, int blockSet = 0) {
    board = bz::play::BlockLayer::create(blockSet);
    board->setPosition(1, 43);
    gameLayer->addChild(board.get(), 1);
    host = std::make_unique<bz::play::BlockLayerHost>(*board, nullptr);
    core = std::make_unique<bz::rules::RulesCore>(*host, scheduler);
    scheduler.setTarget(core.get());
    core->newGame(config);
    board->buildBoard(core->blocks);
  }

  // Frames with the rules' fall, delayed tasks and the mirror, in the scene's order.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      scheduler.advance(engine.dt());
      core->blockUpdate(engine.dt());
      board->syncFromRules(engine.dt());
      engine.step();
    }
  }
  void seconds(float s) { frames(static_cast<int>(s / engine.dt() + 0.5f)); }

  bz::rules::BlockObject& blockAt(int cell) {
    return *bz::rules::BlockManager::getBlockWithBlockNum(core->blocks, cell);
  }
  bz::play::BlockView* viewAt(int cell) { return board->viewFor(blockAt(cell)); }

  bz::HeadlessFixture engine;
  bz::Scene* scene = nullptr;
  bz::Layer* gameLayer = nullptr;
  bz::RefPtr<bz::play::BlockLayer> board;
  bz::rules::ManualScheduler scheduler;
  std::unique_ptr<bz::play::BlockLayerHost> host;
  std::unique_ptr<bz::rules::RulesCore> core;
};

}  // namespace presentation_test
