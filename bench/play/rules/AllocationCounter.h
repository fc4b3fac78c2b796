// Counts heap allocations of this benchmark binary (global operator new is replaced), so a
// benchmark can report what a steady-state path allocates. Off under AddressSanitizer, which
// keeps its own allocator.
#pragma once

namespace bz::rules::bench {

bool allocationCounting();
long allocationCount();

}  // namespace bz::rules::bench
