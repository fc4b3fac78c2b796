/*
 * Holds one reference to its texture from construction to destruction, so the texture stays alive
 * even while no sprite uses it; a null texture is accepted and skipped at both ends.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace bz {

SpriteBatchNode::SpriteBatchNode(Texture2D* texture) : texture_(texture) {
  if (texture_) texture_->retain();
}

SpriteBatchNode::~SpriteBatchNode() {
  if (texture_) texture_->release();
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename) {
  return createWithTexture(TextureCache::shared().addImage(filename));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture) {
  return autoreleased(new SpriteBatchNode(texture));
}

}  // namespace bz
