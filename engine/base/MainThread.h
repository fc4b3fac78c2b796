// Work handed to the main thread: a queue any thread may post to, and per-frame hooks.
//
// The frame loop drains both once per frame, after the actions and before drawing, so that
// completions (HTTP answers, Java-side calls) run between frames in a fixed place. Services use this
// instead of the Director so that they need nothing above engine/base.
#pragma once

#include <cstdint>
#include <functional>

namespace bz {

// Thread-safe. `fn` runs on the main thread at the next drain, in posting order.
void postToMainThread(std::function<void()> fn);

// Main thread only. A hook runs at every drain (after the posted work) until removed. Returns an id
// for removeFrameHook; hooks run in the order they were added.
uint64_t addFrameHook(std::function<void()> fn);
void removeFrameHook(uint64_t id);

// Runs what was posted before this call (work posted while draining waits for the next drain), then
// the frame hooks. Called by the Director once per frame; tests may call it directly.
void drainMainThreadQueue();

// Tests: forgets everything posted and every hook.
void resetMainThreadQueue();

}  // namespace bz
