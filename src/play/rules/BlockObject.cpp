/*
 * Moves a block between resting, a one-frame pause, falling and landing, with the picture's height
 * kept apart from the cell it belongs to. setBoom arms a fall, blockUpdate brings the picture down
 * to the centre of cellIndex, and the landing state it then enters lasts until landingFinished,
 * selectBlock or a new setBoom ends it. The centre is looked up afresh on each update, so the cell
 * may change in mid-fall.
 */
#include "src/play/rules/BlockObject.h"

#include "src/play/rules/BlockManager.h"

namespace bz::rules {

BlockObject::BlockObject(int kind_, bool tutorial, int cell) : kind(kind_), cellIndex(cell), isTutorialBlock(tutorial) {
  pictureY = centreY();
}

void BlockObject::setBlockType(int newKind) {
  kind = newKind;
  holdFrame = false;
  isSpecial = false;
  isTriggered = false;
  isMultiple = false;
  multipleLabel = 0;
}

void BlockObject::setBlockTypeForTutorial(int newKind) {
  setBlockType(newKind);
  isTutorialBlock = true;
}

void BlockObject::setSpecial(int s) {
  if (s <= SPECIAL_CODE_NONE) return;
  isSpecial = true;
  specialType = specialTypeOfCode(s);
  hasLandedAsBomb = false;
}

void BlockObject::setBoom() {
  // A block shifted down several cells in one refill is armed once, so it pauses and falls as one
  // motion.
  if (holdFrame) return;
  holdFrame = true;
  fallTime = 0.f;
  fallStep = -1.f;
  isLanding = false;
}

void BlockObject::multipleBlockGen(int n) {
  isMultiple = true;
  multipleLabel = n;
}

bool BlockObject::selectBlock() {
  if (isSelected || holdFrame) return false;
  isLanding = false;
  fallStep = 0.f;
  pictureY = centreY();
  isSelected = true;
  return true;
}

FallResult BlockObject::blockUpdate(float dt) {
  if (holdFrame) {
    holdFrame = false;
    return FallResult::None;
  }
  if (isLanding) return FallResult::None;
  const float centre = centreY();
  FallResult result = FallResult::None;
  if (pictureY > centre) {
    pictureY -= fallStep;
    fallTime += dt;
    // The step is per frame: with dt 1/60 the picture first rises 1 point, then drops 0.67, then
    // 2.33.
    fallStep = fallTime * 100.f - 1.f;
    if (pictureY <= centre) {
      isLanding = true;
      fallStep = 0.f;
      result = FallResult::Landed;
    }
  }
  // An overshoot (or a picture left below its cell) rests on the cell centre; the landing squash
  // is drawn around that point.
  if (pictureY < centre) {
    pictureY = centre;
    fallStep = 0.f;
  }
  // A fall armed with the picture already at the centre would otherwise keep isMove true.
  if (fallStep != 0.f && pictureY == centre) fallStep = 0.f;
  return result;
}

void BlockObject::landingFinished() {
  isLanding = false;
  pictureY = centreY();
}

float BlockObject::centreY() const { return BlockManager::getBlockPos(cellIndex).y; }

BoardPoint BlockObject::picturePoint() const { return {BlockManager::getBlockPos(cellIndex).x, pictureY}; }

}  // namespace bz::rules
