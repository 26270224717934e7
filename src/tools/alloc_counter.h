// Counts heap allocations, for the benchmarks' allocations-per-frame figures: operator new and
// the C library's malloc family (malloc, calloc, realloc, reallocarray, aligned_alloc,
// posix_memalign, memalign, valloc, pvalloc), which Bullet and SQLite allocate through. The
// executable defines the malloc family itself and forwards to glibc's own entry points, so every
// library of the process is counted. The count is process-wide; reading it costs nothing and
// counting one relaxed add.
//
// Under AddressSanitizer the sanitizer owns malloc; there only operator new is counted and
// counts_malloc() says so.
#pragma once

#include <cstdint>

namespace pitlane::app {

uint64_t allocation_count();
// False when the malloc family is not counted (the sanitizer build).
bool counts_malloc();

}  // namespace pitlane::app
