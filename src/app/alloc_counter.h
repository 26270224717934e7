// Counts heap allocations made through operator new, for the benchmarks' allocations-per-frame
// figures. The count is process-wide; reading it costs nothing and counting one relaxed add.
#pragma once

#include <cstdint>

namespace pitlane::app {

uint64_t allocation_count();

}  // namespace pitlane::app
