/*
 * Draws the children between a pushed and a popped scissor rectangle; an invisible layer returns
 * before the push, so the renderer's scissor stack is left as it was found.
 */
#include "src/ui/sprites/ClippingLayer.h"

#include "engine/render/Renderer.h"

ClippingLayer* ClippingLayer::create(const bz::Rect& rect) { return bz::makeAutoreleased<ClippingLayer>(rect); }

ClippingLayer::ClippingLayer(const bz::Rect& rect) : clipRect_(rect) {}

void ClippingLayer::visit(bz::Renderer& renderer, const bz::AffineTransform& parentTransform, uint8_t parentOpacity,
                          bz::Color3B parentColor) {
  if (!isVisible()) return;
  renderer.pushScissor(clipRect_);
  bz::Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
  renderer.popScissor();
}
