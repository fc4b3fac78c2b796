// The tutorial on the headless engine without the game scene: a small stand-in scene that keeps
// a game state and the clock, routes touches the way the scene does (tutorial verdict first, then
// the rules) and records what the tutorial asks of it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "src/play/rules/BlockManager.h"
#include "src/play/tutorial/TutorialController.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Text.h"
#include "tests/play/presentation/PresentationTestSupport.h"

namespace tutorial_test {

constexpr int kPlay = 2;
constexpr int kTutorialState = 7;

class StandInScene : public bz::tutorial::TutorialHost, public bz::rules::RulesHost {
 public:
  bz::tutorial::TutorialController* tutorial = nullptr;
  bz::rules::RulesHost* drawing = nullptr;  // the board's pictures
  int state = 0;
  float clock = 0;
  bool scoreDrawing = true;
  bool hudHidden = false;
  int frees = 0;
  int music = 0;
  std::vector<bool> leaves;  // leadIn flag of every tutorialLeave
  std::map<int, bz::Color3B> backColours;

  // TutorialHost
  void tutorialPlayMusic() override { ++music; }
  void tutorialSetClock(float s) override { clock = s; }
  void tutorialHideHud() override { hudHidden = true; }
  void tutorialScoreDrawing(bool on) override { scoreDrawing = on; }
  void tutorialFree() override {
    ++frees;
    scoreDrawing = true;
    hudHidden = false;
  }
  void tutorialBackCellColour(int cell, bz::Color3B c) override { backColours[cell] = c; }
  void tutorialLeave(bool leadIn) override {
    leaves.push_back(leadIn);
    if (leadIn) clock = 60;
    state = kPlay;
  }

  // RulesHost: pictures go to the board, tutorial questions to the tutorial.
  void blockExploded(bz::rules::BlockObject& b) override { drawing->blockExploded(b); }
  void bombSetOff(bz::rules::BlockObject& b) override { drawing->bombSetOff(b); }
  void blastEffect(int c, int t, float d, bool f) override {
    blasts.push_back({c, t, f});
    drawing->blastEffect(c, t, d, f);
  }
  void bombMade(bz::rules::BlockObject& b) override { drawing->bombMade(b); }
  void blockRecycled(bz::rules::BlockObject& b) override { drawing->blockRecycled(b); }
  void bombsRaised() override { drawing->bombsRaised(); }
  void blockLanded(bz::rules::BlockObject& b, bool first) override { drawing->blockLanded(b, first); }
  void blockSelected(bz::rules::BlockObject& b) override { drawing->blockSelected(b); }
  void blockDeselected(bz::rules::BlockObject& b) override { drawing->blockDeselected(b); }
  void multiplierLabelChanged(bz::rules::BlockObject& b, int n) override { drawing->multiplierLabelChanged(b, n); }
  bool acceptsTouchCell(int cell) override { return tutorial->acceptsCell(cell); }
  bool tutorialAllowsRelease(int n) override { return tutorial->tutorialTouchEnded(n); }

  struct Blast {
    int cell, type;
    bool frozen;
  };
  std::vector<Blast> blasts;
};

class TutorialFixture : public presentation_test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    bz::Settings::shared().setIntegerForKey("language", LANGUAGE_ENGLISH + 1);
    hud = bz::Layer::create();
    background = bz::Layer::create();
    gameLayer->addChild(background, -5);
    gameLayer->addChild(hud, 5);
  }
  void TearDown() override {
    tutorial.reset();
    BoardFixture::TearDown();
  }

  // A game for "playcnt" `playCount` with the stand-in scene in front of the rules.
  void startGame(int playCount) {
    bz::rules::RulesConfig config;
    config.tutorialMode = playCount < 5;
    config.playCount = playCount;
    board = bz::play::BlockLayer::create(0);
    board->setPosition(1, 43);
    gameLayer->addChild(board.get(), 1);
    host = std::make_unique<bz::play::BlockLayerHost>(*board, nullptr);
    scene.drawing = host.get();
    core = std::make_unique<bz::rules::RulesCore>(scene, scheduler);
    scheduler.setTarget(core.get());
    core->newGame(config);
    board->buildBoard(core->blocks);
    tutorial = std::make_unique<bz::tutorial::TutorialController>(scene, *core);
    tutorial->attach(background, hud, board.get());
    scene.tutorial = tutorial.get();
    scene.state = tutorial->beginGame(playCount) ? kTutorialState : 1;
    if (scene.state == kTutorialState) tutorial->setTutorialUi();
  }

  // The scene's frame: the tutorial's part in tutorial state, then the fall and the pictures.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      scheduler.advance(engine.dt());
      if (scene.state == kTutorialState) tutorial->update(engine.dt());
      core->blockUpdate(engine.dt());
      board->syncFromRules(engine.dt());
      engine.step();
    }
  }
  void seconds(float s) { frames(static_cast<int>(s / engine.dt() + 0.5f)); }

  // Finger down on a cell the way the scene handles it: false when not followed.
  bool fingerDown(int cell) {
    const bz::tutorial::TouchVerdict v = tutorial->touchBegan(scene.state == kTutorialState, core->blockIsAllStop());
    if (v != bz::tutorial::TouchVerdict::Accept) return false;
    return core->touchBegan(bz::rules::BlockManager::getBlockPos(cell));
  }
  // Drags through the cells and releases; returns whether the run exploded (false also when the
  // first touch was not followed).
  bool drag(const std::vector<int>& cells) {
    if (!fingerDown(cells[0])) return false;
    for (size_t i = 1; i < cells.size(); ++i) core->touchMoved(bz::rules::BlockManager::getBlockPos(cells[i]));
    return core->touchEnded();
  }
  // Cells of table positions (top row first).
  static std::vector<int> cellsOf(const std::vector<int>& tablePositions) {
    std::vector<int> out;
    for (int j : tablePositions) out.push_back(bz::rules::convertBuffer(j));
    return out;
  }
  std::vector<int> kinds() const {
    std::vector<int> out(36, 0);
    for (const auto& b : core->blocks) out[b.cellIndex] = b.kind;
    return out;
  }
  int bombCell() const {
    for (const auto& b : core->blocks) {
      if (b.isSpecial) return b.cellIndex;
    }
    return -1;
  }

  StandInScene scene;
  bz::Layer* hud = nullptr;
  bz::Layer* background = nullptr;
  std::unique_ptr<bz::tutorial::TutorialController> tutorial;
};

}  // namespace tutorial_test
