/*
 * Draws a plain coloured rectangle as one quad with no texture set, using the node's displayed
 * colour and opacity.
 */
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderer.h"

namespace bz {

LayerColor::LayerColor(Color4B color, float width, float height) {
  setColor({color.r, color.g, color.b});
  // Alpha is kept as the node's opacity, so a later setOpacity() replaces the alpha given at
  // creation.
  setOpacity(color.a);
  setContentSize({width, height});
}

LayerColor* LayerColor::create(Color4B color) {
  Size win = Director::getInstance()->getWinSize();
  return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
  return autoreleased(new LayerColor(color, width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
  Size s = getContentSize();
  Quad q;
  // Each corner is transformed separately, so a rotated layer is drawn rotated rather than as its
  // bounding box.
  q.corners[0] = world.apply({0, 0});
  q.corners[1] = world.apply({s.width, 0});
  q.corners[2] = world.apply({s.width, s.height});
  q.corners[3] = world.apply({0, s.height});
  q.color = getDisplayedColor();
  q.opacity = getDisplayedOpacity();
  q.blend = blend_;
  q.owner = this;
  q.tag = getTag();
  renderer.drawQuad(q);
}

}  // namespace bz
