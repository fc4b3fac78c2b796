#include "engine/render/TextureCache.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/ContentScale.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/services/FileUtils.h"

namespace bz {
namespace {

int toPixels(float points, float scale) {
  float px = std::ceil(points * scale);
  if (!(px >= 1)) return 1;  // also catches NaN
  return px > 8192 ? 8192 : static_cast<int>(px);
}

// A muted colour derived from the name, so that different missing pictures stay tellable apart.
Color4B placeholderColorFor(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  return {static_cast<uint8_t>(96 + (h & 0x7f)), static_cast<uint8_t>(96 + ((h >> 8) & 0x7f)),
          static_cast<uint8_t>(96 + ((h >> 16) & 0x7f)), 255};
}

}  // namespace

TextureCache& TextureCache::shared() {
  static TextureCache cache;
  return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) { return addImage(name, Size()); }

Texture2D* TextureCache::addImage(const std::string& name, Size extent) {
  float scale = contentScaleFactor();
  auto it = textures_.find(name);
  if (it != textures_.end()) {
    Texture2D* t = it->second.get();
    if (t->isPlaceholder() && extent.width > 0 && extent.height > 0) {
      t->growPlaceholder(toPixels(extent.width, scale), toPixels(extent.height, scale));
    }
    return t;
  }

  Texture2D* texture = nullptr;
  std::string path = name.empty() ? std::string() : FileUtils::shared().fullPathForFilename(name);
  if (!path.empty()) {
    Image image;
    if (image.initWithImageFile(path)) texture = Texture2D::createWithImage(image, true);
  }
  if (!texture) {
    Size points(extent.width > 0 ? extent.width : kPlaceholderPoints,
                extent.height > 0 ? extent.height : kPlaceholderPoints);
    texture = Texture2D::createPlaceholder(toPixels(points.width, scale), toPixels(points.height, scale),
                                           placeholderColorFor(name));
    log("texture: %s \"%s\", drawing a placeholder", path.empty() ? "no picture" : "cannot decode",
        name.c_str());
  }
  textures_[name] = texture;
  return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
  Texture2D* texture = Texture2D::createWithImage(image, true);
  if (!texture) return nullptr;
  textures_[key] = texture;
  return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second.get();
}

bool TextureCache::isPlaceholder(const std::string& key) const {
  Texture2D* t = textureForKey(key);
  return t && t->isPlaceholder();
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->getReferenceCount() == 1) {
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace bz
