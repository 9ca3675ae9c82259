// The progress window of a wizard's operation, when a WM_QUIT ends its loop while the operation
// still runs on its worker thread.
#include "wizard/operation_progress.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "operations/manager/tavora_manage_win.h"
#include "resource_ids.h"
#include "win/ui_thread.h"
#include "wizard/wizard_rules.h"

namespace {

BOOL CALLBACK FindProgressWindow(HWND window, LPARAM found) {
  if (!GetDlgItem(window, IDC_PROGRESS_BAR)) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

// Whether the progress window still stands on `thread`.
bool ProgressWindowStands(DWORD thread) {
  bool found = false;
  EnumThreadWindows(thread, FindProgressWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Waits until `done` holds, ten seconds at most.
template <typename Done>
bool WaitUntil(Done&& done) {
  for (const ULONGLONG end = GetTickCount64() + 10000; !done();) {
    if (GetTickCount64() >= end) return false;
    Sleep(10);
  }
  return true;
}

// The operation asks this thread to end while it runs, then hands it a call and goes on a while:
// the window waits for it, answers the call, reports what it answered and then passes the quit on.
TEST(OperationProgress, AQuitWhileTheOperationRunsWaitsForItsRealResultAndIsPassedOn) {
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<INT_PTR> answered{0};
  std::atomic<bool> finished{false}, windowEnded{false};
  const bool ok = wizard::RunPageOperation(nullptr, kModeInitialize, [&] {
    PostThreadMessageW(uiThread, WM_QUIT, 42, 0);
    // The window's loop meets the quit and ends the window, while the operation runs on.
    windowEnded = WaitUntil([&] { return !ProgressWindowStands(uiThread); });
    answered = win::OnUiThread([] { return INT_PTR{7}; });
    Sleep(200);
    finished = true;
    return true;
  });
  EXPECT_TRUE(windowEnded.load());
  EXPECT_TRUE(finished.load());
  EXPECT_TRUE(ok);
  EXPECT_EQ(answered.load(), 7);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 42u);
}

}  // namespace
