// Decoded pictures: PNG or JPEG (detected from the bytes) to straight-alpha RGBA8.
//
// Friends' pictures arrive from outside, so decoding is fed untrusted bytes: corrupt, truncated or
// oversized (more than kMaxDimension on a side) input fails cleanly and leaves the image empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bz {

class Image {
 public:
  static constexpr int kMaxDimension = 4096;
  enum class Format { Unknown, Png, Jpeg };

  static Format detectFormat(const uint8_t* data, size_t size);
  bool initWithImageData(const uint8_t* data, size_t size);
  bool initWithImageFile(const std::string& fullPath);
  // The size a picture would decode to, read from its header alone (no pixels decoded): for a
  // renderer that needs sizes only. False, as decoding would fail, for bytes that are neither PNG
  // nor JPEG, a damaged header or a size over kMaxDimension; damage past the header goes unseen.
  static bool readSize(const uint8_t* data, size_t size, int& width, int& height);
  static bool readFileSize(const std::string& fullPath, int& width, int& height);
  // Raw pixels, as friends' pictures can also arrive: `rgba` holds width * height * 4 bytes.
  bool initWithRawData(const uint8_t* rgba, int width, int height);
  // The same for pixels whose size came from outside with them (a friend's picture handed over by
  // the Java side): fails unless `size` bytes hold at least width * height * 4, so a stated size
  // larger than the buffer is never read past. Extra bytes are ignored.
  bool initWithRawData(const uint8_t* rgba, size_t size, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  // Hands the pixels over and leaves the image empty.
  std::vector<uint8_t> releasePixels();
  // Saves as PNG (screenshots, the picture cache, generated artwork).
  bool saveToPng(const std::string& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
};

}  // namespace bz
