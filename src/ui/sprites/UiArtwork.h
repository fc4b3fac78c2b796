// What the UI sheets must contain, for whoever draws them (the artwork generator) and for the
// checks that keep the layout sound. Generated from data/ui/ui_rects.csv and ui_sheets.csv.
#pragma once

#include <cstddef>

// One sheet or whole picture. "text:N" names the per-language sheet whose file is text N of each
// language; a "%s" in a name is the lower-case language code. Every picture has 2 pixels per
// design point; the per-language sheets store their rectangles in pixels, the others in points.
struct UiArtSheet {
  const char* sheet;
  int width, height;  // pixels
  int pixelsPerUnit;  // of the stored rectangles: 2 for points, 1 for pixels
  const char* description;
};

// One cut of a sheet: a UI id (uiId 0..246) or an artwork-only region that play effects cut by
// their own rectangle (uiId -1). Rectangles are as stored in the data (top-left origin); a sheet
// of "-" means no file.
struct UiArtRegion {
  int uiId;
  const char* name;
  const char* sheet;
  int x, y, width, height;
  const char* description;
};

extern const UiArtSheet uiArtSheetList[];
extern const size_t uiArtSheetCount;
extern const UiArtRegion uiArtRegionList[];
extern const size_t uiArtRegionCount;
