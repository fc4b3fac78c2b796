// The headless backend: keeps the frame's draw list so tests can read what would be on screen.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace bz {

struct RecordedQuad : Quad {
  RecordedQuad() = default;
  RecordedQuad(const Quad& quad, const Rect* clip)
      : Quad(quad), scissored(clip != nullptr), scissor(clip ? *clip : Rect()) {}
  bool scissored = false;  // drawn while a scissor was in force
  Rect scissor;            // the effective clip (world points) when scissored
};

class RecordingRenderer : public Renderer {
 public:
  void beginFrame(Size designSize, Color4F clear) override;
  void drawQuad(const Quad& quad) override;
  void pushScissor(const Rect& rect) override;
  void popScissor() override;
  void endFrame() override;

  // The quads of the last frame begun, in drawing order.
  const std::vector<RecordedQuad>& quads() const { return quads_; }
  // Scissor depth now (0 outside any clip); a frame that ends above 0 is a push without a pop.
  int scissorDepth() const { return static_cast<int>(scissors_.size()); }
  int framesRecorded() const { return frames_; }
  Size designSize() const { return designSize_; }
  Color4F clearColor() const { return clear_; }

 private:
  std::vector<RecordedQuad> quads_;  // reused frame to frame, so a steady frame does not allocate
  std::vector<Rect> scissors_;
  Size designSize_;
  Color4F clear_;
  int frames_ = 0;
};

}  // namespace bz
