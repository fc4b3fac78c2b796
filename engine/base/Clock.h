// The wall clock seam. Game time comes from the frame loop; only wall-clock uses (blinking by
// milliseconds, file times, countdowns against the server's time) read this, and tests set it.
#pragma once

#include <cstdint>

namespace bz {

// Milliseconds since the Unix epoch: the real clock unless a test has set a fixed value.
int64_t wallClockMillis();
// Tests: freeze the clock at `millis`; advanceWallClock moves it on. clearWallClock restores it.
void setWallClock(int64_t millis);
void advanceWallClock(int64_t millis);
void clearWallClock();

}  // namespace bz
