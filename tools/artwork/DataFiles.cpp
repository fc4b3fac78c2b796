// Readers of the manifest, the word list, the UI tables and the text table.
#include "tools/artwork/DataFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

namespace art {

namespace {

// Turns the text files of the data directory into a DataSet and answers lookups on it. The readers
// share one line loop that skips blanks and comments and hands each remaining line to a row
// parser, which splits it and appends an entry; a malformed sheet, region or manifest row becomes
// a message instead. The text table must be loaded before the word list, because a word that names
// a text id takes its translations from there. Lookups of texts and words fall back to English
// when a translation is empty.
bool readLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode leaves the carriage return of CRLF files in place. Tab-separated cells are not
    // trimmed, so it would end up in the last language column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are kept too, so that an index plus one is the line number used in messages.
    lines.push_back(line);
  }
  return true;
}

std::string trim(const std::string& s) {
  // The casts below matter for UTF-8: isspace is undefined for negative char values. A blank
  // string ends with a equal to b and gives "".
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Leading blanks are ignored, so an indented '#' also starts a comment. The empty test must come
// first, as it guards t[0].
bool isComment(const std::string& line) {
  std::string t = trim(line);
  return t.empty() || t[0] == '#';
}

// Calls `row` with each line that is not blank or a comment and its 1-based number; a file that
// cannot be read is one problem.
bool forEachDataLine(const std::string& path, std::vector<std::string>& problems,
                     const std::function<void(const std::string& line, int ln)>& row) {
  std::vector<std::string> lines;
  if (!readLines(path, lines)) {
    problems.push_back(path + ": cannot read");
    return false;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!isComment(lines[i])) row(lines[i], static_cast<int>(i + 1));
  }
  // True means only that the file was read; rejected rows show up in `problems` alone.
  return true;
}

// Accepts a cell only if all of it is a number: "12px", "+5" and a lone "-" fail, " -12 " gives
// -12. `out` is left as it was on failure.
bool toInt(const std::string& s, int& out) {
  std::string t = trim(s);
  if (t.empty()) return false;
  size_t i = (t[0] == '-') ? 1 : 0;
  if (i == t.size()) return false;
  long v = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    v = v * 10 + (t[i] - '0');
    // Tested after each digit, so 1000000000 is the largest magnitude accepted.
    if (v > 1000000000L) return false;
  }
  out = static_cast<int>(t[0] == '-' ? -v : v);
  return true;
}

// Returns at least one cell, even for an empty line, which lets callers read f[0] unchecked. Empty
// cells keep their place, so "a", two tabs and "b" give three cells and the language columns do
// not shift.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::string where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

}  // namespace

// A quoted cell may hold commas, and a doubled quote inside it stands for one: 7,"a, ""b""",x
// gives 7, then a, "b" and then x. Cells are trimmed even when quoted, and an unclosed quote takes
// the rest of the line into its cell.
std::vector<std::string> splitCsvLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          cur += '"';
          // Skips the second quote of the pair, which would otherwise close the cell.
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(trim(cur));
  return out;
}

// Knows only \n, \t and \\; a backslash before another character, or at the end of the cell, is
// copied as it stands.
std::string unescapeTsvCell(const std::string& cell) {
  std::string out;
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      char n = cell[i + 1];
      if (n == 'n') {
        out += '\n';
        ++i;
        continue;
      }
      if (n == 't') {
        out += '\t';
        ++i;
        continue;
      }
      // Both backslashes are consumed together, so \\n becomes a backslash and an n, not a line
      // break.
      if (n == '\\') {
        out += '\\';
        ++i;
        continue;
      }
    }
    out += cell[i];
  }
  return out;
}

bool readUiSheets(const std::string& path, std::vector<UiSheet>& out, std::vector<std::string>& problems) {
  return forEachDataLine(path, problems, [&](const std::string& line, int ln) {
    auto f = splitCsvLine(line);
    UiSheet s;
    // The field count is tested first, because the rest of the condition indexes the fields.
    if (f.size() < 4 || !toInt(f[1], s.width) || !toInt(f[2], s.height) || s.width <= 0 || s.height <= 0 ||
        (f[3] != "pt" && f[3] != "px")) {
      problems.push_back(where(path, ln) + "expected sheet, width, height, pt|px, description");
      return;
    }
    s.sheet = f[0];
    s.pixelsPerUnit = f[3] == "pt" ? 2 : 1;
    // The description is a single cell, so one that contains a comma has to be quoted to be kept
    // whole.
    s.description = f.size() > 4 ? f[4] : "";
    out.push_back(s);
  });
}

bool readUiRegions(const std::string& path, std::vector<UiRegion>& out, std::vector<std::string>& problems) {
  return forEachDataLine(path, problems, [&](const std::string& line, int ln) {
    auto f = splitCsvLine(line);
    UiRegion r;
    // "@" stands in for the id and skips its number check. A width or height of 0 is accepted
    // here, unlike for sheets; negative sizes are not.
    bool ok = f.size() >= 7 && (f[0] == "@" || toInt(f[0], r.uiId)) && toInt(f[3], r.x) && toInt(f[4], r.y) &&
              toInt(f[5], r.w) && toInt(f[6], r.h) && r.w >= 0 && r.h >= 0;
    if (!ok) {
      problems.push_back(where(path, ln) + "expected id, name, sheet, x, y, width, height, description");
      return;
    }
    if (f[0] == "@") r.uiId = -1;
    r.name = f[1];
    r.sheet = f[2];
    r.description = f.size() > 7 ? f[7] : "";
    out.push_back(r);
  });
}

bool readManifest(const std::string& path, std::vector<ManifestEntry>& out, std::vector<std::string>& problems) {
  return forEachDataLine(path, problems, [&](const std::string& line, int ln) {
    std::istringstream in(line);
    ManifestEntry e;
    e.line = ln;
    if (!(in >> e.file >> e.width >> e.height >> e.maker)) {
      problems.push_back(where(path, ln) + "expected file, width, height, maker, description");
      return;
    }
    // Words with blanks in a maker's arguments are quoted: pill_button:"LOG IN". Unquoted, the
    // words after the first blank would be taken for the description.
    std::string word;
    while (std::count(e.maker.begin(), e.maker.end(), '"') % 2 == 1 && in >> word) e.maker += " " + word;
    // Still odd here means the line ended inside a quote. In the example the first word read is
    // pill_button:"LOG with one quote; adding IN" makes two and ends the loop.
    if (std::count(e.maker.begin(), e.maker.end(), '"') % 2 == 1) {
      problems.push_back(where(path, ln) + e.file + ": the maker's quote is not closed");
      return;
    }
    // The quotes only group words, so the maker is stored as pill_button:LOG IN.
    e.maker.erase(std::remove(e.maker.begin(), e.maker.end(), '"'), e.maker.end());
    std::getline(in, e.description);
    e.description = trim(e.description);
    int v = 0;
    // Both sizes must be of the same kind: "ui 64" fails, as do 0 and 4097. They stay strings, so
    // whoever uses the entry still has to tell the kinds apart.
    bool sizeOk = (e.width == "ui" && e.height == "ui") || (e.width == "-" && e.height == "-") ||
                  (toInt(e.width, v) && v > 0 && v <= 4096 && toInt(e.height, v) && v > 0 && v <= 4096);
    if (!sizeOk) {
      problems.push_back(where(path, ln) + e.file + ": size must be pixels (1..4096), \"ui ui\" or \"- -\"");
      return;
    }
    out.push_back(e);
  });
}

namespace {

void readTexts(const std::string& path, DataSet& d) {
  forEachDataLine(path, d.problems, [&](const std::string& line, int) {
    auto f = splitTabs(line);
    int id = 0;
    // Any row whose first cell is not a number is skipped without a message, not just the header.
    if (!toInt(f[0], id)) return;  // the header row
    // Columns: id, name, then one per language.
    std::array<std::string, kLanguageCount> row;
    // A short row leaves its remaining languages empty, and columns past the last language are
    // ignored.
    for (int l = 0; l < kLanguageCount && l + 2 < static_cast<int>(f.size()); ++l) row[l] = unescapeTsvCell(f[l + 2]);
    // A later row with the same id replaces the earlier one.
    d.texts[id] = row;
  });
}

void readWords(const std::string& path, DataSet& d) {
  forEachDataLine(path, d.problems, [&](const std::string& line, int) {
    auto f = splitTabs(line);
    if (f.size() < 2 || trim(f[0]).empty() || trim(f[0]) == "key") return;
    std::array<std::string, kLanguageCount> row;
    for (int l = 0; l < kLanguageCount && l + 2 < static_cast<int>(f.size()); ++l) row[l] = unescapeTsvCell(f[l + 2]);
    int textId = 0;
    // The second column may name a text id; without a number there, the row's own words stand.
    if (toInt(f[1], textId)) {
      // The game's own text wins where the table has it.
      for (int l = 0; l < kLanguageCount; ++l) {
        auto it = d.texts.find(textId);
        // Decided per language: an empty cell in the text table leaves the word from this file in
        // place.
        if (it != d.texts.end() && !it->second[l].empty()) row[l] = it->second[l];
      }
    }
    d.words[trim(f[0])] = row;
  });
}

}  // namespace

// Gives the first sheet of that name, or null. The pointer goes into uiSheets and becomes invalid
// if that vector grows.
const UiSheet* DataSet::sheet(const std::string& name) const {
  for (const UiSheet& s : uiSheets)
    if (s.sheet == name) return &s;
  return nullptr;
}

std::string DataSet::text(int id, int language) const {
  auto it = texts.find(id);
  if (it == texts.end()) return "";
  // A language outside the range also ends up with English instead of indexing past the row.
  if (language >= 0 && language < kLanguageCount && !it->second[language].empty()) return it->second[language];
  return it->second[kEnglish];
}

std::string DataSet::word(const std::string& key, int language) const {
  auto it = words.find(key);
  if (it == words.end()) return key;
  if (language >= 0 && language < kLanguageCount && !it->second[language].empty()) return it->second[language];
  // The key is also returned for a known word when its English cell is empty too.
  return it->second[kEnglish].empty() ? key : it->second[kEnglish];
}

std::string DataSet::languageCode(int language) const {
  static const char* fallback[kLanguageCount] = {"kr", "en", "jp", "de", "fr", "es", "it", "ch"};
  std::string code = text(1, language);
  // text() has already tried English, so the built-in code is used only when row 1 is missing or
  // its English cell is empty as well. A language outside the range then gives "".
  if (code.empty() && language >= 0 && language < kLanguageCount) code = fallback[language];
  return code;
}

bool loadDataSet(const std::string& dataDir, DataSet& d) {
  std::string root = dataDir.empty() ? "." : dataDir;
  // Drops one trailing slash, as the paths below add their own; "/" becomes "" and still leads to
  // "/artwork".
  if (root.back() == '/') root.pop_back();
  bool ok = readManifest(root + "/artwork/manifest.txt", d.manifest, d.problems);
  readUiSheets(root + "/ui/ui_sheets.csv", d.uiSheets, d.problems);
  readUiRegions(root + "/ui/ui_rects.csv", d.uiRegions, d.problems);
  // Has to run before readWords, which looks up text ids in d.texts.
  readTexts(root + "/texts/stringTotal.tsv", d);
  readWords(root + "/artwork/words.tsv", d);
  return ok;
}

}  // namespace art
