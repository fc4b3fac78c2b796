/*
 * Assigns each picture a page and position by filling horizontal shelves from left to right.
 * Pictures are visited tallest first; each goes on the first shelf with room, else on a new shelf
 * of the first page with height left, else on a new page. Sizes include the border on both sides
 * while packing, and the border is added back when a position is stored.
 */
#include "engine/render/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace bz {

AtlasLayout packAtlas(const std::vector<AtlasSize>& pictures, int maxSide) {
  AtlasLayout layout;
  layout.placements.resize(pictures.size());
  std::vector<size_t> order(pictures.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Tallest first (then widest, then as given): shelves waste little height.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (pictures[a].height != pictures[b].height) return pictures[a].height > pictures[b].height;
    return pictures[a].width > pictures[b].width;
  });

  struct Shelf {
    int y, height, used;
  };
  struct Page {
    std::vector<Shelf> shelves;
    int top = 0;  // height taken by shelves so far
    int width = 0;
  };
  std::vector<Page> pages;
  for (size_t index : order) {
    const int w = pictures[index].width + 2 * kAtlasBorder;
    const int h = pictures[index].height + 2 * kAtlasBorder;
    // Skipped pictures keep the default placement, page -1.
    if (pictures[index].width <= 0 || pictures[index].height <= 0 || w > maxSide || h > maxSide) continue;
    bool placed = false;
    for (size_t p = 0; p < pages.size() && !placed; ++p) {
      Page& page = pages[p];
      for (Shelf& shelf : page.shelves) {
        if (h <= shelf.height && shelf.used + w <= maxSide) {
          // The picture starts inside its border: with a border of 2, two 10 pixel wide pictures
          // take 14 each and land at x = 2 and x = 16.
          layout.placements[index] = {static_cast<int>(p), shelf.used + kAtlasBorder, shelf.y + kAtlasBorder};
          shelf.used += w;
          page.width = std::max(page.width, shelf.used);
          placed = true;
          break;
        }
      }
      if (!placed && page.top + h <= maxSide) {
        page.shelves.push_back({page.top, h, w});
        layout.placements[index] = {static_cast<int>(p), kAtlasBorder, page.top + kAtlasBorder};
        page.top += h;
        page.width = std::max(page.width, w);
        placed = true;
      }
    }
    if (!placed) {
      Page page;
      page.shelves.push_back({0, h, w});
      page.top = h;
      page.width = w;
      layout.placements[index] = {static_cast<int>(pages.size()), kAtlasBorder, kAtlasBorder};
      pages.push_back(page);
    }
  }
  // Shelves stack without gaps, so top is also the used height.
  for (const Page& page : pages) layout.pages.push_back({page.width, page.top});
  return layout;
}

}  // namespace bz
