// The clock of the benchmarks that report seconds.
#pragma once

#include <chrono>

namespace gv::bench {

using Clock = std::chrono::steady_clock;

// Seconds since `since`.
inline double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

} // namespace gv::bench
