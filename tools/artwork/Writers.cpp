// PNG and Ogg Vorbis writers, and the write-if-changed helper.
#include "tools/artwork/Writers.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace art {

namespace {

// Encodes pictures and sound into byte vectors in memory, and separately puts bytes on disk only
// when they differ from the file already there. libpng hands its output to a callback that appends
// to the caller's vector; Vorbis packets are gathered into Ogg pages, which are appended in order.
// Both encoders clear the output first and return false for input they cannot use.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// The bytes are already in the vector; supplying this keeps libpng from using its default stdio
// flush.
void pngFlush(png_structp) {}

// The page points into the stream's own memory, so it has to be copied before the next call on
// that stream.
void appendPage(const ogg_page& page, std::vector<uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out) {
  out.clear();
  // The buffer must hold exactly four bytes per pixel: 2 by 3 needs 24.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by jumping back here with a nonzero value, and partial output is then
  // discarded. The jump runs no destructors, so the code below should not create objects that need
  // them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return false;
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Fast compression: the build redraws these often and nobody ships them.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool encodeOgg(const std::vector<float>& samples, int sampleRate, std::vector<uint8_t>& out) {
  out.clear();
  if (sampleRate <= 0 || samples.empty()) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // One channel in variable bitrate at quality 0.3; a rate the encoder has no setup for ends here.
  if (vorbis_encode_init_vbr(&vi, 1, sampleRate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "brimzo_artgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x42525A4F);  // fixed serial: the same input gives the same bytes

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // The three headers go in before any audio, and flushing them makes the first audio packet start
  // on a new page, as Vorbis in Ogg requires.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) appendPage(page, out);

  const size_t chunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, samples.size() - pos);
    if (n == 0) {
      // Zero samples tells the encoder the input has ended, so it marks its last packet. 10000
      // samples go in as 4096, 4096, 1808 and then this call.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) buffer[0][i] = std::max(-1.0f, std::min(1.0f, samples[pos + i]));
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    // The encoder buffers ahead, so one chunk may release no block or several.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Gives a page only once enough data has gathered or the stream ends; until then packets
        // wait in the stream.
        while (ogg_stream_pageout(&os, &page) != 0) {
          appendPage(page, out);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      // Everything is in; whatever is left goes out on a last page.
      while (ogg_stream_flush(&os, &page) != 0) appendPage(page, out);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  // The block and the encoder state refer to vi, so vi is cleared last.
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return !out.empty();
}

bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& data) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Equal content leaves the file untouched, so its modification time stays and later build
      // steps see no change.
      if (old == data) return true;
    }
  }
  std::error_code ec;
  std::filesystem::path p(path);
  // A failure here is not tested on its own; opening the temporary file then fails and returns
  // false.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // The temporary file sits beside the target, so the rename stays within one directory and
  // replaces the old file in one step. The stream's scope ends first, which flushes and closes it
  // before the rename.
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace art
