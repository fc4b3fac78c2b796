// Pictures by file name, loaded once and shared.
//
// A name is looked up through FileUtils' search paths and decoded by Image. A missing or
// undecodable picture never fails: it gives a placeholder texture (of at least the size the caller
// needs, when it knows one) and one log line per name, so every scene can be built with no artwork.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for `name`, loading it on first use. Never nullptr.
  Texture2D* addImage(const std::string& name);
  // Same, and when the picture is missing the placeholder covers at least `extent` points (a
  // sprite cut from a rectangle needs the rectangle's far corner inside the texture).
  Texture2D* addImage(const std::string& name, Size extent);
  // Pictures a frame draws together, loaded at once: those of `names` not loaded yet are decoded
  // several at a time on worker threads and packed onto shared atlas pages of at most
  // `maxPageSide` pixels a side; addImage(name) then gives the picture's place on its page (same
  // size, same rectangles), so drawing them all needs no texture change. A picture too large for a
  // page becomes a texture of its own; a missing or damaged one is left for addImage to stand in
  // for. Returns how many were put on pages.
  size_t addImagesToAtlas(const std::vector<std::string>& names, int maxPageSide);
  // Decodes those of `names` not loaded yet on worker threads, each a texture of its own, so the
  // first scene finds them ready.
  void preloadImages(const std::vector<std::string>& names);
  // The same on one thread in the background while the game goes on: addImage of a name on the
  // list takes its decoded pixels (waiting for them if their turn has not come yet) instead of
  // decoding again. A scene built later (the hub after a game) then finds its pictures decoded.
  void preloadImagesInBackground(const std::vector<std::string>& names);
  // Waits for a background preload to end (its results stay ready for addImage).
  void finishBackgroundPreload();
  size_t atlasPageCount() const { return pages_.size(); }
  const std::vector<RefPtr<Texture2D>>& atlasPages() const { return pages_; }
  // The side the game's atlas pages are made with: at most what the GPU takes (the GL runner sets
  // it from its context); 4096 unless told.
  void setAtlasPageSide(int side) { atlasPageSide_ = side > 64 ? side : 64; }
  int atlasPageSide() const { return atlasPageSide_; }
  // For a renderer that never reads pixels (the headless runner's recording renderer): pictures
  // are read for their size alone, from the file's header, and become textures without pixels
  // (Texture2D::createWithoutPixels); atlas pages are laid out as always but never filled, and
  // nothing is decoded in the background. The game reads sizes only, so it plays the same; only a
  // picture damaged past its header, a placeholder otherwise, is taken as loaded. Off unless set;
  // set it before the first picture is loaded.
  void setSizesOnly(bool on) { sizesOnly_ = on; }
  bool sizesOnly() const { return sizesOnly_; }

  // Registers pixels under `key` (a remote picture, generated artwork), replacing any earlier one.
  // nullptr for an empty image.
  Texture2D* addImage(const Image& image, const std::string& key);
  // nullptr when `key` was never loaded.
  Texture2D* textureForKey(const std::string& key) const;
  bool isPlaceholder(const std::string& key) const;
  // The key `texture` is cached under; "" when it is not in the cache (debugging, benchmarks).
  std::string keyFor(const Texture2D* texture) const;
  // Every key loaded, in name order.
  std::vector<std::string> keys() const;

  void removeTextureForKey(const std::string& key);
  // Drops textures nobody else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t size() const { return textures_.size(); }

 private:
  struct Decoded;
  struct Background;
  // Decodes the not yet loaded ones of `names` in parallel; entries that failed are empty.
  std::vector<Decoded> decodeNew(const std::vector<std::string>& names) const;
  // The background preload's pixels of `name`, waiting for them if needed; nullptr when `name`
  // is not on its list.
  Texture2D* takeBackground(const std::string& name);
  std::shared_ptr<Background> background_;

  std::map<std::string, RefPtr<Texture2D>> textures_;
  std::vector<RefPtr<Texture2D>> pages_;
  int atlasPageSide_ = 4096;
  bool sizesOnly_ = false;
};

}  // namespace bz
