/*
 * Ties a rectangle to a texture and keeps that texture alive as long as the frame; null is
 * allowed.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace bz {

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect) : texture_(texture), rect_(rect) {
  if (texture_) texture_->retain();
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return autoreleased(new SpriteFrame(texture, rect));
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
  // Passes the rectangle's far corner as the size: origin (8, 0) with size 16 by 16 gives 24 by
  // 16.
  Texture2D* texture = TextureCache::shared().addImage(filename, Size(rect.getMaxX(), rect.getMaxY()));
  return createWithTexture(texture, rect);
}

}  // namespace bz
