// The drawing of the run being dragged: a select-back tile under every block of the run, connectors
// from each block toward the next, a glow on every cell of a long run, and the gentle pulse of the
// run and its tiles. Every picture is made once when the board is built and only shown, hidden,
// turned and scaled afterwards, so dragging does not allocate.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "src/play/rules/BlockManager.h"

namespace bz {
class Animation;
class Node;
class Sprite;
}  // namespace bz

class PlayPresentation;

class SelectLayer {
 public:
  // Connector directions per cell and kind.
  static constexpr int kDirections = 8;
  static constexpr int kKinds = 5;
  // Runs longer than this glow.
  static constexpr int kGlowRunLength = 4;
  static constexpr float kPulseHalfPeriod = 0.2f;

  // Builds the pictures under `board`: the select-back layer at z -2 and the select layer at -1.
  void build(bz::Node* board);

  // Hides everything, then shows the tiles, connectors and (runs over 4, effects level 2+) glows
  // of `run`, stopping at its first moving block.
  void drawSelectLayer(const bz::rules::BlockRun& run, int effectLevel);
  // Advances the pulse by dt and scales the run's pictures and the shown tiles by the first run
  // block's base scale times the factor.
  void selectBlockScaleProcess(float dt, const bz::rules::BlockRun& run, PlayPresentation& presentation);

  // The pulse factor at phase t (0 .. 0.4 s).
  static float pulseFactor(float t);

  float scalePulseTime = 0.f;

  // For tests: what is on show. A cell has one tile and one connector per direction, cut for
  // the kind of the run that shows them; any kind 1..5 finds them.
  bz::Sprite* tile(int cell, int kind) const;
  bz::Sprite* connector(int cell, int kind, int direction) const;
  bz::Sprite* glow(int cell) const;
  bz::Node* selectLayer() const { return selectLayer_; }
  bz::Node* selectBackLayer() const { return selectBackLayer_; }

 private:
  bz::Node* selectLayer_ = nullptr;      // owned by the board
  bz::Node* selectBackLayer_ = nullptr;  // owned by the board
  static bz::Rect tileRect(int kind);
  static bz::Rect connectorRect(int kind);

  std::vector<bz::RefPtr<bz::Sprite>> tiles_;       // by cell
  std::vector<bz::RefPtr<bz::Sprite>> connectors_;  // cell * 8 + dir
  std::vector<bz::RefPtr<bz::Sprite>> glows_;       // by cell
  std::vector<bz::Sprite*> shownTiles_;             // the tiles the pulse scales
  std::vector<bz::Sprite*> shown_;                  // everything the last run showed
  bz::RefPtr<bz::Animation> glowAnimation_;
  float tileBaseScale_ = 1.f;
};
