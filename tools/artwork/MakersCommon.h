// Small helpers shared by the maker files.
#pragma once

#include <cstdint>
#include <string>

#include "tools/artwork/Motifs.h"
#include "tools/artwork/Raster.h"

namespace art {

// A fixed pseudo-random sequence, so scattered details land in the same place on every run.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float uniform() { return (next() >> 8) * (1.0f / 16777216.0f); }
  float range(float a, float b) { return a + (b - a) * uniform(); }

 private:
  uint32_t s_;
};

uint32_t hashString(const std::string& s);

// A rectangle given in design points, in pixels.
inline Box pointsBox(float x, float y, float w, float h) { return {x * 2, y * 2, (x + w) * 2, (y + h) * 2}; }

// One digit or sign drawn into a strip cell. Styles: 0 score (white, dark outline), 1 plain
// (white, thin outline), 2 combo (yellow to orange, dark outline), 3 small (white).
void drawGlyphCell(Canvas& c, Box cell, const std::string& glyph, int style);

}  // namespace art
