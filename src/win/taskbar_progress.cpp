#include "win/taskbar_progress.h"

#include <shobjidl.h>

namespace win {

TaskbarProgress::TaskbarProgress(HWND window) : window_(window) {
  void* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &list)) || !list)
    return;
  list_ = static_cast<ITaskbarList3*>(list);
  if (FAILED(list_->HrInit())) Drop();
}

TaskbarProgress::~TaskbarProgress() {
  if (!list_) return;
  list_->SetProgressState(window_, TBPF_NOPROGRESS);
  Drop();
}

void TaskbarProgress::Show(std::optional<int> position, int range) {
  if (!list_) return;
  // A call the system does not implement means none of them is worth making again.
  const HRESULT shown = position ? list_->SetProgressValue(window_, static_cast<ULONGLONG>(*position), range)
                                 : list_->SetProgressState(window_, TBPF_INDETERMINATE);
  if (FAILED(shown)) Drop();
}

void TaskbarProgress::Drop() {
  if (list_) list_->Release();
  list_ = nullptr;
}

}  // namespace win
