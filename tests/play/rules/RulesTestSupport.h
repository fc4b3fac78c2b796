// Shared pieces of the rules tests: a host that records every call (stamped with the fake clock),
// and a fixture with a seeded game on the 6 x 6 board and helpers to lay out boards and drag runs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "src/play/rules/ManualScheduler.h"
#include "src/play/rules/RulesBot.h"
#include "src/play/rules/RulesCore.h"

namespace bz::rules::test {

// What the rules told the host: one kind per RulesHost call.
enum class Event {
  Sound,
  Achievement,
  ScorePopup,
  MultiplierLevel,
  MultiplierLabel,
  BackCell,
  Exploded,
  BombSetOff,
  Blast,
  BombMade,
  Recycled,
  BombsRaised,
  Landed,
  Selected,
  Deselected,
  Refilled,
  NoMove,
};
// The kind's name, for failure messages.
const char* eventName(Event e);
std::ostream& operator<<(std::ostream& out, Event e);

struct Rec {
  Event what = Event::Sound;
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

  void playRulesSound(int id) override { add(Event::Sound, id); }
  void grantAchievement(int id) override { add(Event::Achievement, id); }
  void scorePopup(PopupKind kind, BoardPoint at, int score, int count) override {
    Rec r = make(Event::ScorePopup, static_cast<int>(kind), score, count);
    r.at = at;
    recs.push_back(r);
  }
  void multiplierLevelChanged(int m) override { add(Event::MultiplierLevel, m); }
  void multiplierLabelChanged(BlockObject& b, int n) override { add(Event::MultiplierLabel, b.cellIndex, n); }
  void backCellColour(int cell) override { add(Event::BackCell, cell); }
  void blockExploded(BlockObject& b) override { add(Event::Exploded, b.cellIndex); }
  void bombSetOff(BlockObject& b) override { add(Event::BombSetOff, b.cellIndex, b.specialType); }
  void blastEffect(int cell, int type, float delay, bool frozen) override {
    Rec r = make(Event::Blast, cell, type, frozen);
    r.delay = delay;
    recs.push_back(r);
  }
  void bombMade(BlockObject& b) override { add(Event::BombMade, b.cellIndex, b.specialType); }
  void blockRecycled(BlockObject& b) override { add(Event::Recycled, b.cellIndex); }
  void bombsRaised() override { add(Event::BombsRaised); }
  void blockLanded(BlockObject& b, bool first) override { add(Event::Landed, b.cellIndex, first); }
  void blockSelected(BlockObject& b) override { add(Event::Selected, b.cellIndex); }
  void blockDeselected(BlockObject& b) override { add(Event::Deselected, b.cellIndex); }
  void refilled(bool multiplier) override { add(Event::Refilled, multiplier); }
  void noMoveLeft() override { add(Event::NoMove); }
  bool acceptsTouchCell(int cell) override;
  bool tutorialAllowsRelease(int) override { return allowRelease; }

  // Records of one kind, optionally with a given first value.
  std::vector<Rec> all(Event what) const;
  int count(Event what) const { return static_cast<int>(all(what).size()); }
  int count(Event what, int a) const;
  void clear() { recs.clear(); }

 private:
  Rec make(Event what, int a = 0, int b = 0, int c = 0) const;
  void add(Event what, int a = 0, int b = 0, int c = 0) { recs.push_back(make(what, a, b, c)); }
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
