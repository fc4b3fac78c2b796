// Pictures shared by every block and effect of the board: the face animations, the effect
// textures, the run glow, the colour-bomb colours and the tables that cut the sheets.
//
// setBlockFaceAni() builds them once (start-up, or the first board); releaseBlockFaceAni() lets
// them go (tests, so that nothing outlives the Director). Each block keeps its own copies of the
// animations, so these lists are only read.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Animation.h"

namespace bz {
class Texture2D;
}

namespace bz::play {

// Faces a block of set 0 can show; the child tag is kFaceTagBase + face.
enum BLOCK_FACE_TYPE {
  BLOCK_FACE_NORMAL = 0,
  BLOCK_FACE_SELECTED = 1,
  BLOCK_FACE_HURRY = 2,
  BLOCK_FACE_RANDOM = 3,  // the idle blink
  BLOCK_FACE_END = 4,
};
constexpr int kFaceCount = 5;
constexpr int kFaceTagBase = 300;
constexpr int kMultipleLabelTag = 101;
constexpr int kKindCount = 5;

// Indexed by kind 1..5 (entry 0 unused).
extern RefPtr<Animation> selectedAnimateList[kKindCount + 1];
extern RefPtr<Animation> timeoverAnimateList[kKindCount + 1];
extern RefPtr<Animation> randomAnimateList[kKindCount + 1];
extern RefPtr<Texture2D> textureEft000;
extern RefPtr<Texture2D> textureEft001;
extern RefPtr<Texture2D> textureParticleBoom;
// The glow of long runs: five frames of "eft_000.png", 0.05 s each.
extern RefPtr<Animation> selectedboomEffect;

// The colours a colour bomb's back picture cycles through.
extern const Color3B specailColorList[5];

// Builds everything above; a second call does nothing.
void setBlockFaceAni();
void releaseBlockFaceAni();

// Cell i of a face sheet: 70 x 70 at (71 * (i mod 7), 71 * (i div 7)).
Rect getBlockRectForIndex(int index);
// The face sheet of a kind: "face_01.png" for 1..3, "face_02.png" for 4..5.
const char* faceSheetForKind(int kind);
// Face-sheet cell of a still face (normal, hurry, end) for kind 1..5; -1 for the animated faces.
int faceStillCell(int face, int kind);

// Block set 3+: the icon-sheet rectangles by kind (before doubling), entry 0 unused.
extern const Vec2 rectList[kKindCount + 1];

// The 92 x 92 cell i of "eft_001.png" used by the blast animations.
Rect blastRectForIndex(int index);

// A new frame animation from cells of `file`; `cells` ends at the first negative entry.
Animation* animationFromCells(const char* file, const int* cells, int count, float delay, Rect (*rectFor)(int));

}  // namespace bz::play
