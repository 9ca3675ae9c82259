#include "driver/hold.h"

#include "win/wide.h"

namespace e2e {

HoldAt::HoldAt(const std::string& point) {
  // The events are the program's, made here first so that none of its passes can miss them.
  const std::wstring base = L"Local\\TavoraHold." + win::Wide(point.substr(0, point.find(':')));
  held_ = win::KernelHandle(CreateEventW(nullptr, TRUE, FALSE, (base + L".held").c_str()));
  go_ = win::KernelHandle(CreateEventW(nullptr, TRUE, FALSE, (base + L".go").c_str()));
  ResetEvent(held_.Get());
  ResetEvent(go_.Get());
  SetEnvironmentVariableW(L"TAVORA_HOLD_AT", win::Wide(point).c_str());
}

HoldAt::~HoldAt() {
  SetEnvironmentVariableW(L"TAVORA_HOLD_AT", nullptr);
  Release();
}

bool HoldAt::Held() const { return WaitUntilHeld(Duration(0)); }

bool HoldAt::WaitUntilHeld(Duration timeout) const {
  return held_ && WaitForSingleObject(held_.Get(), ScaledMilliseconds(timeout)) == WAIT_OBJECT_0;
}

void HoldAt::Release() {
  if (go_) SetEvent(go_.Get());
}

}  // namespace e2e
