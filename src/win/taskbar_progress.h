// The progress shown on a window's taskbar button, where the system offers it; where it does
// not (an older system, or one that does not implement it), nothing is shown and nothing fails.
#pragma once

#include <windows.h>

#include <optional>

struct ITaskbarList3;

namespace win {

class TaskbarProgress {
 public:
  // On the calling thread, which has COM initialised.
  explicit TaskbarProgress(HWND window);
  // Takes the progress off the button.
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  // `position` of `range`, or a bar that only shows that work goes on.
  void Show(std::optional<int> position, int range);

 private:
  void Drop();

  HWND window_;
  ITaskbarList3* list_ = nullptr;
};

}  // namespace win
