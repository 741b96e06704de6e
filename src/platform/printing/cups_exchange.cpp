#include "platform/printing/cups_exchange.hpp"

#include <algorithm>

namespace platform {

namespace {

using namespace std::chrono_literals;

// A connect is tried in steps, so that a signal is seen between them; a step is long enough
// for any network's handshake.
constexpr auto kConnectStep = 500ms;
// How often a wait for the server looks at the deadline and for a signal.
constexpr double kWaitStepSeconds = 0.05;

}  // namespace

CupsExchange::CupsExchange(const CupsLibrary& cups, std::chrono::milliseconds patience, PendingSignal pendingSignal)
    : cups_(cups), deadline_(Clock::now() + patience), pendingSignal_(std::move(pendingSignal)) {}

CupsExchange::~CupsExchange() {
  if (http_ != nullptr) cups_.httpClose(http_);
}

bool CupsExchange::Connect() {
  while (KeepWaiting()) {
    const auto step = std::min<Clock::duration>(kConnectStep, deadline_ - Clock::now());
    const auto started = Clock::now();
    const int milliseconds = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(step).count());
    http_ = cups_.httpConnect2(cups_.cupsServer(), cups_.ippPort(), nullptr, AF_UNSPEC, cups_.cupsEncryption(), 1,
                               std::max(milliseconds, 1), nullptr);
    if (http_ != nullptr) {
      cups_.httpSetTimeout(http_, kWaitStepSeconds, &CupsExchange::OnWait, this);
      return true;
    }
    // An attempt that ended before its time was refused: there is no server to wait for.
    if (Clock::now() - started < step - 50ms) return false;
  }
  return false;
}

bool CupsExchange::KeepWaiting() {
  if (gaveUp_ != GaveUp::No) return false;
  if (pendingSignal_) {
    if (const int signal = pendingSignal_(); signal != 0) {
      gaveUp_ = GaveUp::ForSignal;
      signal_ = signal;
      return false;
    }
  }
  if (Clock::now() >= deadline_) {
    gaveUp_ = GaveUp::AtDeadline;
    return false;
  }
  return true;
}

int CupsExchange::OnWait(http_t* /*http*/, void* exchange) {
  return static_cast<CupsExchange*>(exchange)->KeepWaiting() ? 1 : 0;
}

}  // namespace platform
