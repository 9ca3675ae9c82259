// Bounded waiting: every wait of the driver polls a condition until it holds or time runs out.
#pragma once

#include <windows.h>

#include <chrono>

namespace e2e {

using Duration = std::chrono::milliseconds;

// Long enough for a program to start under Wine on a loaded machine; a passing test never waits
// this long.
inline constexpr Duration kDefaultTimeout{15000};

// Polls `ready` until it answers true (true) or `timeout` has passed (false).
template <typename Ready>
bool WaitUntil(Ready&& ready, Duration timeout = kDefaultTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(10);
  }
}

}  // namespace e2e
