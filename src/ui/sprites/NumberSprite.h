// A number drawn from a digit strip that can count from one value to another over one second.
//
// Digits are cells of the strip picture: digit d at (d * digitWidth, 0), the thousands separator
// at (10 * digitWidth + 9, 0), each digitWidth x digitHeight. Digits step by digitWidth - 2, and
// every group of three leaves room for a separator whether or not one is drawn. The node's origin
// is the alignment point: the left end, the centre or the right end of the number.
//
// The count advances with the frame time the scheduler hands to update(), never the wall clock.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class NumberSprite : public bz::Node {
 public:
  // Digit strips by style: 0 score digits, 1 combo digits, 2 plain digits, 3 small set digits.
  // Any other style draws the plain digits.
  enum Style { kScore = 0, kCombo = 1, kPlain = 2, kSmall = 3 };
  enum Align { kLeft = 0, kCentre = 1, kRight = 2 };

  // Shows `value` at once. An unknown alignment behaves as left.
  static NumberSprite* create(int value, int style, int align, bz::Color3B tint, bool withSeparators);

  // Replaces the digits with those of `value`. Negative values show their magnitude: the strips
  // carry no minus sign.
  void setNumber(int value);
  // Counts from `from` to `to` over one second of frame time, ending on exactly `to`.
  void startCountAni(int from, int to);
  bool isCounting() const { return counting_; }

  void update(float dt) override;

  // Total width of an n-digit number for digit cells `digitWidth` wide, separators counted.
  static int totalWidth(int digitCount, int digitWidth);

  std::string digitFile;
  int digitWidth = 0;
  int digitHeight = 0;
  int align = kLeft;
  bool withSeparators = false;
  bz::Color3B tint;
  int shownValue = 0;
  int fromValue = 0;
  int toValue = 0;
  float countTime = 0;

 protected:
  NumberSprite() = default;

 private:
  bool counting_ = false;
  std::vector<bz::RefPtr<bz::Sprite>> glyphs_;  // digits and separators, left to right
};
