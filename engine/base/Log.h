// The platform log: diagnostic lines only, never part of the game's behaviour.
#pragma once

#include <functional>
#include <string>

namespace bz {

// printf-style line to the log (stderr by default). A trailing newline is added.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Tests capture log lines by installing a sink; pass nullptr to restore stderr.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace bz
