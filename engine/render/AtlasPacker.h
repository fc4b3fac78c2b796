// Places pictures on atlas pages: shelves filled tallest first, each picture with a border of
// kAtlasBorder pixels (filled with its own edge pixels when the page is drawn up) so that filtered
// sampling at a picture's edge never reaches its neighbour. Pure geometry, no pixels.
#pragma once

#include <vector>

namespace bz {

constexpr int kAtlasBorder = 2;

struct AtlasSize {
  int width = 0, height = 0;
};

struct AtlasPlacement {
  int page = -1;     // -1: larger than a page (with its border); it is left out
  int x = 0, y = 0;  // the picture's top-left pixel on its page (inside the border)
};

struct AtlasLayout {
  std::vector<AtlasPlacement> placements;  // one per picture, in the order given
  std::vector<AtlasSize> pages;            // each page's size, cut down to what it uses
};

// Pages are at most `maxSide` pixels on a side.
AtlasLayout packAtlas(const std::vector<AtlasSize>& pictures, int maxSide);

}  // namespace bz
