// The score pop-up of a run or a bomb: the score rising from the run's end, and for runs of five
// or more a badge with the run's length sliding in and out beside it. Lives on the heads-up
// layer and removes itself.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace bz::play {

class ScoreSprite : public Node {
 public:
  static constexpr float kPlainLifetime = 0.8f;
  static constexpr float kBadgeLifetime = 1.2f;
  static constexpr int kBadgeCount = 5;  // runs from this length on show the badge
  // On the heads-up layer: over the time-over layer (added earlier at the same z), so the score of
  // a run cut off by time over stays readable.
  static constexpr int kZOrder = 1;

  // `point` in the coordinates of the layer it is added to.
  static ScoreSprite* create(Vec2 point, int score, int count);
  // One pop-up of 123456789 x 36 and the two effect textures, drawn behind everything (z -10) on
  // `hudLayer`, so that their pictures are loaded before the first run.
  static void warmUp(Node* hudLayer);

  Sprite* number() const { return number_; }
  Sprite* badge() const { return badge_; }  // nullptr for plain pop-ups

 private:
  ScoreSprite() = default;
  Sprite* number_ = nullptr;  // children, owned by the node
  Sprite* badge_ = nullptr;
};

}  // namespace bz::play
