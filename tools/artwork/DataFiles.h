// The data the artwork is drawn from: the artwork manifest and words (data/artwork), the UI sheet
// and rectangle tables (data/ui) and the text table (data/texts).
//
// Readers never stop at a bad line: they keep what they can and add a "file:line: message" to
// `problems`, so one typo costs one picture, not the build's whole artwork.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace art {

constexpr int kLanguageCount = 8;
constexpr int kEnglish = 1;

struct UiSheet {
  std::string sheet;  // file name, "text:N" or a name with "%s"
  int width = 0, height = 0;
  int pixelsPerUnit = 2;  // of its rectangles: 2 when stored in points, 1 in pixels
  std::string description;
};

struct UiRegion {
  int uiId = -1;  // -1 for an artwork-only region ("@")
  std::string name;
  std::string sheet;
  int x = 0, y = 0, w = 0, h = 0;  // as stored, in the sheet's units
  std::string description;
};

struct ManifestEntry {
  std::string file;           // a name, "text:N" or a name with "%s"
  std::string width, height;  // pixels, "ui" (as ui_sheets.csv says) or "-" (not a picture)
  std::string maker;
  std::string description;
  int line = 0;
};

struct DataSet {
  std::vector<ManifestEntry> manifest;
  std::vector<UiSheet> uiSheets;
  std::vector<UiRegion> uiRegions;
  std::map<int, std::array<std::string, kLanguageCount>> texts;
  std::map<std::string, std::array<std::string, kLanguageCount>> words;
  std::vector<std::string> problems;

  const UiSheet* sheet(const std::string& name) const;
  // Text `id` in `language`, English when that cell is empty, "" when the row is missing.
  std::string text(int id, int language) const;
  // A word of data/artwork/words.tsv in `language` (English when missing; the key itself when
  // the key is unknown, so a missing word still shows something readable).
  std::string word(const std::string& key, int language) const;
  std::string languageCode(int language) const;  // text 1: "kr", "en", ...
};

// Reads everything under `dataDir` (the repository's data/ folder). False only when the
// manifest itself cannot be read; other missing files become problems.
bool loadDataSet(const std::string& dataDir, DataSet& out);

// Pieces exposed for tests.
std::vector<std::string> splitCsvLine(const std::string& line);
std::string unescapeTsvCell(const std::string& cell);
bool readUiSheets(const std::string& path, std::vector<UiSheet>& out, std::vector<std::string>& problems);
bool readUiRegions(const std::string& path, std::vector<UiRegion>& out, std::vector<std::string>& problems);
bool readManifest(const std::string& path, std::vector<ManifestEntry>& out, std::vector<std::string>& problems);

}  // namespace art
