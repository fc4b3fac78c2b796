// Pictures by file name, loaded once and shared.
//
// A name is looked up through FileUtils' search paths and decoded by Image. A missing or
// undecodable picture never fails: it gives a placeholder texture (of at least the size the caller
// needs, when it knows one) and one log line per name, so every scene can be built with no artwork.
#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {

class Image;
class Texture2D;

class TextureCache {
 public:
  // The placeholder side, in points, when the caller knows no size.
  static constexpr float kPlaceholderPoints = 64;

  static TextureCache& shared();

  // The texture for `name`, loading it on first use. Never nullptr.
  Texture2D* addImage(const std::string& name);
  // Same, and when the picture is missing the placeholder covers at least `extent` points (a
  // sprite cut from a rectangle needs the rectangle's far corner inside the texture).
  Texture2D* addImage(const std::string& name, Size extent);
  // Registers pixels under `key` (a remote picture, generated artwork), replacing any earlier one.
  // nullptr for an empty image.
  Texture2D* addImage(const Image& image, const std::string& key);
  // nullptr when `key` was never loaded.
  Texture2D* textureForKey(const std::string& key) const;
  bool isPlaceholder(const std::string& key) const;

  void removeTextureForKey(const std::string& key);
  // Drops textures nobody else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t size() const { return textures_.size(); }

 private:
  std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace bz
