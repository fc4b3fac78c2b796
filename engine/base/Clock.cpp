/*
 * Reads the system clock until a value is set, then answers from that frozen value.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace bz {
namespace {
bool g_fixed = false;
int64_t g_millis = 0;
}  // namespace

int64_t wallClockMillis() {
  if (g_fixed) return g_millis;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void setWallClock(int64_t millis) {
  g_fixed = true;
  g_millis = millis;
}

void advanceWallClock(int64_t millis) {
  // A running clock is first frozen at the present moment, so the step counts from now.
  if (!g_fixed) setWallClock(wallClockMillis());
  g_millis += millis;
}

void clearWallClock() { g_fixed = false; }

}  // namespace bz
