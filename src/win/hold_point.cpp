#include "win/hold_point.h"

#ifndef NDEBUG

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "win/handle.h"
#include "win/wide.h"

namespace win {
namespace {

struct HoldAt {
  std::string name;  // empty: no point is held
  long pass = 1;
};

// The point named by the environment, read once.
const HoldAt& Chosen() {
  static const HoldAt chosen = [] {
    HoldAt at;
    char value[96] = {};
    const DWORD n = GetEnvironmentVariableA("TAVORA_HOLD_AT", value, sizeof value);
    if (n == 0 || n >= sizeof value) return at;
    at.name.assign(value, n);
    const std::size_t colon = at.name.find(':');
    if (colon != std::string::npos) {
      at.pass = std::strtol(at.name.c_str() + colon + 1, nullptr, 10);
      at.name.resize(colon);
    }
    return at;
  }();
  return chosen;
}

}  // namespace

void HoldPoint(const char* name) {
  const HoldAt& at = Chosen();
  if (at.name.empty() || at.name != name) return;
  static std::atomic<long> passes{0};
  if (++passes != at.pass) return;
  const std::wstring base = L"Local\\TavoraHold." + Wide(at.name);
  KernelHandle held(CreateEventW(nullptr, TRUE, FALSE, (base + L".held").c_str()));
  KernelHandle go(CreateEventW(nullptr, TRUE, FALSE, (base + L".go").c_str()));
  if (!held || !go) return;
  SetEvent(held.Get());
  WaitForSingleObject(go.Get(), 5 * 60 * 1000);
}

}  // namespace win

#endif  // NDEBUG
