// Money arithmetic. The balance is a 32-bit saved int; an old save, a developer top-up or a
// long run of rewards can bring it near the limits, and plain addition would then wrap (or be
// undefined). Every place that adds to a balance goes through here.
#pragma once

#include <cstdint>

namespace pitlane {

// balance + amount, held at the 32-bit limits. Holding logs one line saying so.
int32_t add_money(int32_t balance, int64_t amount);

}  // namespace pitlane
