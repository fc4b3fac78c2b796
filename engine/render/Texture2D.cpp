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

// Textures bigger than this on a side are refused: no picture of ours comes close, and a corrupt
// size must not turn into a huge allocation.
constexpr int kMaxSide = 8192;

bool validSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

}  // namespace

void premultiplyAlpha(uint8_t* px, size_t pixelCount) {
  // Two channels at a time in one 32-bit word (red and blue in its 16-bit halves, then green):
  // with v = c * a + 128, (v + (v >> 8)) >> 8 is c * a / 255 rounded, with no division. Opaque
  // pixels, most of any picture, are left as they are. Start-up premultiplies every picture.
  for (size_t i = 0; i < pixelCount; ++i, px += 4) {
    const uint32_t a = px[3];
    if (a == 255) continue;
    uint32_t rb = static_cast<uint32_t>(px[0]) | static_cast<uint32_t>(px[2]) << 16;
    rb = rb * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = px[1] * a + 128u;
    g = (g + (g >> 8)) >> 8;
    px[0] = static_cast<uint8_t>(rb);
    px[1] = static_cast<uint8_t>(g);
    px[2] = static_cast<uint8_t>(rb >> 16);
  }
}

Texture2D::Texture2D() : id_(nextTextureId()) {}

Texture2D* Texture2D::createWithImage(const Image& image, bool premultiply) {
  if (image.empty()) return nullptr;
  const auto& px = image.rgba();
  if (px.size() < static_cast<size_t>(image.width()) * image.height() * 4) return nullptr;
  Texture2D* t = createWithData(px.data(), image.width(), image.height(), false);
  if (t && premultiply) {
    premultiplyAlpha(t->pixels_.data(), t->pixels_.size() / 4);
    t->premultiplied_ = true;
  }
  return t;
}

Texture2D* Texture2D::createWithPixels(std::vector<uint8_t>&& rgba, int width, int height, bool premultiplied) {
  if (!validSize(width, height) || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return nullptr;
  }
  auto* t = new Texture2D();
  t->autorelease();
  t->pixels_ = std::move(rgba);
  t->width_ = width;
  t->height_ = height;
  t->premultiplied_ = premultiplied;
  return t;
}

Texture2D* Texture2D::createOnPage(Texture2D* page, int x, int y, int width, int height) {
  if (!page || page->isPlaceholder() || !validSize(width, height) || x < 0 || y < 0 || x + width > page->width_ ||
      y + height > page->height_) {
    return nullptr;
  }
  auto* t = new Texture2D();
  t->autorelease();
  t->page_ = page;
  t->pageX_ = x;
  t->pageY_ = y;
  t->width_ = width;
  t->height_ = height;
  t->premultiplied_ = page->premultiplied_;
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

Texture2D* Texture2D::createWithoutPixels(int width, int height) {
  if (!validSize(width, height)) return nullptr;
  auto* t = new Texture2D();
  t->autorelease();
  t->width_ = width;
  t->height_ = height;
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
  page_ = nullptr;  // its own pixels from now on
  width_ = width;
  height_ = height;
  premultiplied_ = premultiplied;
  placeholder_ = false;
  ++version_;
}

}  // namespace bz
