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
//   brimzo-settings 1
//   i <key> <decimal>
//   s <key> <value>
//   end <record count> <FNV-1a 64 of every byte before this line, hex>
// Keys and values are percent-escaped (controls, space, '%', DEL), so a line never holds a raw
// separator. The trailer lets a load tell a complete file from a truncated or damaged one.

namespace bz {
namespace {

constexpr const char* kHeader = "brimzo-settings 1";

uint64_t fnv1a(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 1099511628211ull;
  }
  return h;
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

  std::string text;
  if (!FileUtils::readTextFile(path, text)) return false;  // missing: defaults, no fuss

  std::map<std::string, Value> loaded;
  bool ok = false;
  size_t pos = 0;
  size_t lineNo = 0;
  size_t records = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) break;  // a last line without newline is a cut-off write
    std::string line = text.substr(pos, nl - pos);
    size_t lineStart = pos;
    pos = nl + 1;
    std::vector<std::string> f = splitFields(line);
    if (lineNo++ == 0) {
      if (line != kHeader) break;
      continue;
    }
    if (f[0] == "end") {
      long long count = 0;
      if (f.size() != 3 || !parseInt(f[1], 0, LLONG_MAX, count)) break;
      char sum[17];
      std::snprintf(sum, sizeof sum, "%016" PRIx64, fnv1a(text.data(), lineStart));
      ok = static_cast<size_t>(count) == records && f[2] == sum && pos == text.size();
      break;
    }
    if (f.size() != 3 || (f[0] != "i" && f[0] != "s")) break;
    std::string key;
    Value value;
    if (!unescape(f[1], key)) break;
    if (f[0] == "i") {
      long long v = 0;
      if (!parseInt(f[2], INT_MIN, INT_MAX, v)) break;
      value.isInt = true;
      value.i = static_cast<int>(v);
    } else {
      if (!unescape(f[2], value.s)) break;
      value.isInt = false;
    }
    loaded[key] = std::move(value);
    ++records;
  }

  if (!ok) {
    // Keep the damaged file for inspection; the next flush writes a fresh one.
    std::string aside = path + ".corrupt";
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
      log("Settings: %s is damaged; using defaults, old file kept as %s", path.c_str(), aside.c_str());
    } else {
      log("Settings: %s is damaged; using defaults (could not move it aside: %s)", path.c_str(),
          std::strerror(errno));
    }
    return false;
  }
  values_ = std::move(loaded);
  return true;
}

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
    out += value.isInt ? "i " : "s ";
    appendEscaped(out, key);
    out += ' ';
    if (value.isInt) {
      out += std::to_string(value.i);
    } else {
      appendEscaped(out, value.s);
    }
    out += '\n';
  }
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "end %zu %016" PRIx64 "\n", values_.size(),
                fnv1a(out.data(), out.size()));
  out += trailer;
  if (!FileUtils::writeFileAtomic(path_, out.data(), out.size())) {
    log("Settings: flush to %s failed; values kept in memory", path_.c_str());
    return false;
  }
  return true;
}

void Settings::clear() {
  if (!opened_) {
    path_ = FileUtils::shared().getWritablePath() + "settings.txt";
    opened_ = true;
  }
  values_.clear();
}

}  // namespace bz
