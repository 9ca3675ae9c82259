#include "win/interruption_point.h"

#ifndef NDEBUG

#include <windows.h>

#include <string>

namespace win {
namespace {

// The point named by the environment, read once; empty for none.
const std::string& InterruptAt() {
  static const std::string name = [] {
    char value[64] = {};
    const DWORD n = GetEnvironmentVariableA("TAVORA_INTERRUPT_AT", value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
  }();
  return name;
}

}  // namespace

void InterruptionPoint(const char* name) {
  if (!InterruptAt().empty() && InterruptAt() == name) TerminateProcess(GetCurrentProcess(), kInterruptedExitCode);
}

}  // namespace win

#endif  // NDEBUG
