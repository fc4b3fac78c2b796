#include "src/scenes/common/ScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kScrollBarFile = "scroll_vertical_move.png";
}  // namespace

ScrollLayer* ScrollLayer::scrollViewWithCCRect(const bz::Rect& rect, int mode) {
  ScrollLayer* layer = bz::autoreleased(new ScrollLayer());
  layer->init(rect, mode);
  return layer;
}

void ScrollLayer::init(const bz::Rect& rect, int scrollMode) {
  mode = scrollMode == SCROLL_HORIZONTAL ? SCROLL_HORIZONTAL : SCROLL_VERTICAL;
  // The view's lower-left corner sits at the rectangle's origin.
  setAnchorPoint({0, 0});
  ignoreAnchorPointForPosition(true);
  setPosition(rect.origin);
  setContentSize(rect.size);
  touching = false;
  lockX = mode == SCROLL_VERTICAL;
  lockY = mode == SCROLL_HORIZONTAL;

  content = bz::LayerColor::create(bz::Color4B(0, 0, 0, 0), rect.size.width, rect.size.height);
  content->ignoreAnchorPointForPosition(false);
  addChild(content);
  velocityX = velocityY = 0;
  lastX = lastY = 0;
  moved = true;

  const float w = rect.size.width;
  const float h = rect.size.height;
  if (mode == SCROLL_VERTICAL) {
    scrollBar = bz::Sprite::create(kScrollBarFile);
    scrollBar->setAnchorPoint({0, 1});
    addChild(scrollBar);
    content->setAnchorPoint({0.5f, 1});
    // In the view's own space, so the top shows from the start wherever the view sits.
    content->setPosition(w / 2, h);
    scrollBarUpdate();
  } else {
    content->setAnchorPoint({0, 0});
    content->setPosition(0, 0);
  }
  scheduleUpdate();
}

void ScrollLayer::setContentLayerSize(bz::Size size) {
  const bz::Size view = getContentSize();
  const float width = std::max(0.f, size.width);
  // A horizontal strip narrower than the view would spring between its two ends forever.
  const float cw = mode == SCROLL_HORIZONTAL ? std::max(width, view.width) : width;
  content->setContentSize({cw, std::max(size.height, view.height)});
  if (mode == SCROLL_VERTICAL) {
    content->setPosition(width / 2, view.height);
  } else {
    content->setPosition(0, 0);
  }
  bounceState = SCROLL_BOUNCE_FREE;
  velocityX = velocityY = 0;
  lastX = content->getPositionX();
  lastY = content->getPositionY();
  if (scrollBar) scrollBarUpdate();
}

void ScrollLayer::setContentLayerColor(bz::Color4B color) {
  content->setColor(bz::Color3B(color.r, color.g, color.b));
  content->setOpacity(color.a);
}

// --- Touches ---------------------------------------------------------------------------------

void ScrollLayer::touchBegan(bz::Vec2 point) {
  touchStart = point;
  touching = getIsTouchInContentLayer(point);
  moved = false;
  // The first dragging frame measures its speed from here, not from where the last drag ended.
  if (touching) {
    lastX = content->getPositionX();
    lastY = content->getPositionY();
  }
}

void ScrollLayer::touchMoved(bz::Vec2 point) {
  if (!touching) return;
  moved = true;
  touchCurrent = point;
  bz::Vec2 delta(touchCurrent.x - touchStart.x, touchCurrent.y - touchStart.y);
  if (lockX) delta.x = 0;
  if (lockY) delta.y = 0;
  const bz::Vec2 at = content->getPosition();
  content->setPosition(at.x + delta.x, at.y + delta.y);
  touchStart = touchCurrent;
}

bool ScrollLayer::touchEnded(bz::Vec2 /*point*/) {
  touching = false;
  return moved;
}

bool ScrollLayer::getIsTouchInContentLayer(bz::Vec2 point) {
  const bz::Vec2 local = convertToNodeSpace(point);
  const bz::Size size = content->getContentSize();
  return bz::Rect(0, 0, size.width, size.height).containsPoint(local);
}

// --- Per frame -------------------------------------------------------------------------------

void ScrollLayer::update(float /*dt*/) {
  if (!content) return;
  if (mode == SCROLL_VERTICAL) {
    stepVertical();
    scrollBarUpdate();
  } else {
    stepHorizontal();
  }
}

// Springs recompute their speed from the remaining distance every frame, so a spring can never
// carry the content away from the end it returns to.
void ScrollLayer::stepVertical() {
  const float h = getContentSize().height;
  const float ch = content->getContentSize().height;
  float y = content->getPositionY();
  const float d = y - ch;  // > 0: pulled up past the bottom end

  if (touching) {
    if (d <= 0 || y >= h) bounceState = SCROLL_BOUNCE_FREE;
    if (bounceState == SCROLL_BOUNCE_FREE) {
      velocityY = (y - lastY) * 0.5f;
      lastY = y;
    }
    return;
  }

  const auto springToBottom = [&] {
    velocityY = -d / kSpringDivisor;
    if (std::fabs(d) < kSnapDistance) {
      y = ch;
      velocityY = 0;
      bounceState = SCROLL_BOUNCE_FREE;
    } else {
      y += velocityY;
    }
  };
  const auto springToTop = [&] {
    bounceState = SCROLL_BOUNCE_TOP;
    velocityY = (h - y) / kSpringDivisor;
    if (std::fabs(h - y) < kSnapDistance) {
      y = h;
      velocityY = 0;
      bounceState = SCROLL_BOUNCE_FREE;
    } else {
      y += velocityY;
    }
  };

  if (d > 0 && bounceState != SCROLL_BOUNCE_BOTTOM) {
    bounceState = SCROLL_BOUNCE_BOTTOM;
    springToBottom();
  } else if (y < h || bounceState == SCROLL_BOUNCE_TOP) {
    springToTop();
  } else if (bounceState == SCROLL_BOUNCE_BOTTOM) {
    springToBottom();
  } else {
    velocityY *= kGlideVertical;
    y += velocityY;
  }
  content->setPositionY(y);
}

void ScrollLayer::stepHorizontal() {
  const float w = getContentSize().width;
  const float cw = content->getContentSize().width;
  float x = content->getPositionX();
  const float e = x + cw;  // the right edge

  if (touching) {
    if (x <= 0 || e >= w) bounceState = SCROLL_BOUNCE_FREE;
    if (bounceState == SCROLL_BOUNCE_FREE) {
      velocityX = (x - lastX) * 0.5f;
      lastX = x;
    }
    return;
  }

  const auto springToLeft = [&] {
    bounceState = SCROLL_BOUNCE_LEFT;
    velocityX = -x / kSpringDivisor;
    if (std::fabs(x) < kSnapDistance) {
      x = 0;
      velocityX = 0;
      bounceState = SCROLL_BOUNCE_FREE;
    } else {
      x += velocityX;
    }
  };
  const auto springToRight = [&] {
    bounceState = SCROLL_BOUNCE_RIGHT;
    velocityX = (w - e) / kSpringDivisor;
    if (std::fabs(w - e) < kSnapDistance) {
      x = w - cw;
      velocityX = 0;
      bounceState = SCROLL_BOUNCE_FREE;
    } else {
      x += velocityX;
    }
  };

  if (x > 0 && bounceState != SCROLL_BOUNCE_LEFT) {
    springToLeft();
  } else if (e < w || bounceState == SCROLL_BOUNCE_RIGHT) {
    springToRight();
  } else if (bounceState == SCROLL_BOUNCE_LEFT) {
    springToLeft();
  } else {
    velocityX *= kGlideHorizontal;
    x += velocityX;
  }
  content->setPositionX(x);
}

void ScrollLayer::scrollBarUpdate() {
  if (!scrollBar) return;
  const float w = getContentSize().width;
  const float h = getContentSize().height;
  const float ch = content->getContentSize().height;
  if (ch <= 0) return;
  const float y = content->getPositionY();
  if (y < h) {
    scrollBar->setScaleY(std::max(1.f, y * h / ch));
    scrollBar->setPosition(w - kScrollBarInset, h);
  } else {
    scrollBar->setScaleY(h * h / ch);
    scrollBar->setPosition(w - kScrollBarInset, (h - (y - ch)) * h / ch);
  }
}

// --- Drawing ---------------------------------------------------------------------------------

void ScrollLayer::visit(bz::Renderer& renderer, const bz::AffineTransform& parentTransform, uint8_t parentOpacity,
                        bz::Color3B parentColor) {
  if (!isVisible()) return;
  // The view's rectangle as the parent places it on screen: a parent scaled to fit the screen
  // scales the clip with it.
  const bz::Size size = getContentSize();
  const bz::Rect clip =
      bz::transformRect(bz::Rect(getPositionX(), getPositionY(), size.width, size.height), parentTransform);
  renderer.pushScissor(clip);
  // Only what is in view (and a margin, for pictures that reach past their row) is walked: a
  // ranking of thousands of rows draws the dozen on screen.
  if (content) {
    const bz::Rect view(-kCullMargin, -kCullMargin, size.width + 2 * kCullMargin, size.height + 2 * kCullMargin);
    content->setChildCullRect(bz::transformRect(view, content->nodeToParentTransform().inverse()));
  }
  bz::Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
  renderer.popScissor();
}
