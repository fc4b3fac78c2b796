// The busiest moment of a game, set up on a running game scene: a colour bomb about to go off over
// a full board of one kind while a column still falls in. The frame after it carries the blast, the
// pop-up and the fall; both play-scene benchmarks measure it.
#pragma once

#include "src/play/rules/BoardGeometry.h"
#include "src/play/rules/RulesCore.h"
#include "src/play/scene/GameScene.h"

namespace bench {

inline void armBusiestBoard(GameScene& game) {
  // Dropping the scene's actions also drops a refill still due from the previous bomb; the
  // rules' pending-refill flag is cleared again when the new bomb goes off.
  game.stopAllActions();
  auto& core = game.rules();
  bz::rules::BlockObject* bomb = nullptr;
  for (bz::rules::BlockObject& b : core.blocks) {
    b.setBlockType(1);
    b.isBoomed = b.isSelected = b.isLanding = false;
    b.fallStep = 0.f;
    b.pictureY = b.centreY();
    if (bz::rules::cellColumn(b.cellIndex) == 0) {
      b.pictureY += 120.f;  // a column still falling in
      b.fallStep = 1.f;
    }
    if (b.cellIndex == 35) bomb = &b;
  }
  bomb->setSpecial(bz::rules::SPECIAL_CODE_COLOR);
  bz::rules::RulesTask task;
  task.kind = bz::rules::RulesTaskKind::SpecialBoom;
  task.slot = static_cast<int16_t>(core.slotOf(*bomb));
  task.generation = bomb->recycleCount;
  game.scheduler().schedule(0.f, task);
}

}  // namespace bench
