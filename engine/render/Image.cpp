/*
 * Turns PNG and JPEG bytes into packed RGBA8 pixels, reads a picture's size from its header, and
 * encodes pixels back to PNG. The leading bytes, not a file name, pick the codec: libpng's
 * simplified API, or libjpeg, whose errors come back by longjmp. Both decoders check the
 * dimensions before allocating pixels, and fill a local buffer that the image takes over only
 * after success. A failed init therefore leaves the image empty, and width, height and pixels
 * change together.
 */
#include "engine/render/Image.h"

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace bz {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// libjpeg-turbo's advice for untrusted input: a progressive file with thousands of tiny scans
// costs minutes of CPU while staying small.
constexpr int kMaxJpegScans = 500;

// Takes long long so that the libraries' unsigned 32-bit sizes keep their value: 4294967295 stays
// over the limit instead of turning into -1. The limit also bounds a decoded picture to 4096 *
// 4096 * 4 = 67108864 bytes.
bool sizeAllowed(long long w, long long h) {
  return w > 0 && h > 0 && w <= Image::kMaxDimension && h <= Image::kMaxDimension;
}

// Reads the chunks before the pixel data and checks the size; on success `image` holds the
// header and must be finished or freed.
bool beginPng(png_image& image, const uint8_t* data, size_t size) {
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // A failed begin has already released libpng's own state, so only the size check further down
  // needs png_image_free.
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    log("Image: PNG rejected: %s", image.message);
    return false;
  }
  if (!sizeAllowed(image.width, image.height)) {
    log("Image: PNG of %ux%u is over the %d pixel limit", image.width, image.height, Image::kMaxDimension);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool decodePng(const uint8_t* data, size_t size, std::vector<uint8_t>& out, int& width, int& height) {
  png_image image;
  if (!beginPng(image, data, size)) return false;
  // 8-bit RGBA output from the simplified API is sRGB with straight (not premultiplied) alpha.
  image.format = PNG_FORMAT_RGBA;
  // The format has to be set first, since PNG_IMAGE_SIZE derives the byte count from it: 10x10 in
  // RGBA needs 400. Stride 0 in the read below means rows packed without padding.
  out.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
    log("Image: PNG damaged: %s", image.message);
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

// `base` comes first so that the jpeg_error_mgr pointer libjpeg holds in cinfo->err can be cast
// back to the whole struct.
struct JpegErrors {
  jpeg_error_mgr base;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Stands in for libjpeg's default error_exit, which would end the process. It must not return to
// libjpeg. The text is formatted before the jump because the landing code logs it and then
// destroys cinfo.
void jpegFail(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  cinfo->err->format_message(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are data problems too; a cut-off file is one, and must not decode as grey rows.
void jpegMessage(j_common_ptr cinfo, int level) {
  // Negative levels are warnings, the rest trace output. Only the early end of the data is made
  // fatal; other messages are dropped here and decoding goes on.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpegFail(cinfo);
}

// libjpeg calls this repeatedly as it works, also while jpeg_start_decompress takes in the scans
// of a progressive file. Scan 501 ends the decode by the same jump as an error, with its own
// message.
void jpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) {
      auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
      std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
      std::longjmp(errors->jump, 1);
    }
  }
}

// libjpeg's errors and warnings end in jpegFail's longjmp; the caller sets the jump point itself,
// in its own frame, right after this.
void routeJpegErrors(jpeg_decompress_struct& cinfo, JpegErrors& errors) {
  // Zeroing leaves cinfo.mem null, so jpeg_destroy_decompress has nothing to free if
  // jpeg_create_decompress itself fails.
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = jpegFail;
  errors.base.emit_message = jpegMessage;
  errors.message[0] = '\0';
}

bool pngSize(const uint8_t* data, size_t size, int& width, int& height) {
  png_image image;
  if (!beginPng(image, data, size)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  png_image_free(&image);
  return true;
}

// The header only; errors end as in decodeJpeg.
bool jpegSize(const uint8_t* data, size_t size, int& width, int& height) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  routeJpegErrors(cinfo, errors);
  // Armed before the first libjpeg call that can fail, as jpegFail needs a live jump point. An
  // error lands here with a nonzero result.
  if (setjmp(errors.jump)) {
    log("Image: JPEG damaged: %s", errors.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  const bool allowed = sizeAllowed(cinfo.image_width, cinfo.image_height);
  if (!allowed) {
    log("Image: JPEG of %ux%u is over the %d pixel limit", cinfo.image_width, cinfo.image_height, Image::kMaxDimension);
  } else {
    width = static_cast<int>(cinfo.image_width);
    height = static_cast<int>(cinfo.image_height);
  }
  jpeg_destroy_decompress(&cinfo);
  return allowed;
}

// Only plain data lives in this frame across setjmp/longjmp; `out` belongs to the caller.
bool decodeJpeg(const uint8_t* data, size_t size, std::vector<uint8_t>& out, int& width, int& height) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  routeJpegErrors(cinfo, errors);
  progress.progress_monitor = jpegProgress;
  if (setjmp(errors.jump)) {
    log("Image: JPEG damaged: %s", errors.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // Set after jpeg_create_decompress, which zeroes cinfo apart from err and client_data; set
  // earlier, the scan limit would be lost.
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!sizeAllowed(cinfo.image_width, cinfo.image_height)) {
    log("Image: JPEG of %ux%u is over the %d pixel limit", cinfo.image_width, cinfo.image_height, Image::kMaxDimension);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Belongs between jpeg_read_header, which fills in the default colour space, and
  // jpeg_start_decompress, which acts on it. JPEG has no alpha, so libjpeg-turbo writes 255 there.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
  out.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    // libjpeg advances output_scanline by the rows it delivered, so the target row is worked out
    // afresh each time.
    JSAMPROW row = out.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  width = static_cast<int>(cinfo.output_width);
  height = static_cast<int>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

// Lengths are checked before bytes are compared, so short or empty input gives Unknown. Only the
// start is examined; later damage is left for the decoder to find.
Image::Format Image::detectFormat(const uint8_t* data, size_t size) {
  if (!data) return Format::Unknown;
  if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    return Format::Png;
  }
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
  return Format::Unknown;
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
  width_ = height_ = 0;
  rgba_.clear();
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  bool ok = false;
  switch (detectFormat(data, size)) {
    case Format::Png:
      ok = decodePng(data, size, pixels, w, h);
      break;
    case Format::Jpeg:
      ok = decodeJpeg(data, size, pixels, w, h);
      break;
    case Format::Unknown:
      log("Image: %zu bytes are neither PNG nor JPEG", size);
      break;
  }
  if (!ok) return false;
  width_ = w;
  height_ = h;
  rgba_ = std::move(pixels);
  return true;
}

// Width and height are written only on success; after a failure the caller's values are unchanged.
bool Image::readSize(const uint8_t* data, size_t size, int& width, int& height) {
  switch (detectFormat(data, size)) {
    case Format::Png:
      return pngSize(data, size, width, height);
    case Format::Jpeg:
      return jpegSize(data, size, width, height);
    case Format::Unknown:
      log("Image: %zu bytes are neither PNG nor JPEG", size);
      break;
  }
  return false;
}

bool Image::readFileSize(const std::string& fullPath, int& width, int& height) {
  std::vector<uint8_t> bytes;
  // The whole file is loaded, although only its header is then parsed.
  if (!FileUtils::readFile(fullPath, bytes)) {
    log("Image: cannot read %s", fullPath.c_str());
    return false;
  }
  return readSize(bytes.data(), bytes.size(), width, height);
}

std::vector<uint8_t> Image::releasePixels() {
  width_ = height_ = 0;
  std::vector<uint8_t> out = std::move(rgba_);
  // A moved-from vector has unspecified contents, so it is cleared to match the zero size.
  rgba_.clear();
  return out;
}

bool Image::initWithImageFile(const std::string& fullPath) {
  std::vector<uint8_t> bytes;
  if (!FileUtils::readFile(fullPath, bytes)) {
    // initWithImageData is not reached on this path, so the old picture is dropped here.
    width_ = height_ = 0;
    rgba_.clear();
    log("Image: cannot read %s", fullPath.c_str());
    return false;
  }
  return initWithImageData(bytes.data(), bytes.size());
}

// `rgba` must not point into this image's own pixels, which are cleared before the copy.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
  width_ = height_ = 0;
  rgba_.clear();
  if (!rgba || !sizeAllowed(width, height)) return false;
  rgba_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
  width_ = width;
  height_ = height;
  return true;
}

// For 2x2 pixels 16 bytes are needed: 15 fails, and of 20 the first 16 are used. A null pointer or
// a size out of range falls through to the other overload, which empties the image and returns
// false.
bool Image::initWithRawData(const uint8_t* rgba, size_t size, int width, int height) {
  // sizeAllowed first: it keeps width * height * 4 far from overflowing.
  if (rgba && sizeAllowed(width, height) && size < static_cast<size_t>(width) * height * 4) {
    width_ = height_ = 0;
    rgba_.clear();
    log("Image: %zu bytes cannot hold %dx%d RGBA pixels", size, width, height);
    return false;
  }
  return initWithRawData(rgba, width, height);
}

bool Image::saveToPng(const std::string& path) const {
  if (empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the encoded size; the second call writes into a
  // buffer of that size and updates `size` to the bytes used.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba_.data(), 0, nullptr)) {
    log("Image: cannot encode PNG: %s", image.message);
    return false;
  }
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgba_.data(), 0, nullptr)) {
    log("Image: cannot encode PNG: %s", image.message);
    return false;
  }
  return FileUtils::writeFileAtomic(path, encoded.data(), size);
}

}  // namespace bz
