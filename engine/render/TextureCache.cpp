/*
 * Maps picture names to shared textures and fills that map on demand, in parallel batches, or from
 * one background thread whose results addImage collects. Worker threads only decode: textures are
 * created and the map is changed on the calling thread, and since the map has no lock, calls on
 * the cache belong on one thread. Whatever a batch cannot load is left out of the map, so the
 * later addImage makes and logs the placeholder. The map and the page list each hold a reference,
 * which is how unused textures are recognised.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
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

// Rounds up so that a placeholder never falls short of the asked extent, and keeps the result in
// 1..8192: 10.2 points at scale 2 give 20.4, so 21 pixels.
int toPixels(float points, float scale) {
  float px = std::ceil(points * scale);
  if (!(px >= 1)) return 1;  // also catches NaN
  return px > 8192 ? 8192 : static_cast<int>(px);
}

// A muted colour derived from the name, so that different missing pictures stay tellable apart.
Color4B placeholderColorFor(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  // Each channel takes seven other bits of the hash, so it lies in 96..223, and the same name
  // gives the same colour on every run.
  return {static_cast<uint8_t>(96 + (h & 0x7f)), static_cast<uint8_t>(96 + ((h >> 8) & 0x7f)),
          static_cast<uint8_t>(96 + ((h >> 16) & 0x7f)), 255};
}

// The picture at `path` premultiplied, or with `sizesOnly` its size alone (`px` left empty).
bool readPicture(const std::string& path, bool sizesOnly, int& w, int& h, std::vector<uint8_t>& px) {
  // `px` stays empty here, and pictureTexture takes that as the sign to make a texture without
  // pixels.
  if (sizesOnly) return Image::readFileSize(path, w, h);
  Image image;
  if (!image.initWithImageFile(path)) return false;
  w = image.width();
  h = image.height();
  px = image.releasePixels();
  premultiplyAlpha(px.data(), px.size() / 4);
  return true;
}

// A texture of what readPicture gave: without pixels when it read a size only.
Texture2D* pictureTexture(std::vector<uint8_t>&& px, int w, int h) {
  return px.empty() ? Texture2D::createWithoutPixels(w, h) : Texture2D::createWithPixels(std::move(px), w, h, true);
}

}  // namespace

TextureCache& TextureCache::shared() {
  static TextureCache cache;
  return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) { return addImage(name, Size()); }

// Tries the map, then the background preload, then the file, and last makes a placeholder. The
// returned pointer is borrowed: a caller that keeps the texture must hold its own reference, or
// removeUnusedTextures may drop it.
Texture2D* TextureCache::addImage(const std::string& name, Size extent) {
  float scale = contentScaleFactor();
  auto it = textures_.find(name);
  if (it != textures_.end()) {
    Texture2D* t = it->second.get();
    // An earlier call may have made the placeholder for a smaller extent or none. It is grown in
    // place, so sprites already holding it see the same object.
    if (t->isPlaceholder() && extent.width > 0 && extent.height > 0) {
      t->growPlaceholder(toPixels(extent.width, scale), toPixels(extent.height, scale));
    }
    return t;
  }

  Texture2D* texture = takeBackground(name);
  std::string path;
  if (!texture && !name.empty()) path = FileUtils::shared().fullPathForFilename(name);
  if (!texture && !path.empty()) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (readPicture(path, sizesOnly_, w, h, px)) texture = pictureTexture(std::move(px), w, h);
  }
  if (!texture) {
    if (path.empty() && !name.empty()) path = FileUtils::shared().fullPathForFilename(name);
    // Each side falls back on its own: an extent of 100 x 0 points at scale 2 gives a placeholder
    // of 200 x 128 pixels.
    Size points(extent.width > 0 ? extent.width : kPlaceholderPoints,
                extent.height > 0 ? extent.height : kPlaceholderPoints);
    texture = Texture2D::createPlaceholder(toPixels(points.width, scale), toPixels(points.height, scale),
                                           placeholderColorFor(name));
    log("texture: %s \"%s\", drawing a placeholder", path.empty() ? "no picture" : "cannot decode", name.c_str());
  }
  // Placeholders are cached too, so the next request neither searches the disk nor logs again
  // until the key is removed.
  textures_[name] = texture;
  return texture;
}

// A decoded picture on its way to becoming a texture. Failure is told by a width of 0, not by
// empty pixels, which a successful sizes-only read has as well.
struct TextureCache::Decoded {
  std::string name;
  int width = 0, height = 0;    // 0 when the picture is missing or damaged
  std::vector<uint8_t> pixels;  // premultiplied; empty in sizes-only mode
};

std::vector<TextureCache::Decoded> TextureCache::decodeNew(const std::vector<std::string>& names) const {
  std::vector<Decoded> out;
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    if (name.empty() || textures_.count(name)) continue;
    // A name listed twice is decoded once; the map check above cannot catch this, as nothing is
    // added to the map here.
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
  // fetch_add gives each index to exactly one worker, so entries are written without a lock. This
  // holds only while `out` and `paths` keep their size, as they do from here on.
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < out.size();) {
      int w = 0, h = 0;
      if (!readPicture(paths[i], sizesOnly_, w, h, out[i].pixels)) continue;
      out[i].width = w;
      out[i].height = h;
    }
  };
  // hardware_concurrency may return 0 when the count is unknown.
  const size_t hw = std::max(1u, std::thread::hardware_concurrency());
  // Reading headers is quicker than starting a thread.
  const size_t workers = sizesOnly_ ? 1 : std::min<size_t>({out.size(), hw, size_t{8}});
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread is a worker too: three pictures on an eight-core
  // machine start two threads.
  for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  // The threads use locals of this function by reference, so they must end before it returns.
  for (std::thread& t : threads) t.join();
  return out;
}

// What the background thread and the main thread share: the list in order, how far the thread
// is, and the pixels it made. The thread only touches this (kept alive by its own reference).
struct TextureCache::Background {
  std::vector<std::string> names, paths;
  std::vector<Decoded> done;  // filled in order; entries up to `ready` are final
  size_t ready = 0;
  bool cancelled = false;
  std::mutex mutex;
  std::condition_variable progress;
  std::thread thread;
};

void TextureCache::preloadImagesInBackground(const std::vector<std::string>& names) {
  // The earlier thread must be joined before background_ lets go of it, since destroying a
  // joinable std::thread ends the program. Pixels of the earlier list that nobody took are dropped
  // once the new list replaces it.
  finishBackgroundPreload();
  if (sizesOnly_) return;  // addImage reads a header quicker than it could wait for a thread
  auto bg = std::make_shared<Background>();
  for (const std::string& name : names) {
    if (name.empty() || textures_.count(name) ||
        std::find(bg->names.begin(), bg->names.end(), name) != bg->names.end()) {
      continue;
    }
    std::string path = FileUtils::shared().fullPathForFilename(name);
    if (path.empty()) continue;
    bg->names.push_back(name);
    bg->paths.push_back(std::move(path));
  }
  if (bg->names.empty()) return;
  // Sized before the thread starts, so entries never move while both threads use the vector.
  bg->done.resize(bg->names.size());
  bg->thread = std::thread([bg] {
    for (size_t i = 0; i < bg->paths.size(); ++i) {
      {
        std::lock_guard<std::mutex> lock(bg->mutex);
        // Checked once per picture, so cancelling still waits for the one being decoded.
        if (bg->cancelled) break;
      }
      Decoded d;
      d.name = bg->names[i];
      int w = 0, h = 0;
      // Decoded outside the lock, so that addImage can take finished pictures meanwhile.
      if (readPicture(bg->paths[i], false, w, h, d.pixels)) {
        d.width = w;
        d.height = h;
      }
      std::lock_guard<std::mutex> lock(bg->mutex);
      bg->done[i] = std::move(d);
      bg->ready = i + 1;
      bg->progress.notify_all();
    }
    std::lock_guard<std::mutex> lock(bg->mutex);
    bg->ready = bg->paths.size();  // also when cancelled: nobody waits for the rest
    bg->progress.notify_all();
  });
  background_ = bg;
}

void TextureCache::finishBackgroundPreload() {
  if (background_ && background_->thread.joinable()) background_->thread.join();
}

// Also gives nullptr for a picture that failed to decode; addImage then tries the file itself and
// ends with a placeholder.
Texture2D* TextureCache::takeBackground(const std::string& name) {
  if (!background_) return nullptr;
  Background& bg = *background_;
  auto it = std::find(bg.names.begin(), bg.names.end(), name);
  if (it == bg.names.end()) return nullptr;
  const size_t i = static_cast<size_t>(it - bg.names.begin());
  Decoded d;
  {
    std::unique_lock<std::mutex> lock(bg.mutex);
    // `ready` counts finished entries, so entry 2 is final once it reaches 3.
    bg.progress.wait(lock, [&] { return bg.ready > i; });
    d = std::move(bg.done[i]);
    bg.done[i] = Decoded();
  }
  bg.names[i].clear();  // taken; a later addImage of the name finds the texture in the cache
  if (d.width == 0) return nullptr;
  return Texture2D::createWithPixels(std::move(d.pixels), d.width, d.height, true);
}

void TextureCache::preloadImages(const std::vector<std::string>& names) {
  for (Decoded& d : decodeNew(names)) {
    if (d.width == 0) continue;
    if (Texture2D* t = pictureTexture(std::move(d.pixels), d.width, d.height)) textures_[d.name] = t;
  }
}

namespace {

// Copies a premultiplied picture onto a page at (x, y) and repeats its edge pixels into the
// border around it.
void blit(std::vector<uint8_t>& page, int pageWidth, const std::vector<uint8_t>& px, int w, int h, int x, int y) {
  const size_t stride = static_cast<size_t>(pageWidth) * 4;
  // Rows outside the picture are clamped to its first or last row: with h = 4, row -1 copies row 0
  // and row 4 copies row 3. Linear filtering at an edge then meets the picture's own colour
  // instead of a neighbour's.
  for (int row = -kAtlasBorder; row < h + kAtlasBorder; ++row) {
    const int srcRow = std::clamp(row, 0, h - 1);
    const uint8_t* src = px.data() + static_cast<size_t>(srcRow) * static_cast<size_t>(w) * 4;
    // `row` starts below zero, so the placement must leave kAtlasBorder pixels free on every side
    // or this writes outside the picture's slot.
    uint8_t* dst = page.data() + static_cast<size_t>(y + row) * stride + static_cast<size_t>(x) * 4;
    std::memcpy(dst, src, static_cast<size_t>(w) * 4);
    // Runs for the clamped rows too, which fills the corners of the border.
    for (int b = 1; b <= kAtlasBorder; ++b) {
      std::memcpy(dst - b * 4, src, 4);
      std::memcpy(dst + (w - 1 + b) * 4, src + (w - 1) * 4, 4);
    }
  }
}

}  // namespace

size_t TextureCache::addImagesToAtlas(const std::vector<std::string>& names, int maxPageSide) {
  std::vector<Decoded> decoded = decodeNew(names);
  // `usable`, `sizes` and the layout's placements share one index, so failed pictures are left out
  // of both lists together.
  std::vector<Decoded*> usable;
  std::vector<AtlasSize> sizes;
  for (Decoded& d : decoded) {
    if (d.width == 0) continue;
    usable.push_back(&d);
    sizes.push_back({d.width, d.height});
  }
  const AtlasLayout layout = packAtlas(sizes, maxPageSide);
  std::vector<std::vector<uint8_t>> pagePixels(layout.pages.size());
  for (size_t p = 0; p < layout.pages.size() && !sizesOnly_; ++p) {
    pagePixels[p].assign(static_cast<size_t>(layout.pages[p].width) * static_cast<size_t>(layout.pages[p].height) * 4,
                         0);
  }
  for (size_t i = 0; i < usable.size() && !sizesOnly_; ++i) {
    const AtlasPlacement& at = layout.placements[i];
    // A negative page marks a picture that was not placed; it gets a texture of its own below.
    if (at.page < 0) continue;
    blit(pagePixels[static_cast<size_t>(at.page)], layout.pages[static_cast<size_t>(at.page)].width, usable[i]->pixels,
         usable[i]->width, usable[i]->height, at.x, at.y);
  }
  std::vector<Texture2D*> pages;
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    Texture2D* page = pictureTexture(std::move(pagePixels[p]), layout.pages[p].width, layout.pages[p].height);
    // Pushed even when null, so that page indices keep matching the layout.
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
    // The pixels are still here, because blit only copied them.
    if (!t) t = pictureTexture(std::move(d.pixels), d.width, d.height);
    if (t) textures_[d.name] = t;
  }
  return packed;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
  Texture2D* texture = Texture2D::createWithImage(image, true);
  // An empty image leaves an earlier texture under `key` in place.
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

std::vector<std::string> TextureCache::keys() const {
  std::vector<std::string> out;
  for (const auto& entry : textures_) out.push_back(entry.first);
  return out;
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the map's own reference.
    if (it->second->getReferenceCount() == 1) {
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // Must follow the loop above: a picture on a page holds a reference to it, so a page becomes
  // free only once its pictures are gone.
  pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                              [](const RefPtr<Texture2D>& p) { return p->getReferenceCount() == 1; }),
               pages_.end());
}

void TextureCache::removeAllTextures() {
  // The thread is stopped and joined before its shared state is released.
  if (background_) {
    {
      std::lock_guard<std::mutex> lock(background_->mutex);
      background_->cancelled = true;
    }
    finishBackgroundPreload();
    background_.reset();
  }
  textures_.clear();
  pages_.clear();
}

TextureCache::~TextureCache() { removeAllTextures(); }

}  // namespace bz
