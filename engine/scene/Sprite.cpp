/*
 * Turns a texture and a rectangle in points into one quad for the renderer. The factories start
 * from an empty sprite and fill it through setTexture, setTextureRect or setDisplayFrame, so a
 * null texture or frame still gives a usable node that draws nothing. The sprite owns one
 * reference to its texture, swapped in setTexture and dropped in the destructor.
 */
#include "engine/scene/Sprite.h"

#include "engine/director/Director.h"
#include "engine/render/ContentScale.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace bz {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite::~Sprite() {
  if (texture_) texture_->release();
}

Sprite* Sprite::create() { return autoreleased(new Sprite()); }

Sprite* Sprite::create(const std::string& filename) {
  return createWithTexture(TextureCache::shared().addImage(filename));
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  // The far corner of the rectangle goes along as the size: origin (10, 20) with size 30 by 40
  // asks for 40 by 60, just enough to contain it.
  Texture2D* texture = TextureCache::shared().addImage(filename, Size(rect.getMaxX(), rect.getMaxY()));
  return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  Sprite* sprite = create();
  if (texture) sprite->setTexture(texture, true);
  return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
  Sprite* sprite = create();
  if (texture) {
    sprite->setTexture(texture, false);
    sprite->setTextureRect(rect);
  }
  return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  Sprite* sprite = create();
  if (frame) sprite->setDisplayFrame(frame);
  return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  // Asking first keeps the fallback quiet, since spriteFrameByName logs a miss.
  if (SpriteFrameCache::shared().hasSpriteFrame(name)) {
    return createWithSpriteFrame(SpriteFrameCache::shared().spriteFrameByName(name));
  }
  return create(name);
}

void Sprite::setTexture(Texture2D* texture, bool resetRect) {
  // Retain comes before release: if the same texture is set again and this sprite holds its last
  // reference, the other order would destroy it.
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  if (resetRect) {
    Size s = texture_ ? texture_->getContentSize() : Size();
    setTextureRect(Rect(0, 0, s.width, s.height));
  }
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
  if (!frame) return;
  setTexture(frame->getTexture(), false);
  setTextureRect(frame->getRect());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
  return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

SpriteFrame* Sprite::displayFrame() const { return SpriteFrame::createWithTexture(texture_, rect_); }

Quad Sprite::makeQuad(const AffineTransform& world) const {
  Quad q;
  q.texture = texture_;
  // The rectangle is in points and the source in pixels: at scale 2, (10, 20, 30, 40) becomes (20,
  // 40, 60, 80). The corners below stay in points.
  float scale = contentScaleFactor();
  q.sourceRect =
      Rect(rect_.origin.x * scale, rect_.origin.y * scale, rect_.size.width * scale, rect_.size.height * scale);
  q.flipX = flipX_;
  q.flipY = flipY_;
  Size s = getContentSize();
  // The corners run around the rectangle from the local origin. Flipping does not reorder them; it
  // travels as the two flags.
  q.corners[0] = world.apply({0, 0});
  q.corners[1] = world.apply({s.width, 0});
  q.corners[2] = world.apply({s.width, s.height});
  q.corners[3] = world.apply({0, s.height});
  q.color = getDisplayedColor();
  q.opacity = getDisplayedOpacity();
  q.blend = blend_;
  q.owner = this;
  q.tag = getTag();
  return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
  if (!texture_) return;
  renderer.drawQuad(makeQuad(world));
}

}  // namespace bz
