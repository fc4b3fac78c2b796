// A picture in memory: RGBA8 pixels plus the id a GPU backend uses to upload them lazily.
//
// Sizes are in pixels; getContentSize() is in points (pixels divided by the content scale factor,
// because artwork is drawn for a screen twice the 320 x 480 design). A placeholder stands in for a
// picture that could not be loaded: it has a size but no pixel data, and draws as one flat colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {

class Image;

class Texture2D : public Ref {
 public:
  // From a decoded image (straight alpha). With `premultiply` the colour is multiplied by alpha, as
  // the default sprite blending expects. nullptr for an empty image.
  static Texture2D* createWithImage(const Image& image, bool premultiply = true);
  // From raw RGBA8 rows (top row first), `width * height * 4` bytes; `premultiplied` tells how the
  // colour is stored. nullptr for a non-positive size or missing data.
  static Texture2D* createWithData(const uint8_t* rgba, int width, int height, bool premultiplied);
  // Takes `rgba` (width * height * 4 bytes, top row first) without copying; `premultiplied` tells
  // how the colour is stored. nullptr for a bad size.
  static Texture2D* createWithPixels(std::vector<uint8_t>&& rgba, int width, int height, bool premultiplied);
  // A stand-in of `width` x `height` pixels, drawn as `color`.
  static Texture2D* createPlaceholder(int width, int height, Color4B color);
  // A picture known by its size alone, for a renderer that reads no pixels (TextureCache's
  // sizes-only mode): not a placeholder, so the game treats it as the loaded picture it stands
  // for. nullptr for a bad size.
  static Texture2D* createWithoutPixels(int width, int height);
  // A picture kept on an atlas page: `page` holds its pixels with the top-left one at (x, y). This
  // texture has the picture's own size and no pixels of its own; sprites cut rectangles from it as
  // from any picture, and a drawing backend draws them from the page. nullptr when the rectangle
  // is not inside the page.
  static Texture2D* createOnPage(Texture2D* page, int x, int y, int width, int height);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // Size in points: pixels / the content scale factor (ContentScale.h).
  Size getContentSize() const;

  // Unique per texture for the process; a GPU backend keys its uploads on it.
  uint32_t getId() const { return id_; }
  // Changes whenever the pixels (or a placeholder's size) change, so an upload can be refreshed.
  uint32_t getVersion() const { return version_; }
  // Top row first; empty for a placeholder and a texture made without pixels.
  const std::vector<uint8_t>& getPixels() const { return pixels_; }
  bool hasPremultipliedAlpha() const { return premultiplied_; }

  // The page this picture is kept on, and where on it (nullptr for a picture of its own).
  const Texture2D* atlasPage() const { return page_.get(); }
  int atlasX() const { return pageX_; }
  int atlasY() const { return pageY_; }

  bool isPlaceholder() const { return placeholder_; }
  Color4B getPlaceholderColor() const { return placeholderColor_; }
  // Makes a placeholder at least `width` x `height` pixels (sprites cut rectangles from it).
  void growPlaceholder(int width, int height);

  // Replaces the pixels (e.g. a label re-rendered). Ignored for bad sizes.
  void updateWithData(const uint8_t* rgba, int width, int height, bool premultiplied);

 protected:
  Texture2D();

 private:
  int width_ = 0;
  int height_ = 0;
  uint32_t id_ = 0;
  uint32_t version_ = 1;
  bool premultiplied_ = true;
  bool placeholder_ = false;
  Color4B placeholderColor_;
  std::vector<uint8_t> pixels_;
  RefPtr<Texture2D> page_;
  int pageX_ = 0, pageY_ = 0;
};

// Multiplies each pixel's colour by its alpha, rounding to nearest (straight to premultiplied).
void premultiplyAlpha(uint8_t* rgba, size_t pixelCount);

}  // namespace bz
