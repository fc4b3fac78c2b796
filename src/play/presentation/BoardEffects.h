// Short-lived decorations of the board: the star burst of an exploded block, the blast on every
// cell a bomb reaches, and the two rails that sweep up the column of a bomb that has just landed.
// Each removes itself after its fixed time (the frozen blast of the tutorial excepted).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace bz::play {

// The five effect pictures of one cell, made once with the board and shared by every blast that
// lands there: 0/1 the bomb's own blast (outer, inner), 2/3/4 the square, cross and colour blast.
// A blast hides a slot only while it is the slot's latest user, so overlapping blasts on one cell
// do not cut each other off.
class CellEffects : public Ref {
 public:
  static constexpr int kSlots = 5;
  static CellEffects* create(Node* effectLayer, Vec2 centre);
  Sprite* slot(int i) const { return slots_[i].get(); }
  unsigned claim(int i) { return ++owner_[i]; }
  bool owns(int i, unsigned token) const { return owner_[i] == token; }
  // Hides and stops every slot (the end of a tutorial's frozen blasts).
  void hideAll();

 private:
  CellEffects() = default;
  RefPtr<Sprite> slots_[kSlots];
  unsigned owner_[kSlots] = {};
};

// Star burst for an exploded block; the caller adds it only while "particle" is 0.
struct StarParticle {
  static ParticleConfig config(int kind, int blockSet);
  // At `point` (effect-layer coordinates); removes itself after 0.5 s.
  static ParticleSystem* create(Vec2 point, int kind, int blockSet);
  static constexpr float kLifetime = 0.5f;
};

// The blast on one cell, run on its own frame timer. `delay` holds it back (a cross blast sweeps
// outward); `animation` is the type's normal or frozen blast (unused on the bomb's own cell).
class BlockSpecialBoomEffect : public Node {
 public:
  static constexpr float kDuration = 0.35f;
  static BlockSpecialBoomEffect* create(CellEffects* cell, bool isBomb, int bombType, bool frozen, Animation* animation,
                                        float delay);
  void update(float dt) override;
  bool isFrozen() const { return frozen_; }
  bool hasStarted() const { return started_; }

 private:
  BlockSpecialBoomEffect() = default;
  void begin();
  void finish();

  RefPtr<CellEffects> cell_;
  RefPtr<Animation> animation_;
  bool isBomb_ = false;
  bool frozen_ = false;
  bool started_ = false;
  int type_ = 0;
  float delay_ = 0;
  float elapsed_ = 0;
  unsigned tokens_[2] = {};
};

// Two light rails with sparks rising through a bomb's column as it lands.
class SpecialBoomGenEffect : public Node {
 public:
  static constexpr float kLifetime = 1.0f;
  // For the bomb at `cell`; add it to the board node at z-order 10.
  static SpecialBoomGenEffect* create(int cell);

 private:
  SpecialBoomGenEffect() = default;
};

}  // namespace bz::play
