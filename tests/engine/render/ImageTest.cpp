/*
 * Checks decoding, encoding and size reading of PNG and JPEG pictures against bytes built in
 * memory with libpng and libjpeg. The encoder helpers produce valid files, which the tests decode
 * as they are, or first cut short, damage or swap for noise. Pixels are compared as straight-alpha
 * RGBA rows, exactly for PNG and raw data and within a tolerance for JPEG. Failing input must
 * return false, and where a picture was loaded before, it must leave the image empty. Tests that
 * expect failures swap the process's log sink and put it back afterwards.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/services/TempDir.h"

namespace bz {
namespace {

// Encodes tightly packed pixels with libpng's simplified API, whose version field has to be set
// before any call. The row stride of 0 tells libpng that rows follow each other without padding.
std::vector<uint8_t> encodePng(int w, int h, png_uint_32 format, const std::vector<uint8_t>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = format;
  png_alloc_size_t size = 0;
  // A sizing pass without an output buffer; the macro takes the struct itself, not its address,
  // and stores the needed byte count in `size`.
  png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  // The write call sets `size` to the bytes really written, so the buffer is trimmed to leave no
  // trailing zeros after the file.
  out.resize(size);
  return out;
}

// Gray when `components` is 1, RGB when 3; the left half is `left`, the right half `right`.
std::vector<uint8_t> encodeJpeg(int w, int h, int components, uint8_t left, uint8_t right, bool progressive = false,
                                bool noisy = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer itself and settles `mem` and `size` only when compression
  // finishes, so neither may be read before jpeg_finish_compress.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; quality and progressive
  // mode adjust the defaults and have to follow.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // One row serves for the whole picture, as each line has the same two halves. With `noisy` it is
  // refilled before each line, and `left` and `right` no longer matter.
  std::vector<uint8_t> row(static_cast<size_t>(w) * components);
  for (int x = 0; x < w; ++x) {
    for (int k = 0; k < components; ++k) row[x * components + k] = x < w / 2 ? left : right;
  }
  // The fixed seed makes the noisy file the same on each run, so the cut made halfway through it
  // falls at the same place.
  std::mt19937 rng(3);
  while (c.next_scanline < c.image_height) {
    if (noisy)
      for (auto& b : row) b = static_cast<uint8_t>(rng());
    // The writer takes an array of row pointers; `r` is an array of one, and each call moves
    // next_scanline on by one.
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  // The memory destination uses malloc and leaves the buffer to the caller, so it is freed here,
  // after the copy into `out`.
  std::free(mem);
  return out;
}

// Pixels that differ by column and row, so swapped axes or a wrong stride show up. Values wrap at
// 256: row 15 has green 15 * 31 = 465, stored as 209.
std::vector<uint8_t> gradientRgba(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 17);
      p[1] = static_cast<uint8_t>(y * 31);
      p[2] = static_cast<uint8_t>(x * y);
      p[3] = static_cast<uint8_t>((x + y) * 13);  // includes alpha 0 with colour: straight alpha
    }
  }
  return px;
}

// Exact equality rules out a trip through premultiplied alpha. Pixel (1, 0) has red 17 at alpha
// 13: premultiplied it rounds to 1, and dividing back gives 20. The unequal sides, 13 x 7, also
// catch a swapped width and height.
TEST(Image, PngSavedAndLoadedKeepsEveryPixelAndStraightAlpha) {
  test::TempDir dir;
  const int w = 13, h = 7;
  std::vector<uint8_t> px = gradientRgba(w, h);
  Image original;
  ASSERT_TRUE(original.initWithRawData(px.data(), w, h));
  ASSERT_TRUE(original.saveToPng(dir.file("out.png")));

  Image back;
  ASSERT_TRUE(back.initWithImageFile(dir.file("out.png")));
  EXPECT_EQ(back.width(), w);
  EXPECT_EQ(back.height(), h);
  EXPECT_EQ(back.rgba(), px);
}

TEST(Image, PngOfOtherColourTypesDecodesToRgba) {
  std::vector<uint8_t> gray{0, 128, 255, 7};
  auto bytes = encodePng(2, 2, PNG_FORMAT_GRAY, gray);
  ASSERT_EQ(Image::detectFormat(bytes.data(), bytes.size()), Image::Format::Png);
  Image img;
  ASSERT_TRUE(img.initWithImageData(bytes.data(), bytes.size()));
  // Four pixels of four bytes; an assertion rather than an expectation, because the loop below
  // indexes up to byte 15.
  ASSERT_EQ(img.rgba().size(), 16u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(img.rgba()[i * 4 + 0], gray[i]);
    EXPECT_EQ(img.rgba()[i * 4 + 1], gray[i]);
    EXPECT_EQ(img.rgba()[i * 4 + 2], gray[i]);
    EXPECT_EQ(img.rgba()[i * 4 + 3], 255);
  }
}

TEST(Image, JpegDecodesColourAndGreyToOpaqueRgba) {
  struct Case {
    const char* name;
    int components;
    bool progressive;
  };
  // The same two-tone picture goes through baseline colour, single-channel and progressive files,
  // and each has to come out as four-channel pixels.
  for (const Case& c : {Case{"rgb", 3, false}, Case{"grey", 1, false}, Case{"progressive", 3, true}}) {
    SCOPED_TRACE(c.name);
    auto bytes = encodeJpeg(32, 16, c.components, 20, 230, c.progressive);
    ASSERT_EQ(Image::detectFormat(bytes.data(), bytes.size()), Image::Format::Jpeg);
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes.data(), bytes.size()));
    EXPECT_EQ(img.width(), 32);
    EXPECT_EQ(img.height(), 16);
    const auto& p = img.rgba();
    // Reads channel `k` at column `x` and row `y` counted from the top, with 32 as the row length.
    // Columns 3 and 28 lie well inside their halves, far from the change at column 16.
    auto at = [&](int x, int y, int k) { return static_cast<int>(p[(y * 32 + x) * 4 + k]); };
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(at(3, 8, k), 20, 6);  // lossy, so close rather than equal
      EXPECT_NEAR(at(28, 8, k), 230, 6);
    }
    EXPECT_EQ(at(3, 8, 3), 255);
  }
}

TEST(Image, GarbageTruncatedAndOversizedInputFailsCleanly) {
  std::vector<uint8_t> png = encodePng(16, 16, PNG_FORMAT_RGBA, gradientRgba(16, 16));
  // Noise, so that the entropy-coded data and not the tables make up most of the file.
  std::vector<uint8_t> jpeg = encodeJpeg(128, 128, 3, 0, 0, false, true);
  std::vector<uint8_t> badCrc = png;
  // XOR with a nonzero value is certain to change the byte, whatever it held.
  badCrc[png.size() / 2] ^= 0x55;
  std::vector<uint8_t> noise(4096);
  std::mt19937 rng(7);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  // The first 8 bytes are the PNG signature, so this input is recognised as PNG and fails only
  // once the chunks are read.
  std::vector<uint8_t> pngNoise(png.begin(), png.begin() + 8);
  pngNoise.insert(pngNoise.end(), noise.begin(), noise.end());
  std::vector<uint8_t> jpegNoise{0xFF, 0xD8, 0xFF};
  jpegNoise.insert(jpegNoise.end(), noise.begin(), noise.end());
  // One row that is a single pixel wider than the cap. The file built from it is well formed, so
  // only the dimension check can refuse it.
  std::vector<uint8_t> wideRow(static_cast<size_t>(Image::kMaxDimension + 1) * 4, 255);

  // The cut points follow the file layouts. A PNG has 8 signature bytes and a 25-byte header
  // chunk, so 30 bytes stop inside that chunk; 40 bytes of the JPEG end before the frame header
  // that holds its size.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"noise", noise},
      {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"png cut in the header", std::vector<uint8_t>(png.begin(), png.begin() + 30)},
      {"png cut in the data", std::vector<uint8_t>(png.begin(), png.begin() + png.size() * 2 / 3)},
      {"png damaged byte", badCrc},
      {"png signature then noise", pngNoise},
      {"jpeg cut in the header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40)},
      {"jpeg cut in the data", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
      {"jpeg marker then noise", jpegNoise},
      {"png wider than the cap", encodePng(Image::kMaxDimension + 1, 1, PNG_FORMAT_RGBA, wideRow)},
      {"jpeg taller than the cap", encodeJpeg(8, Image::kMaxDimension + 1, 1, 0, 0)},
  };
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    Image img;
    std::vector<uint8_t> good = gradientRgba(2, 2);
    // Each case starts from a loaded 2 x 2 picture; with a fresh image the emptiness checks below
    // would pass without any clearing.
    ASSERT_TRUE(img.initWithRawData(good.data(), 2, 2));
    EXPECT_FALSE(img.initWithImageData(bytes.data(), bytes.size()));
    EXPECT_TRUE(img.empty());  // an earlier picture does not survive a failed decode
    EXPECT_EQ(img.height(), 0);
    EXPECT_TRUE(img.rgba().empty());
  }
  // The sink holds a reference to the local `lines`, so it is removed before that vector goes
  // away.
  setLogSink(nullptr);
  // At least one line for each case, as a single failure may log more than once.
  EXPECT_GE(lines.size(), cases.size());  // each failure says why
}

// The size-only read takes the header's word: it agrees with decoding wherever the header is
// whole, and fails where decoding would fail on the header.
TEST(Image, ReadSizeGivesTheDecodedSizeFromTheHeaderAlone) {
  std::vector<uint8_t> png = encodePng(16, 9, PNG_FORMAT_RGBA, gradientRgba(16, 9));
  std::vector<uint8_t> grey = encodePng(5, 3, PNG_FORMAT_GRAY, std::vector<uint8_t>(15, 90));
  std::vector<uint8_t> jpeg = encodeJpeg(32, 16, 3, 20, 230);
  std::vector<uint8_t> wideRow(static_cast<size_t>(Image::kMaxDimension + 1) * 4, 255);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    int width, height;
  } cases[] = {
      {"png", png, true, 16, 9},
      {"grey png", grey, true, 5, 3},
      {"jpeg", jpeg, true, 32, 16},
      {"progressive jpeg", encodeJpeg(7, 30, 1, 0, 0, true), true, 7, 30},
      // Damage past the header is not looked at.
      {"png cut in the data", std::vector<uint8_t>(png.begin(), png.begin() + png.size() * 2 / 3), true, 16, 9},
      {"empty", {}, false, 0, 0},
      {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), false, 0, 0},
      {"png cut in the header", std::vector<uint8_t>(png.begin(), png.begin() + 30), false, 0, 0},
      {"jpeg cut in the header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40), false, 0, 0},
      {"png wider than the cap", encodePng(Image::kMaxDimension + 1, 1, PNG_FORMAT_RGBA, wideRow), false, 0, 0},
      {"jpeg taller than the cap", encodeJpeg(8, Image::kMaxDimension + 1, 1, 0, 0), false, 0, 0},
  };
  setLogSink([](const std::string&) {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from -1 means a successful read that forgot to fill in a size cannot match. For
    // refused input only the return value is checked, not what is left in `w` and `h`.
    int w = -1, h = -1;
    ASSERT_EQ(Image::readSize(c.bytes.data(), c.bytes.size(), w, h), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  setLogSink(nullptr);

  // The same PNG read by path must give the size found in memory, and a missing file must report
  // failure.
  test::TempDir dir;
  const std::string file = dir.file("p.png");
  ASSERT_TRUE(FileUtils::writeFileAtomic(file, png.data(), png.size()));
  int w = 0, h = 0;
  EXPECT_TRUE(Image::readFileSize(file, w, h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 9);
  setLogSink([](const std::string&) {});
  EXPECT_FALSE(Image::readFileSize(dir.file("missing.png"), w, h));
  setLogSink(nullptr);
}

TEST(Image, RawPixelsAndFilesAreChecked) {
  std::vector<uint8_t> px = gradientRgba(3, 2);
  Image img;
  EXPECT_TRUE(img.initWithRawData(px.data(), 3, 2));
  EXPECT_EQ(img.rgba(), px);
  EXPECT_FALSE(img.initWithRawData(px.data(), 0, 2));
  EXPECT_FALSE(img.initWithRawData(px.data(), -3, 2));
  EXPECT_FALSE(img.initWithRawData(nullptr, 3, 2));
  EXPECT_FALSE(img.initWithRawData(px.data(), Image::kMaxDimension + 1, 1));
  // The first call loaded a picture, so being empty here shows that the refused calls removed it.
  EXPECT_TRUE(img.empty());

  // Pixels handed over with their own byte count: a stated size the bytes cannot hold is refused
  // (and clears what was there), never read past; spare bytes are ignored.
  const struct {
    const char* name;
    size_t size;
    int width, height;
    bool ok;
  } counted[] = {
      {"exact", px.size(), 3, 2, true},
      {"spare bytes", px.size(), 2, 2, true},
      {"one byte short", px.size() - 1, 3, 2, false},
      {"taller than the bytes", px.size(), 3, 3, false},
      {"huge stated size", px.size(), Image::kMaxDimension, Image::kMaxDimension, false},
      {"no bytes", 0, 1, 1, false},
  };
  // `px` holds 3 * 2 * 4 = 24 bytes. One byte less refuses 3 x 2, and 3 x 3 would need 36; 2 x 2
  // uses the first 16 and ignores the rest. The 1 x 1 load before each case gives a refusal
  // something to clear.
  for (const auto& c : counted) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(img.initWithRawData(px.data(), 1, 1));
    EXPECT_EQ(img.initWithRawData(px.data(), c.size, c.width, c.height), c.ok);
    EXPECT_EQ(img.width(), c.ok ? c.width : 0);
    EXPECT_EQ(img.rgba().size(), c.ok ? static_cast<size_t>(c.width * c.height * 4) : 0u);
    if (c.ok) {
      EXPECT_TRUE(std::equal(img.rgba().begin(), img.rgba().end(), px.begin()));
    }
  }
  // The last case above was refused, so `img` is empty at this point; reordering the table would
  // change what this line tests.
  EXPECT_FALSE(img.saveToPng("/tmp/never-written.png"));  // nothing to save

  test::TempDir dir;
  EXPECT_FALSE(img.initWithImageFile(dir.file("missing.png")));
  // 13 is the length of the text without its terminator. The .png name does not help: the contents
  // are no picture, so loading must fail.
  ASSERT_TRUE(FileUtils::writeFileAtomic(dir.file("text.png"), "not a picture", 13));
  EXPECT_FALSE(img.initWithImageFile(dir.file("text.png")));
}

}  // namespace
}  // namespace bz
