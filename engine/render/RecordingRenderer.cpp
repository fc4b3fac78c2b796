/*
 * Keeps one frame's quads in memory, each with a copy of the clip in force when it was drawn.
 * beginFrame drops the previous frame and any scissors left open; endFrame does nothing, so the
 * list stays readable until the next beginFrame.
 */
#include "engine/render/RecordingRenderer.h"

#include <algorithm>

namespace bz {

void RecordingRenderer::beginFrame(Size designSize, Color4F clear) {
  quads_.clear();
  scissors_.clear();
  designSize_ = designSize;
  clear_ = clear;
  ++frames_;
}

void RecordingRenderer::drawQuad(const Quad& quad) {
  quads_.emplace_back(quad, scissors_.empty() ? nullptr : &scissors_.back());  // one copy, in place
}

void RecordingRenderer::pushScissor(const Rect& rect) {
  Rect clip = rect;
  if (!scissors_.empty()) {
    const Rect& outer = scissors_.back();
    float minX = std::max(outer.getMinX(), rect.getMinX());
    float minY = std::max(outer.getMinY(), rect.getMinY());
    float maxX = std::min(outer.getMaxX(), rect.getMaxX());
    float maxY = std::min(outer.getMaxY(), rect.getMaxY());
    // Outer x 0 to 100 with a pushed 80 to 150 gives 80 to 100, width 20. Rectangles that don't
    // meet get size 0, not a negative one.
    clip = Rect(minX, minY, std::max(0.f, maxX - minX), std::max(0.f, maxY - minY));
  }
  scissors_.push_back(clip);
}

void RecordingRenderer::popScissor() {
  if (!scissors_.empty()) scissors_.pop_back();
}

void RecordingRenderer::endFrame() {}

}  // namespace bz
