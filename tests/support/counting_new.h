#pragma once
// Replaces the program's operator new and delete with ones that count heap allocations, so a test
// or benchmark can show that a warm frame or scan makes none. Include it in exactly one source file
// of a program: the replacements are program-wide definitions.
#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free; the compiler cannot see that they replace the
// library's pair everywhere in this program.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bg::testing {

// Allocations counted so far; counting can be switched off around set-up that should not count.
inline std::atomic<long> allocationCount{0};
inline std::atomic<bool> countingAllocations{true};

}  // namespace bg::testing

void* operator new(std::size_t n) {
  if (bg::testing::countingAllocations.load(std::memory_order_relaxed))
    bg::testing::allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
