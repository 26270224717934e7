#include "state/money.h"

#include <limits>
#include <string>

#include "platform/engine/core/log.h"

namespace pitlane {

int32_t add_money(int32_t balance, int64_t amount) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // An amount beyond ±2^62 clamps first, so the sum below cannot overflow 64 bits either.
    constexpr int64_t bound = int64_t{1} << 62;
    const int64_t step = amount > bound ? bound : amount < -bound ? -bound : amount;
    const int64_t sum = int64_t{balance} + step;
    if (sum >= lo && sum <= hi) return static_cast<int32_t>(sum);
    const int32_t held = static_cast<int32_t>(sum > hi ? hi : lo);
    const uint64_t size =
        amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    // Money that does not fit is lost, so this goes to the error level.
    log_error("Money held at " + std::to_string(held) + ": " + std::to_string(balance) +
              (amount < 0 ? " - " : " + ") + std::to_string(size) + " does not fit");
    return held;
}

}  // namespace pitlane
