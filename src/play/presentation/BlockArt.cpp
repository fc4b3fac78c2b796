/*
 * Cuts the sheets into cells and keeps the resulting animations and textures in shared references.
 * For each face the path is the same: a row of cell numbers, its length from cellCount, then
 * animationFromCells with a function that turns a number into a rectangle. textureEft000 doubles
 * as the mark that everything is built, so setBlockFaceAni returns early while it is set and can
 * build again after releaseBlockFaceAni.
 */
#include "src/play/presentation/BlockArt.h"

#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "src/play/presentation/PlayAtlas.h"
#include "engine/scene/SpriteFrame.h"

namespace bz::play {

// These references keep the animations alive between boards. The build loop starts at kind 1, so
// entry 0 stays null.
RefPtr<Animation> selectedAnimateList[kKindCount + 1];
RefPtr<Animation> timeoverAnimateList[kKindCount + 1];
RefPtr<Animation> randomAnimateList[kKindCount + 1];
RefPtr<Texture2D> textureEft000;
RefPtr<Texture2D> textureEft001;
RefPtr<Texture2D> textureParticleBoom;
RefPtr<Animation> selectedboomEffect;

const Color3B specailColorList[5] = {
    {175, 255, 0}, {255, 0, 0}, {255, 251, 0}, {255, 0, 252}, {0, 228, 255},
};

const Vec2 rectList[kKindCount + 1] = {
    {0, 0}, {57, 172}, {340, 56}, {396, 58}, {453, 58}, {1, 117},
};

namespace {

constexpr float kFaceFrameDelay = 0.1f;

// Face animation cells by kind; -1 ends a list.
constexpr int kSelectedCells[kKindCount + 1][8] = {
    {-1},
    {17, 18, 19, 18, 19, 18, -1},
    {29, 30, 31, 30, -1},
    {7, 8, 9, 8, -1},
    {8, 9, 10, 9, -1},
    {22, 23, 24, 23, 24, 23, 22, -1},
};
// The row width, here 9, is also passed to cellCount in setBlockFaceAni. A longer row needs both
// changed, or its last cells are dropped.
constexpr int kHurryCells[kKindCount + 1][9] = {
    {-1},
    {14, 15, 16, 15, -1},
    {24, 25, 24, 26, 27, 28, 27, 26, -1},
    {4, 5, 6, 5, -1},
    {5, 6, 7, 6, -1},
    {17, 18, 19, 18, 17, 20, 21, 20, -1},
};
constexpr int kBlinkCells[kKindCount + 1][10] = {
    {-1},
    {11, 12, 13, 12, 11, -1},
    {21, 22, 23, 22, 21, -1},
    {1, 2, 3, 3, 2, 1, -1},
    {2, 3, 2, 1, -1},
    {13, 14, 13, 12, 12, 15, 16, 15, 12, -1},
};
// Still faces: normal, hurry, end (by kind 1..5).
constexpr int kNormalCells[kKindCount + 1] = {-1, 11, 21, 1, 1, 12};
constexpr int kHurryStillCells[kKindCount + 1] = {-1, 14, 24, 4, 5, 17};
constexpr int kEndCells[kKindCount + 1] = {-1, 17, 26, 4, 7, 17};

// Counts the cells before the end mark; `max` stops the scan at the row's width if there is none.
// The selected row of kind 1 gives 6, so one pass lasts 0.6 s.
int cellCount(const int* cells, int max) {
  int n = 0;
  while (n < max && cells[n] >= 0) ++n;
  return n;
}

}  // namespace

Rect getBlockRectForIndex(int index) {
  // Cells are 71 apart but 70 wide, leaving a one-point gap. Cell 17 is column 3, row 2, so it
  // starts at (213, 142).
  return Rect(71.f * static_cast<float>(index % 7), 71.f * static_cast<float>(index / 7), 70, 70);
}

Rect blastRectForIndex(int index) {
  // Five cells to a row, 93 apart: cell 13 is column 3, row 2, at (279, 186).
  return Rect(93.f * static_cast<float>(index % 5), 93.f * static_cast<float>(index / 5), 92, 92);
}

// A cell number means nothing without its sheet: kinds 3 and 4 both have 1 as their normal face,
// but on different sheets.
const char* faceSheetForKind(int kind) { return kind >= 4 ? "face_02.png" : "face_01.png"; }

int faceStillCell(int face, int kind) {
  // Keeps the table lookups in range; kind 0 is refused here too.
  if (kind < 1 || kind > kKindCount) return -1;
  switch (face) {
    case BLOCK_FACE_NORMAL:
      return kNormalCells[kind];
    case BLOCK_FACE_HURRY:
      return kHurryStillCells[kind];
    case BLOCK_FACE_END:
      return kEndCells[kind];
    default:
      return -1;
  }
}

Animation* animationFromCells(const char* file, const int* cells, int count, float delay, Rect (*rectFor)(int)) {
  Animation* animation = Animation::create();
  // Takes exactly `count` cells and does not look for the -1 itself, so a list with an end mark
  // must be measured by cellCount first.
  for (int i = 0; i < count; ++i) animation->addSpriteFrameWithFile(file, rectFor(cells[i]));
  animation->setDelayPerUnit(delay);
  return animation;
}

void setBlockFaceAni() {
  if (textureEft000) return;
  playAtlasLoad();
  for (int k = 1; k <= kKindCount; ++k) {
    const char* sheet = faceSheetForKind(k);
    selectedAnimateList[k] = animationFromCells(sheet, kSelectedCells[k], cellCount(kSelectedCells[k], 8),
                                                kFaceFrameDelay, getBlockRectForIndex);
    timeoverAnimateList[k] =
        animationFromCells(sheet, kHurryCells[k], cellCount(kHurryCells[k], 9), kFaceFrameDelay, getBlockRectForIndex);
    randomAnimateList[k] =
        animationFromCells(sheet, kBlinkCells[k], cellCount(kBlinkCells[k], 10), kFaceFrameDelay, getBlockRectForIndex);
  }
  // Sized for the farthest rectangle cut from each, so placeholders hold every cut.
  textureEft000 = TextureCache::shared().addImage("eft_000.png", Size(320, 512));
  textureEft001 = TextureCache::shared().addImage("eft_001.png", Size(512, 512));
  textureParticleBoom = TextureCache::shared().addImage("boom_01.png");
  Animation* glow = Animation::create();
  const Vec2 glowCells[5] = {{1, 181}, {111, 181}, {1, 291}, {111, 291}, {1, 401}};
  for (const Vec2& at : glowCells) {
    // The lowest glow frame ends at y = 401 + 109 = 510, inside the 512 requested for the sheet.
    // Five frames make a pass of 0.25 s.
    glow->addSpriteFrame(SpriteFrame::createWithTexture(textureEft000.get(), Rect(at.x, at.y, 109, 109)));
  }
  glow->setDelayPerUnit(0.05f);
  selectedboomEffect = glow;
}

void releaseBlockFaceAni() {
  for (int k = 0; k <= kKindCount; ++k) {
    selectedAnimateList[k] = nullptr;
    timeoverAnimateList[k] = nullptr;
    randomAnimateList[k] = nullptr;
  }
  // Clearing this also lets the next setBlockFaceAni build everything again, so it must go
  // together with the rest.
  textureEft000 = nullptr;
  textureEft001 = nullptr;
  textureParticleBoom = nullptr;
  selectedboomEffect = nullptr;
}

}  // namespace bz::play
