// A layer whose children show only inside one fixed screen rectangle (the play board, the help
// carousel of the options popup).
//
// The rectangle is in design points of the screen and never follows the layer: moving, scaling or
// nesting the layer moves what is drawn, not the window it is seen through. Inside another clip the
// two rectangles intersect.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class ClippingLayer : public bz::Layer {
 public:
  // Autoreleased; `rect` is copied.
  static ClippingLayer* create(const bz::Rect& rect);
  explicit ClippingLayer(const bz::Rect& rect);

  const bz::Rect& getClippingRect() const { return clipRect_; }

  void visit(bz::Renderer& renderer, const bz::AffineTransform& parentTransform, uint8_t parentOpacity,
             bz::Color3B parentColor) override;

 private:
  const bz::Rect clipRect_;
};
