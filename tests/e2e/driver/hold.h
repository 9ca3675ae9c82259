// Holds the programs a test starts at a named point of their work (win/hold_point.h), so that
// the test sees them there whatever the speed of the machine:
//
//   e2e::HoldAt hold("set-file:10");  // programs started from now on hold at that point's 10th pass
//   e2e::Process tavora = e2e::Process::Start(...);
//   ASSERT_TRUE(hold.WaitUntilHeld());
//   ...look at the program, which waits there...
//   hold.Release();
//
// The hold ends with the object: the program goes on, and programs started later are not held.
#pragma once

#include <string>

#include "driver/wait.h"
#include "win/handle.h"

namespace e2e {

class HoldAt {
 public:
  explicit HoldAt(const std::string& point);
  ~HoldAt();
  HoldAt(const HoldAt&) = delete;
  HoldAt& operator=(const HoldAt&) = delete;

  // Whether a program has reached the point and waits there: now, or within `timeout`.
  bool Held() const;
  bool WaitUntilHeld(Duration timeout = kDefaultTimeout) const;
  // Lets the held program go on.
  void Release();

 private:
  win::KernelHandle held_, go_;
};

}  // namespace e2e
