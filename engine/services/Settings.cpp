#include "engine/services/Settings.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

// File format, one record per line:
//   brimzo-settings 2
//   i <key> <decimal> <check>
//   s <key> <value> <check>
//   end <record count> <FNV-1a 64 of every byte before this line, hex>
// Keys and values are percent-escaped (controls, space, '%', DEL), so a line never holds a raw
// separator. <check> is FNV-1a 32 of the line before its last space, in hex: a damaged byte costs
// that line only. The trailer tells a whole file from a cut or damaged one. Files of version 1
// (the same lines without <check>) still load.
//
// Beside the file lies "<file>.bak", the previous whole file, moved aside by every flush just
// before the new file takes its place.

namespace bz {
namespace {

constexpr const char* kHeader = "brimzo-settings 2";
constexpr const char* kHeaderV1 = "brimzo-settings 1";
// A settings file holds a few hundred short lines; a larger one is not ours to read in full.
constexpr size_t kMaxFileBytes = 1u << 20;

uint64_t fnv1a(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 1099511628211ull;
  }
  return h;
}

uint32_t fnv1a32(const char* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 16777619u;
  }
  return h;
}

std::string lineCheck(const char* p, size_t n) {
  char check[9];
  std::snprintf(check, sizeof check, "%08" PRIx32, fnv1a32(p, n));
  return check;
}

void appendEscaped(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c <= 0x20 || c == 0x7f) return false;  // never written raw
    if (c != '%') {
      out += static_cast<char>(c);
      continue;
    }
    if (i + 2 >= in.size()) return false;
    int hi = hexValue(in[i + 1]);
    int lo = hexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Splits on single spaces; empty fields are kept (an empty key or value is written as nothing).
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t space = line.find(' ', start);
    fields.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return fields;
}

bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// What one settings file holds: every record line that still reads, and whether the file is
// whole (header, every line, trailer and checksum all right).
struct Settings::Parsed {
  bool present = false;
  bool whole = false;
  size_t damagedLines = 0;
  std::map<std::string, Value> values;
};

Settings::Parsed Settings::parse(const std::string& path) {
  Parsed parsed;
  std::string text;
  if (!FileUtils::readTextFile(path, text, kMaxFileBytes)) return parsed;
  parsed.present = true;

  bool headerOk = false;
  bool v1 = false;
  bool trailerOk = false;
  size_t records = 0;
  size_t pos = 0;
  for (size_t lineNo = 0; pos < text.size(); ++lineNo) {
    size_t nl = text.find('\n', pos);
    const size_t lineStart = pos;
    const size_t lineEnd = nl == std::string::npos ? text.size() : nl;
    const std::string line = text.substr(pos, lineEnd - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (lineNo == 0 && (line == kHeader || line == kHeaderV1)) {
      headerOk = true;
      v1 = line == kHeaderV1;
      continue;
    }
    const std::vector<std::string> f = splitFields(line);
    if (f[0] == "end" && nl != std::string::npos) {
      long long count = 0;
      char sum[17];
      std::snprintf(sum, sizeof sum, "%016" PRIx64, fnv1a(text.data(), lineStart));
      trailerOk = f.size() == 3 && parseInt(f[1], 0, LLONG_MAX, count) && static_cast<size_t>(count) == records &&
                  f[2] == sum && pos == text.size();
      if (trailerOk) break;
      ++parsed.damagedLines;
      continue;
    }
    // A record: checked lines always, unchecked ones only in a version-1 file. A last line without
    // its newline was cut off and does not count.
    const bool checked = f.size() == 4 && (f[0] == "i" || f[0] == "s") &&
                         f[3] == lineCheck(line.data(), line.size() - f[3].size() - 1);
    const bool unchecked = v1 && f.size() == 3 && (f[0] == "i" || f[0] == "s");
    std::string key;
    Value value;
    bool ok = nl != std::string::npos && (checked || unchecked) && unescape(f[1], key);
    if (ok && f[0] == "i") {
      long long v = 0;
      ok = parseInt(f[2], INT_MIN, INT_MAX, v);
      value.isInt = true;
      value.i = static_cast<int>(v);
    } else if (ok) {
      ok = unescape(f[2], value.s);
      value.isInt = false;
    }
    if (!ok) {
      ++parsed.damagedLines;
      continue;
    }
    parsed.values[key] = std::move(value);
    ++records;
  }
  parsed.whole = headerOk && trailerOk && parsed.damagedLines == 0;
  return parsed;
}

Settings& Settings::shared() {
  static Settings instance;
  return instance;
}

void Settings::ensureOpen() const {
  if (opened_) return;
  // Only reachable before open(): the lazy load of the default file.
  const_cast<Settings*>(this)->open(FileUtils::shared().getWritablePath() + "settings.txt");
}

bool Settings::open(const std::string& path) {
  values_.clear();
  path_ = path;
  opened_ = true;
  FileUtils::removeStaleTemporaries(path);

  Parsed main = parse(path);
  if (main.whole) {
    values_ = std::move(main.values);
    return true;
  }
  Parsed backup = parse(backupPath());
  if (!main.present && !backup.present) return false;  // a first start: defaults, no fuss
  // The backup is the last whole file before the current one; every line of the current file that
  // still reads is newer, so it goes on top. When the current file is missing (a flush stopped
  // between its two renames) the backup is simply the settings as they were.
  values_ = std::move(backup.values);
  for (auto& [key, value] : main.values) values_[key] = std::move(value);
  if (main.present) {
    log("Settings: %s is damaged (%zu bad lines); kept %zu values, backup %s", path.c_str(), main.damagedLines,
        values_.size(),
        backup.whole     ? "whole"
        : backup.present ? "damaged too"
                         : "missing");
    return false;
  }
  if (!backup.whole) {
    log("Settings: %s is missing and its backup is damaged (%zu bad lines); kept %zu values", path.c_str(),
        backup.damagedLines, values_.size());
  }
  return backup.whole;
}

std::string Settings::backupPath() const { return path_ + ".bak"; }

int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
  ensureOpen();
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (it->second.isInt) return it->second.i;
  // A key stored as text reads as its leading number (clamped), as a text-to-int conversion would.
  long long v = std::strtoll(it->second.s.c_str(), nullptr, 10);
  return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  ensureOpen();
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (!it->second.isInt) return it->second.s;
  return std::to_string(it->second.i);
}

void Settings::setIntegerForKey(const std::string& key, int value) {
  ensureOpen();
  Value& v = values_[key];
  v.isInt = true;
  v.i = value;
  v.s.clear();
}

void Settings::setStringForKey(const std::string& key, const std::string& value) {
  ensureOpen();
  Value& v = values_[key];
  v.isInt = false;
  v.i = 0;
  v.s = value;
}

bool Settings::hasKey(const std::string& key) const {
  ensureOpen();
  return values_.count(key) != 0;
}

void Settings::removeKey(const std::string& key) {
  ensureOpen();
  values_.erase(key);
}

bool Settings::flush() {
  ensureOpen();
  std::string out = kHeader;
  out += '\n';
  for (const auto& [key, value] : values_) {
    const size_t lineStart = out.size();
    out += value.isInt ? "i " : "s ";
    appendEscaped(out, key);
    out += ' ';
    if (value.isInt) {
      out += std::to_string(value.i);
    } else {
      appendEscaped(out, value.s);
    }
    const std::string check = lineCheck(out.data() + lineStart, out.size() - lineStart);
    out += ' ';
    out += check;
    out += '\n';
  }
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "end %zu %016" PRIx64 "\n", values_.size(), fnv1a(out.data(), out.size()));
  out += trailer;
  // Only a whole file becomes the backup: a damaged one must not push out the good copy.
  const bool keepOld = parse(path_).whole;
  if (!FileUtils::writeFileAtomic(path_, out.data(), out.size(), keepOld ? backupPath() : "")) {
    log("Settings: flush to %s failed; values kept in memory", path_.c_str());
    return false;
  }
  return true;
}

void Settings::removeFiles(const std::string& path) {
  std::remove(path.c_str());
  std::remove((path + ".bak").c_str());
}

void Settings::clear() {
  if (!opened_) {
    path_ = FileUtils::shared().getWritablePath() + "settings.txt";
    opened_ = true;
  }
  values_.clear();
}

}  // namespace bz
