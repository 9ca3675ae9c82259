// Bounded waiting: every wait of the driver polls a condition until it holds or time runs out.
#pragma once

#include <windows.h>

#include <chrono>

#include "fixtures/timeout_scale.h"

namespace e2e {

using Duration = std::chrono::milliseconds;

// Long enough for a program to start under Wine on a loaded machine; a passing test never waits
// this long.
inline constexpr Duration kDefaultTimeout{15000};

// `timeout` times the run's time-out scale, in milliseconds for a wait of the system.
inline DWORD ScaledMilliseconds(Duration timeout) {
  const long long ms = static_cast<long long>(timeout.count()) * fixtures::TimeoutScale();
  return ms >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(ms);
}

// Polls `ready` until it answers true (true) or `timeout` (times the run's time-out scale,
// fixtures/timeout_scale.h) has passed (false).
template <typename Ready>
bool WaitUntil(Ready&& ready, Duration timeout = kDefaultTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout * fixtures::TimeoutScale();
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(10);
  }
}

}  // namespace e2e
