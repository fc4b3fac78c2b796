// What the scene draws into. The scene walks its nodes once per frame and hands over quads and
// scissor changes in drawing order; a backend draws them (GL ES 2) or keeps them (RecordingRenderer).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Quad.h"

namespace bz {

class Renderer {
 public:
  virtual ~Renderer() = default;

  // A new frame of `designSize` points is about to be drawn; `clear` fills it first.
  virtual void beginFrame(Size designSize, Color4F clear) = 0;
  virtual void drawQuad(const Quad& quad) = 0;
  // Clips what follows to `rect` (world points) intersected with the clip already in force, until
  // the matching popScissor. Pushes nest.
  virtual void pushScissor(const Rect& rect) = 0;
  // Ends the innermost scissor; a pop without a push is ignored.
  virtual void popScissor() = 0;
  virtual void endFrame() = 0;
  // The drawing surface was made anew (on a phone the GL context dies with it): everything the
  // backend made in the old one (shaders, buffers, uploaded textures) is made again, from the
  // pixels the textures keep. Nothing to do for a backend that holds no device objects.
  virtual void reloadDeviceObjects() {}
};

}  // namespace bz
