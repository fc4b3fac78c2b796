// The maker registry and the small helpers of maker names.
#include "tools/artwork/Makers.h"

#include <cstdlib>

namespace art {

// Splits maker names, reads their numeric arguments and builds the registry. makers() runs the
// registration functions once, on its first call, and returns the same read-only table from then
// on.
int MakerContext::argInt(size_t i, int fallback) const {
  if (i >= args.size() || args[i].empty()) return fallback;
  char* end = nullptr;
  long v = std::strtol(args[i].c_str(), &end, 10);
  // Trailing characters reject the whole value, so "3x" gives the fallback; strtol clamps an
  // overflowing number, which then fails the range test.
  if (*end != '\0' || v < -100000 || v > 100000) return fallback;
  return static_cast<int>(v);
}

void splitMakerName(const std::string& maker, std::string& name, std::vector<std::string>& args) {
  args.clear();
  size_t colon = maker.find(':');
  name = maker.substr(0, colon);
  // Empty parts are kept, so "gem::3" gives "" and "3" and later arguments hold their positions.
  while (colon != std::string::npos) {
    size_t next = maker.find(':', colon + 1);
    args.push_back(maker.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1));
    colon = next;
  }
}

const MakerRegistry& makers() {
  static const MakerRegistry registry = [] {
    MakerRegistry r;
    registerPlayMakers(r);
    registerHubMakers(r);
    registerUiSheetMakers(r);
    registerParticleMakers(r);
    registerSoundMakers(r);
    return r;
  }();
  return registry;
}

}  // namespace art
