// The stand-in play screen while the game scene is not built in: the sky, the board frame, a
// random board of the five block bodies and the clock at 60. Nothing moves; it shows that the
// pictures, the window and the screenshots work.
#pragma once

#include "engine/scene/Layer.h"

namespace bz {
class Scene;
}

class BoardPreview : public bz::Layer {
 public:
  static constexpr int kCells = 36;
  // A new scene holding one preview layer (kinds from lrand48).
  static bz::Scene* scene();
  static BoardPreview* create();
  // Kind 1..5 of each cell, bottom row first, left to right.
  int kinds[kCells] = {};

 protected:
  bool init();
};
