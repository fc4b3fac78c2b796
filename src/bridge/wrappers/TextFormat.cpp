/*
 * Walks the format once, copying plain characters and spending one typed value per %s or %d, so no
 * printf argument list is involved.
 */
#include "src/bridge/wrappers/TextFormat.h"

#include <vector>

std::string textFormat(const char* format, std::initializer_list<TextArg> args) {
  std::string out;
  if (!format) return out;
  std::vector<TextArg> values(args);
  size_t next = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    // A '%' at the very end reads the terminating zero here, matches no directive and is copied as
    // it stands.
    const char directive = p[1];
    if (directive == '%') {
      out += '%';
      ++p;
    } else if (directive == 's' || directive == 'd') {
      if (next < values.size()) {
        const TextArg& value = values[next++];
        if (const auto* number = std::get_if<long long>(&value)) {
          out += std::to_string(*number);
        } else {
          out += std::get<std::string>(value);
        }
      }
      ++p;
    } else {
      out += '%';
    }
  }
  return out;
}
