// Counts heap allocations of this test binary (global operator new is replaced), so tests can
// check that a steady-state path does not allocate. Off under AddressSanitizer, which keeps its
// own allocator.
#pragma once

namespace bz::rules::test {

bool allocationCounting();
long allocationCount();

}  // namespace bz::rules::test
