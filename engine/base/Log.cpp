/*
 * Formats a line on the stack, or on the heap when it is too long, then passes it to the sink or
 * stderr. The mutex stays held while the sink runs, so a sink must not call log or setLogSink
 * itself.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace bz {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
// Pictures are decoded on worker threads at start-up, and a damaged one logs from there.
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void log(const char* fmt, ...) {
  char small[512];
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  // The first vsnprintf uses up ap, so a second pass needs its own copy.
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  std::string line;
  if (n < 0) {
    // Formatting failed, so the raw format string is logged instead.
    line = fmt;
  } else if (static_cast<size_t>(n) < sizeof small) {
    line.assign(small, static_cast<size_t>(n));
  } else {
    // One extra byte for the terminator; a 512-character line already lands here.
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    line.assign(big.data(), static_cast<size_t>(n));
  }
  va_end(copy);
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (sink()) {
    sink()(line);
  } else {
    std::fprintf(stderr, "[brimzo] %s\n", line.c_str());
  }
}

void setLogSink(LogSink s) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  sink() = std::move(s);
}

}  // namespace bz
