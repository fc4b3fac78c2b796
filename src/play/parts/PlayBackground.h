// The play screen's background layer: the normal and the last-dash skies, twenty stars, three
// clouds drifting right forever, and the board frame ("box.png") that tints red in hurry mode.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace bz {
class Sprite;
}

class PlayBackground : public bz::Layer {
 public:
  // The scene adds the layer at this z-order.
  static constexpr int kZOrder = -5;
  static constexpr float kCloudY = 370;
  static constexpr float kCloudSeconds = 20;  // one cloud width of drift

  // `screen` is the design screen (320 x 480, or 320 x 568 on tall screens). Draws the stars'
  // picture numbers and places from lrand48, so a seeded game always looks the same.
  static PlayBackground* create(bz::Size screen);

  // Puts the three clouds back at (-w, 370), (0, 370) and (w, 370).
  void cloudReset();
  // Last dash: the orange sky replaces the normal one.
  void showLastDashSky();
  // Hurry mode: the frame tints to red over 1 s and back to white over 0.5 s, forever.
  void frameHurryTintStart();
  // Stops the tint and makes the frame white again (entering last dash).
  void frameHurryTintStop();

  bz::Sprite* sky() const { return sky_; }
  bz::Sprite* orangeSky() const { return orangeSky_; }
  bz::Sprite* frame() const { return frame_; }
  bz::Sprite* cloud(int i) const { return clouds_[i]; }
  static constexpr int kStarCount = 20;
  bz::Sprite* star(int i) const { return stars_[i]; }

 private:
  PlayBackground() = default;
  void build(bz::Size screen);

  bz::Size screen_;
  // Children of this layer, which owns them.
  bz::Sprite* sky_ = nullptr;
  bz::Sprite* orangeSky_ = nullptr;
  bz::Sprite* frame_ = nullptr;
  bz::Sprite* clouds_[3] = {};
  bz::Sprite* stars_[kStarCount] = {};
};
