// The two seams between the rules and the game scene: a scheduler ("run this task after d
// seconds") and the host, which hears everything the rules want shown, played or granted.
// The scene implements both with engine actions, pictures and sounds; tests record them.
#pragma once

#include <cstdint>

#include "src/play/rules/BoardGeometry.h"

namespace bz::rules {

class BlockObject;

// A delayed step of a turn. Plain data, so a scheduler can keep it without allocating.
enum class RulesTaskKind : uint8_t {
  SpecialBoom,    // set off the bomb in board slot `slot`
  BoomEffectEnd,  // refill after a chain
};

struct RulesTask {
  RulesTaskKind kind = RulesTaskKind::BoomEffectEnd;
  int16_t slot = -1;        // SpecialBoom: index of the bomb in the board list
  uint16_t generation = 0;  // SpecialBoom: the bomb's recycle count when it was queued
};

class RulesScheduler {
 public:
  virtual ~RulesScheduler() = default;
  // Hand `task` back to RulesCore::runTask after `delaySeconds` of game time. A delay of 0 runs in
  // a following frame, never inside the call that scheduled it. Tasks with equal due times run in
  // the order they were scheduled.
  virtual void schedule(float delaySeconds, const RulesTask& task) = 0;
};

// Sound ids the rules play: the game's sound table's (src/ui/base/Sound.h), which the rules may not
// include; src/play/parts/RulesSoundIds.cpp checks that the two agree.
namespace RulesSound {
constexpr int ExpMini = 6;
constexpr int ExpMedium = 7;
constexpr int ExpMax = 8;
constexpr int ExpSquare = 9;      // "exp_8.ogg"
constexpr int ExpCross = 10;      // "exp_cross.ogg"
constexpr int ExpSameColor = 11;  // "exp_samecolor.ogg"
constexpr int Multi = 12;
// Block note v (1..11, "block_01.ogg".."block_11.ogg").
constexpr int blockNote(int v) { return 12 + v; }
}  // namespace RulesSound

enum class PopupKind {
  Run,          // a run's score (addScore)
  Bomb,         // a bomb's score (addScoreSpecialBoom)
  ColourBonus,  // colour bomb meets colour bomb
};

// Everything the rules tell the scene. Every call has an empty default so a host overrides only
// what it draws. Points are board coordinates. Calls arrive in rule order, inside the rule call
// that caused them.
class RulesHost {
 public:
  virtual ~RulesHost() = default;

  // Play one of the RulesSound ids (a different name from the game's playSound, so the scene can
  // call that one unqualified).
  virtual void playRulesSound(int /*soundType*/) {}
  virtual void grantAchievement(int /*id*/) {}
  // A score was added: show (score, count) at `at`.
  virtual void scorePopup(PopupKind, BoardPoint /*at*/, int /*score*/, int /*count*/) {}
  // The multiplier level is now m; the xlabel shows m + 1.
  virtual void multiplierLevelChanged(int /*m*/) {}
  // A block's xn label appeared, changed (n > 0) or went away (n == 0).
  virtual void multiplierLabelChanged(BlockObject&, int /*n*/) {}
  // Colour the back cell behind `cell` (the scene applies its own conditions).
  virtual void backCellColour(int /*cell*/) {}
  // The block exploded (star burst at its picture).
  virtual void blockExploded(BlockObject&) {}
  // A bomb goes off: its own blast effect on its cell.
  virtual void bombSetOff(BlockObject&) {}
  // A blast effect (0 square, 1 cross, 2 colour) on a cell the bomb reached, to start after
  // `delaySeconds` (a cross blast sweeps outward along its row and column; the others start at
  // once). `frozen`: the tutorial's variant that stays on screen.
  virtual void blastEffect(int /*cell*/, int /*effectType*/, float /*delaySeconds*/, bool /*frozen*/) {}
  // The block became a bomb (refill or auto bomb).
  virtual void bombMade(BlockObject&) {}
  // The refill gave the block a new kind and a new cell above the board.
  virtual void blockRecycled(BlockObject&) {}
  // Raise every bomb to the front of the board's drawing order.
  virtual void bombsRaised() {}
  // The picture reached its cell; play the landing squash and call landingFinished at its end.
  virtual void blockLanded(BlockObject&, bool /*firstBombLanding*/) {}
  virtual void blockSelected(BlockObject&) {}
  virtual void blockDeselected(BlockObject&) {}
  // The run changed (redraw it and the bomb preview).
  virtual void runChanged() {}
  // A refill ran.
  virtual void refilled(bool /*multiplierPlaced*/) {}
  // Board without any neighbouring pair of one kind (it is left as it is).
  virtual void noMoveLeft() {}

  // Queries. Touches in tutorial mode: may a run start on this cell?
  virtual bool acceptsTouchCell(int /*cell*/) { return true; }
  // In tutorial mode, the release asks whether the run may explode.
  virtual bool tutorialAllowsRelease(int /*runLength*/) { return true; }
};

}  // namespace bz::rules
