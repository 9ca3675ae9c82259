// One run at a time for each user: a named mutex that exists while a run holds it. A second
// run finds it there and must not change anything.
#pragma once

#include <optional>
#include <string>

#include "win/handle.h"

namespace win {

class RunLock {
 public:
  // The lock of the user this process runs as, taken; nothing when another run holds it. `prefix`
  // names the lock (tests take one of their own). A lock that cannot be made at all (the system
  // refuses every name) does not stop the run: Held() then says the run holds none.
  static std::optional<RunLock> Take(const std::string& prefix = "Tavora.Run.");

  bool Held() const { return static_cast<bool>(mutex_); }

 private:
  explicit RunLock(KernelHandle mutex) : mutex_(std::move(mutex)) {}
  KernelHandle mutex_;
};

// The string form of the SID of the user this process runs as ("S-1-5-21-..."); the user's
// name when the SID cannot be read; empty when neither can.
std::string CurrentUserId();

}  // namespace win
