/*
 * Replaces the global allocation operators so that the new forms below add one to a shared counter
 * and then call malloc, while the delete forms hand the memory to free. A caller reads the counter
 * before and after a stretch of code and subtracts. Where counting is compiled out the operators
 * are not defined and the counter stays at 0, so allocationCounting() has to be asked first.
 */
#include "bench/play/rules/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BZ_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BZ_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef BZ_COUNT_ALLOCATIONS
#define BZ_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

namespace bz::rules::bench {
bool allocationCounting() { return BZ_COUNT_ALLOCATIONS != 0; }
long allocationCount() { return g_allocations.load(); }
}  // namespace bz::rules::bench

#if BZ_COUNT_ALLOCATIONS
namespace {
void* countedAlloc(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the next line would take for running out of memory, so a size
  // of 0 asks for 1 byte.
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
