// One block's rule state: kind, cell, run/explosion/bomb/multiplier flags and the falling motion of
// its picture. The picture's position is a plain number here; the scene draws what this decides.
#pragma once

#include <cstdint>

#include "src/play/rules/BoardGeometry.h"

namespace bz::rules {

// Block kinds in play are 1..5; -1 stands for "no kind yet" where a run's kind is not known.
constexpr int kNoKind = -1;

// Bomb types, as a bomb block holds them (specialType).
enum SPECIAL_BLOCK_TYPE { SPECIAL_SQUARE = 0, SPECIAL_CROSS = 1, SPECIAL_COLOR = 2 };

// Bomb codes: what the operations that make a bomb (setSpecial) take, one-based so that 0 makes
// none. A code above SPECIAL_CODE_COLOR makes a colour bomb too (a run's length minus 4).
enum SPECIAL_BLOCK_CODE {
  SPECIAL_CODE_NONE = 0,
  SPECIAL_CODE_SQUARE = 1,
  SPECIAL_CODE_CROSS = 2,
  SPECIAL_CODE_COLOR = 3,
};

// The code that makes a bomb of `type`, and the type a code (1 or more) makes.
constexpr int specialCodeOf(int type) { return type + 1; }
constexpr int specialTypeOfCode(int code) { return code >= SPECIAL_CODE_COLOR ? SPECIAL_COLOR : code - 1; }
// The code a run of n blocks earns: 5 square, 6 cross, 7 and more colour (below 5 none or less).
constexpr int bombCodeForRun(int n) { return n - 4; }

static_assert(specialCodeOf(SPECIAL_SQUARE) == SPECIAL_CODE_SQUARE &&
                  specialCodeOf(SPECIAL_CROSS) == SPECIAL_CODE_CROSS &&
                  specialCodeOf(SPECIAL_COLOR) == SPECIAL_CODE_COLOR &&
                  specialTypeOfCode(SPECIAL_CODE_SQUARE) == SPECIAL_SQUARE &&
                  specialTypeOfCode(SPECIAL_CODE_CROSS) == SPECIAL_CROSS &&
                  specialTypeOfCode(SPECIAL_CODE_COLOR) == SPECIAL_COLOR,
              "a bomb code is its type plus one, both ways");
static_assert(bombCodeForRun(5) == SPECIAL_CODE_SQUARE && bombCodeForRun(6) == SPECIAL_CODE_CROSS &&
                  bombCodeForRun(7) == SPECIAL_CODE_COLOR,
              "runs of 5, 6, 7 earn the square, cross and colour bomb");

// What one frame of motion did to a block.
enum class FallResult { None, Landed };

class BlockObject {
 public:
  // A block of `kind` at `cell`, picture at the cell centre, all flags clear.
  BlockObject(int kind, bool tutorial, int cell);

  int kind = 1;
  int cellIndex = 0;         // the cell the block belongs to now; changes when blocks fall
  bool isSelected = false;   // part of the run being dragged
  bool isBoomed = false;     // exploded this turn; waits for the refill to recycle it
  bool isSpecial = false;    // a bomb
  int specialType = 0;       // SPECIAL_BLOCK_TYPE when isSpecial
  bool isTriggered = false;  // counted as destroyed or (bomb) set off/queued this turn
  bool isMultiple = false;   // carries a multiplier label
  int multipleLabel = 0;     // the n of the xn label while isMultiple
  bool isTutorialBlock = false;
  bool isLastChain = false;      // set off by the end-of-game bomb sequence as a first bomb
  float pictureY = 0.f;          // picture's y in board coordinates (x is always the cell centre's)
  float fallStep = 0.f;          // points the picture moves down next frame; non-zero = moving
  float fallTime = 0.f;          // seconds since the current fall began
  bool holdFrame = false;        // the next frame only clears this flag
  bool isLanding = false;        // the landing squash is playing; the block is not updated
  bool hasLandedAsBomb = false;  // a bomb's first landing has happened
  uint16_t recycleCount = 0;     // how often the refill has recycled the block

  // New kind: clears holdFrame, isSpecial, isTriggered and isMultiple.
  void setBlockType(int newKind);
  // Same, and marks the block as made for a scripted tutorial board.
  void setBlockTypeForTutorial(int newKind);
  // Makes a bomb from a bomb code: <= 0 nothing, 1 square, 2 cross, >= 3 colour.
  void setSpecial(int s);
  // Starts a fall (once per hold frame): the next frame is a pause, then the picture drops.
  void setBoom();
  // Makes the block a multiplier block showing xn.
  void multipleBlockGen(int n);

  bool isMove() const { return fallStep != 0.f; }
  // Moving, landing, or the picture not yet at the cell centre.
  bool isMoveAndAni() const { return isMove() || isLanding || pictureY != centreY(); }

  // Selects the block unless it is selected already or holds its fall pause; stops any landing
  // and puts the picture at the cell centre. Returns whether it changed.
  bool selectBlock();
  void deSelectBlock() { isSelected = false; }

  // One frame of the fall. Returns Landed on the frame the picture reaches its cell.
  FallResult blockUpdate(float dt);
  // The landing squash has finished: the picture rests at the cell centre.
  void landingFinished();

  float centreY() const;
  BoardPoint picturePoint() const;
};

}  // namespace bz::rules
