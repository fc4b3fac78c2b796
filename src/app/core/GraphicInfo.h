// Screen fitting: how the 320 x 480 design is scaled onto the device's frame.
//
// The director fills the frame with no borders (cropping what overflows); scenes scale their main
// layer by fitScale so the whole design stays visible, and full-screen backgrounds and dimming
// layers are stretched by fillScale so they still cover the cropped screen.
#pragma once

#include "engine/base/Geometry.h"

namespace bz {
class Node;
}

struct AppGraphicInfo {
  float fitScale;      // the smaller of design aspect / screen aspect and its inverse, plus 0.01
  bool screenIsWider;  // the frame's height / width is below the design's 480 / 320
  float fillScale;     // 1 / fitScale
  bz::Size winSize;    // the window in design points
  bz::Size frameSize;  // the device frame in pixels
};

// Filled at start-up. Until then it holds the figures of a 320 x 480 frame, so popups and overlays
// built in tests (or before start-up) lay out on the plain design.
extern AppGraphicInfo appGraphicInfo;

inline constexpr float DESIGN_WIDTH = 320;
inline constexpr float DESIGN_HEIGHT = 480;

// The fit of a `frameSize` pixel frame for a window of `winSize` design points. A frame with a
// side that is not a positive finite number fits like the design itself (its aspect).
AppGraphicInfo graphicInfoFit(bz::Size frameSize, bz::Size winSize);

// appGraphicInfo = graphicInfoFit(frameSize, winSize). From then on a change of the director's
// frame (a resized desktop window) refits the game with appGraphicInfoRefit.
void appGraphicInfoSet(bz::Size frameSize, bz::Size winSize);

// Fits the game to the director's current frame: appGraphicInfo (winSize kept), the main layer
// (the child under a scene tag) of the running scene and of any scene on its way in or out, and
// every background fillScaleStretch stretched that is still alive. Scenes read the fit only when
// they are built, so without this the scene on screen would keep the old frame's fit.
void appGraphicInfoRefit();

// Stretches a full-screen background by fillScale: along x when the screen is wider than the
// design, else along y (the other axis keeps its scale). The node is remembered (weakly) so that a
// refit can take the stretch back and apply the new one.
void fillScaleStretch(bz::Node* node);
