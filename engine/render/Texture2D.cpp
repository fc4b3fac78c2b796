#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/render/ContentScale.h"
#include "engine/render/Image.h"

namespace bz {
namespace {

uint32_t nextTextureId() {
  static uint32_t next = 0;
  return ++next;
}

void premultiplyInPlace(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    unsigned a = px[i + 3];
    if (a == 255) continue;
    px[i] = static_cast<uint8_t>((px[i] * a + 127) / 255);
    px[i + 1] = static_cast<uint8_t>((px[i + 1] * a + 127) / 255);
    px[i + 2] = static_cast<uint8_t>((px[i + 2] * a + 127) / 255);
  }
}

// Textures bigger than this on a side are refused: no picture of ours comes close, and a corrupt
// size must not turn into a huge allocation.
constexpr int kMaxSide = 8192;

bool validSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

}  // namespace

Texture2D::Texture2D() : id_(nextTextureId()) {}

Texture2D* Texture2D::createWithImage(const Image& image, bool premultiply) {
  if (image.empty()) return nullptr;
  const auto& px = image.rgba();
  if (px.size() < static_cast<size_t>(image.width()) * image.height() * 4) return nullptr;
  Texture2D* t = createWithData(px.data(), image.width(), image.height(), false);
  if (t && premultiply) {
    premultiplyInPlace(t->pixels_);
    t->premultiplied_ = true;
  }
  return t;
}

Texture2D* Texture2D::createWithData(const uint8_t* rgba, int width, int height, bool premultiplied) {
  if (!rgba || !validSize(width, height)) return nullptr;
  auto* t = new Texture2D();
  t->autorelease();
  t->updateWithData(rgba, width, height, premultiplied);
  return t;
}

Texture2D* Texture2D::createPlaceholder(int width, int height, Color4B color) {
  auto* t = new Texture2D();
  t->autorelease();
  t->placeholder_ = true;
  t->placeholderColor_ = color;
  t->width_ = std::clamp(width, 1, kMaxSide);
  t->height_ = std::clamp(height, 1, kMaxSide);
  return t;
}

Size Texture2D::getContentSize() const {
  float scale = contentScaleFactor();
  return {static_cast<float>(width_) / scale, static_cast<float>(height_) / scale};
}

void Texture2D::growPlaceholder(int width, int height) {
  if (!placeholder_) return;
  int w = std::clamp(std::max(width, width_), 1, kMaxSide);
  int h = std::clamp(std::max(height, height_), 1, kMaxSide);
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    ++version_;
  }
}

void Texture2D::updateWithData(const uint8_t* rgba, int width, int height, bool premultiplied) {
  if (!rgba || !validSize(width, height)) return;
  size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  pixels_.assign(rgba, rgba + bytes);
  width_ = width;
  height_ = height;
  premultiplied_ = premultiplied;
  placeholder_ = false;
  ++version_;
}

}  // namespace bz
