// Shared pieces of the rules tests: a host that records every call (stamped with the fake clock),
// and a fixture with a seeded game on the 6 x 6 board and helpers to lay out boards and drag runs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesBot.h"
#include "src/play/rules/RulesCore.h"

namespace bz::rules::test {

struct Rec {
  std::string what;
  int a = 0;  // cell, id, level or score, by kind
  int b = 0;
  int c = 0;
  BoardPoint at;
  float delay = 0.f;  // blast effects: seconds until the effect starts
  double time = 0.0;
};

class RecordingHost : public RulesHost {
 public:
  const ManualScheduler* clock = nullptr;
  std::vector<Rec> recs;
  bool allowRelease = true;
  std::vector<int> activeCells;  // empty: every cell accepted

  void playRulesSound(int id) override { add("sound", id); }
  void grantAchievement(int id) override { add("achievement", id); }
  void scorePopup(PopupKind kind, BoardPoint at, int score, int count) override {
    Rec r = make("popup", static_cast<int>(kind), score, count);
    r.at = at;
    recs.push_back(r);
  }
  void multiplierLevelChanged(int m) override { add("level", m); }
  void multiplierLabelChanged(BlockObject& b, int n) override { add("label", b.cellIndex, n); }
  void backCellColour(int cell) override { add("backcell", cell); }
  void blockExploded(BlockObject& b) override { add("exploded", b.cellIndex); }
  void bombSetOff(BlockObject& b) override { add("bomb", b.cellIndex, b.specialType); }
  void blastEffect(int cell, int type, float delay, bool frozen) override {
    Rec r = make("blast", cell, type, frozen);
    r.delay = delay;
    recs.push_back(r);
  }
  void bombMade(BlockObject& b) override { add("bombMade", b.cellIndex, b.specialType); }
  void blockRecycled(BlockObject& b) override { add("recycled", b.cellIndex); }
  void bombsRaised() override { add("raised"); }
  void blockLanded(BlockObject& b, bool first) override { add("landed", b.cellIndex, first); }
  void blockSelected(BlockObject& b) override { add("selected", b.cellIndex); }
  void blockDeselected(BlockObject& b) override { add("deselected", b.cellIndex); }
  void refilled(bool multiplier) override { add("refilled", multiplier); }
  void noMoveLeft() override { add("nomove"); }
  bool acceptsTouchCell(int cell) override;
  bool tutorialAllowsRelease(int) override { return allowRelease; }

  // Records of one kind, optionally with a given first value.
  std::vector<Rec> all(const std::string& what) const;
  int count(const std::string& what) const { return static_cast<int>(all(what).size()); }
  int count(const std::string& what, int a) const;
  void clear() { recs.clear(); }

 private:
  Rec make(const char* what, int a = 0, int b = 0, int c = 0) const;
  void add(const char* what, int a = 0, int b = 0, int c = 0) {
    recs.push_back(make(what, a, b, c));
  }
};

class RulesTest : public ::testing::Test {
 protected:
  RulesTest();
  void SetUp() override;

  // A fresh game with `config` (srand48(seed) first).
  void newGame(const RulesConfig& config = {}, long seed = 7);
  // Lays out kinds given in table orientation (top row first); clears every block's flags.
  void setBoard(const std::vector<int>& table);
  // A board with no neighbouring pair of one kind (kinds by row and column parity).
  void setNoMoveBoard();
  BlockObject& at(int cell);
  void makeBomb(int cell, int s) { at(cell).setSpecial(s); }
  // Finger down on the first cell's centre and moves through the others' centres.
  void drag(std::initializer_list<int> cells);
  std::vector<int> runCells() const;
  // Steps frames until the turn has played out.
  int settle() { return bot.settle(); }
  // Every cell holds exactly one block.
  ::testing::AssertionResult boardIsWhole() const;

  RecordingHost host;
  ManualScheduler sched;
  RulesCore core{host, sched};
  RulesBot bot{core, sched};
};

}  // namespace bz::rules::test
