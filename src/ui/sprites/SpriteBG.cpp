#include "src/ui/sprites/SpriteBG.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

SpriteBG* SpriteBG::create(const std::string& filename) {
  bz::TextureCache& cache = bz::TextureCache::shared();
  bz::Texture2D* texture = cache.addImage(filename);
  // The cache stands a placeholder in for a missing picture; a background is only made from a real one.
  if (!texture || cache.isPlaceholder(filename)) return nullptr;
  SpriteBG* sprite = new SpriteBG();
  sprite->autorelease();
  sprite->setTexture(texture);
  return sprite;
}

void SpriteBG::draw(bz::Renderer& renderer, const bz::AffineTransform& worldTransform) {
  if (!getTexture()) return;
  bz::Quad quad = makeQuad(worldTransform);
  quad.blendEnabled = false;
  renderer.drawQuad(quad);
}
