#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"
#include "engine/render/AtlasPacker.h"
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
    if (image.initWithImageFile(path)) {
      const int w = image.width(), h = image.height();
      std::vector<uint8_t> px = image.releasePixels();
      premultiplyAlpha(px.data(), px.size() / 4);
      texture = Texture2D::createWithPixels(std::move(px), w, h, true);
    }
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

struct TextureCache::Decoded {
  std::string name;
  int width = 0, height = 0;   // 0 when the picture is missing or damaged
  std::vector<uint8_t> pixels;  // premultiplied
};

std::vector<TextureCache::Decoded> TextureCache::decodeNew(const std::vector<std::string>& names) const {
  std::vector<Decoded> out;
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    if (name.empty() || textures_.count(name)) continue;
    if (std::any_of(out.begin(), out.end(), [&](const Decoded& d) { return d.name == name; })) continue;
    std::string path = FileUtils::shared().fullPathForFilename(name);
    if (path.empty()) continue;
    Decoded d;
    d.name = name;
    out.push_back(std::move(d));
    paths.push_back(std::move(path));
  }
  // Decoding is most of start-up; pictures are independent, so each worker takes the next one
  // and premultiplies it there too.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < out.size();) {
      Image image;
      if (!image.initWithImageFile(paths[i])) continue;
      out[i].width = image.width();
      out[i].height = image.height();
      out[i].pixels = image.releasePixels();
      premultiplyAlpha(out[i].pixels.data(), out[i].pixels.size() / 4);
    }
  };
  const size_t hw = std::max(1u, std::thread::hardware_concurrency());
  const size_t workers = std::min<size_t>({out.size(), hw, size_t{8}});
  std::vector<std::thread> threads;
  for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return out;
}

void TextureCache::preloadImages(const std::vector<std::string>& names) {
  for (Decoded& d : decodeNew(names)) {
    if (d.width == 0) continue;
    if (Texture2D* t = Texture2D::createWithPixels(std::move(d.pixels), d.width, d.height, true)) textures_[d.name] = t;
  }
}

namespace {

// Copies a premultiplied picture onto a page at (x, y) and repeats its edge pixels into the
// border around it.
void blit(std::vector<uint8_t>& page, int pageWidth, const std::vector<uint8_t>& px, int w, int h, int x, int y) {
  const size_t stride = static_cast<size_t>(pageWidth) * 4;
  for (int row = -kAtlasBorder; row < h + kAtlasBorder; ++row) {
    const int srcRow = std::clamp(row, 0, h - 1);
    const uint8_t* src = px.data() + static_cast<size_t>(srcRow) * static_cast<size_t>(w) * 4;
    uint8_t* dst = page.data() + static_cast<size_t>(y + row) * stride + static_cast<size_t>(x) * 4;
    std::memcpy(dst, src, static_cast<size_t>(w) * 4);
    for (int b = 1; b <= kAtlasBorder; ++b) {
      std::memcpy(dst - b * 4, src, 4);
      std::memcpy(dst + (w - 1 + b) * 4, src + (w - 1) * 4, 4);
    }
  }
}

}  // namespace

size_t TextureCache::addImagesToAtlas(const std::vector<std::string>& names, int maxPageSide) {
  std::vector<Decoded> decoded = decodeNew(names);
  std::vector<Decoded*> usable;
  std::vector<AtlasSize> sizes;
  for (Decoded& d : decoded) {
    if (d.width == 0) continue;
    usable.push_back(&d);
    sizes.push_back({d.width, d.height});
  }
  const AtlasLayout layout = packAtlas(sizes, maxPageSide);
  std::vector<std::vector<uint8_t>> pagePixels(layout.pages.size());
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    pagePixels[p].assign(static_cast<size_t>(layout.pages[p].width) * static_cast<size_t>(layout.pages[p].height) * 4, 0);
  }
  for (size_t i = 0; i < usable.size(); ++i) {
    const AtlasPlacement& at = layout.placements[i];
    if (at.page < 0) continue;
    blit(pagePixels[static_cast<size_t>(at.page)], layout.pages[static_cast<size_t>(at.page)].width, usable[i]->pixels,
         usable[i]->width, usable[i]->height, at.x, at.y);
  }
  std::vector<Texture2D*> pages;
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    Texture2D* page =
        Texture2D::createWithPixels(std::move(pagePixels[p]), layout.pages[p].width, layout.pages[p].height, true);
    pages.push_back(page);
    if (page) pages_.emplace_back(page);
  }
  size_t packed = 0;
  for (size_t i = 0; i < usable.size(); ++i) {
    Decoded& d = *usable[i];
    const AtlasPlacement& at = layout.placements[i];
    Texture2D* t = nullptr;
    if (at.page >= 0 && pages[static_cast<size_t>(at.page)]) {
      t = Texture2D::createOnPage(pages[static_cast<size_t>(at.page)], at.x, at.y, d.width, d.height);
      if (t) ++packed;
    }
    if (!t) t = Texture2D::createWithPixels(std::move(d.pixels), d.width, d.height, true);
    if (t) textures_[d.name] = t;
  }
  return packed;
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

std::string TextureCache::keyFor(const Texture2D* texture) const {
  for (const auto& [key, t] : textures_) {
    if (t.get() == texture) return key;
  }
  return std::string();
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
  pages_.erase(std::remove_if(pages_.begin(), pages_.end(), [](const RefPtr<Texture2D>& p) {
                 return p->getReferenceCount() == 1;
               }),
               pages_.end());
}

void TextureCache::removeAllTextures() {
  textures_.clear();
  pages_.clear();
}

}  // namespace bz
