// Output files of the generator: PNG pictures (libpng) and Ogg Vorbis sounds (libvorbis). Both are
// byte-for-byte repeatable: no time stamps, a fixed stream serial number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artwork/Raster.h"

namespace art {

// Straight-alpha RGBA8 as a PNG file in memory.
bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out);
// Mono samples (-1..1) as an Ogg Vorbis stream in memory.
bool encodeOgg(const std::vector<float>& samples, int sampleRate, std::vector<uint8_t>& out);

// Writes `data` to `path` unless the file already holds exactly these bytes (so a rebuild that
// changes nothing leaves the files alone). Creates missing folders. False when it cannot write.
bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& data);

}  // namespace art
