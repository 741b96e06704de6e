#pragma once
// How a long wait outside the key wait learns of a termination signal: a callable that tells
// the signal (SIGTERM, SIGHUP, SIGQUIT) that has arrived and waits to be handled, or 0.
#include <functional>

namespace platform {

using PendingSignal = std::function<int()>;

}  // namespace platform
