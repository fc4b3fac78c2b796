// A layer filled with one colour: dimming behind popups, flashes, tinted backgrounds.
#pragma once

#include "engine/render/BlendFunc.h"
#include "engine/scene/Layer.h"

namespace bz {

class LayerColor : public Layer {
 public:
  // The size of the window (the design size).
  static LayerColor* create(Color4B color);
  static LayerColor* create(Color4B color, float width, float height);

  void changeWidth(float width) { setContentSize({width, getContentSize().height}); }
  void changeHeight(float height) { setContentSize({getContentSize().width, height}); }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc getBlendFunc() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

 protected:
  LayerColor(Color4B color, float width, float height);

 private:
  BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace bz
