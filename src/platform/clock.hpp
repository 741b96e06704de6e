#pragma once
// The one clock of the platform: every deadline and every wait is measured on it.
#include <chrono>

namespace platform {

using Clock = std::chrono::steady_clock;

// What is left until `deadline`, in whole milliseconds rounded up (a wait that ends early
// would only wait again), 0 once it has passed: a poll() timeout.
inline int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace platform
