// A clipped view that scrolls a content layer along one axis under the finger, glides on after
// release with decaying speed and springs back when pulled beyond its ends. The vertical kind also
// draws a scroll bar.
//
// It takes no touches itself: the owner forwards finger-down, -move and -up points (world design
// points) to touchBegan / touchMoved / touchEnded. All motion advances per frame in update(), so a
// fling plays out the same on every run.
//
// Geometry (W x H the view, cW x cH the content). Vertical: the content's anchor is (0.5, 1), so its
// y is the height of its top edge above the view's bottom; y = H shows the top, y = cH the bottom.
// Horizontal: anchor (0, 0); x = 0 shows the left end, x = W - cW the right end.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace bz {
class LayerColor;
class Sprite;
}  // namespace bz

enum ScrollLayerMode : int {
  SCROLL_HORIZONTAL = 0,
  SCROLL_VERTICAL = 1,
};

// bounceState values.
enum ScrollBounceState : int {
  SCROLL_BOUNCE_FREE = 0,
  SCROLL_BOUNCE_TOP = 1,      // vertical: springing down to the top end
  SCROLL_BOUNCE_BOTTOM = -1,  // vertical: springing up to the bottom end
  SCROLL_BOUNCE_LEFT = 2,     // horizontal: springing back to the left end
  SCROLL_BOUNCE_RIGHT = 3,    // horizontal: springing back to the right end
};

class ScrollLayer : public bz::Layer {
 public:
  // Per-frame factors: speed kept while gliding, share of the remaining distance a spring covers,
  // and the distance under which a spring snaps to its end.
  static constexpr float kGlideVertical = 0.96f;
  static constexpr float kGlideHorizontal = 0.95f;
  static constexpr float kSpringDivisor = 12;
  static constexpr float kSnapDistance = 0.5f;
  static constexpr float kScrollBarInset = 10;  // the bar's x is W - 10
  // How far beyond the view the content's children are still drawn (their pictures may reach
  // past their own rectangles).
  static constexpr float kCullMargin = 60;

  // A new autoreleased view over `rect` (its position and size; the view's anchor is its
  // lower-left corner) scrolling in `mode` (SCROLL_HORIZONTAL or SCROLL_VERTICAL; anything else
  // counts as vertical). The content starts as large as the view, transparent black, top (or left
  // end) shown.
  static ScrollLayer* scrollViewWithCCRect(const bz::Rect& rect, int mode);

  // Content size (width, max(height, H)); the content is put back at its start (top visible
  // vertically, left end horizontally), at rest.
  void setContentLayerSize(bz::Size size);
  void setContentLayerColor(bz::Color4B color);

  // The finger went down at `point` (world points). Starts a drag only when the point is on the
  // content (getIsTouchInContentLayer); always clears `moved`.
  void touchBegan(bz::Vec2 point);
  // While a drag is on: moves the content by the step since the last point along the scroll axis.
  void touchMoved(bz::Vec2 point);
  // Ends the drag; returns whether it moved (so the owner can tell a tap from a scroll).
  bool touchEnded(bz::Vec2 point);
  // `point` (world points) falls on the content's rectangle (0, 0, cW, cH) in this layer's space.
  virtual bool getIsTouchInContentLayer(bz::Vec2 point);

  // The view's size (W, H).
  bz::Size getViewSize() const { return getContentSize(); }

  void update(float dt) override;
  // Clips children to the view's screen rectangle.
  void visit(bz::Renderer& renderer, const bz::AffineTransform& parentTransform, uint8_t parentOpacity,
             bz::Color3B parentColor) override;

  // Read and written by the owner by name (the hub clears `touching` after rebuilding its list).
  bz::LayerColor* content = nullptr;  // child of this layer
  bz::Sprite* scrollBar = nullptr;    // child; vertical mode only
  bool lockX = false;
  bool lockY = false;
  bool touching = false;
  bool moved = true;
  int bounceState = SCROLL_BOUNCE_FREE;
  float velocityY = 0;
  float lastY = 0;
  float velocityX = 0;
  float lastX = 0;
  bz::Vec2 touchStart;
  bz::Vec2 touchCurrent;
  int mode = SCROLL_VERTICAL;

 protected:
  ScrollLayer() = default;
  void init(const bz::Rect& rect, int mode);

 private:
  void stepVertical();
  void stepHorizontal();
  void scrollBarUpdate();
};
