/*
 * Passes the stored block type to the board geometry, then overwrites four persisted settings with
 * fixed values.
 */
#include "src/scenes/common/NormalGame.h"

#include "src/play/rules/BoardGeometry.h"
#include "src/state/PersistedKeys.h"

void prepareNormalGame() {
  bz::rules::setBoardGeometry(6, 6, 53.f, persistedInt("blocktype"));
  persistedSetInt("combotype", 0);
  persistedSetInt("gametype", 1);
  persistedSetInt("blockcnt", 5);
  persistedSetInt("blockWidthCnt", 6);
}
