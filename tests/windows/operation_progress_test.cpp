// The progress window of a wizard's operation, when a WM_QUIT ends its loop while the operation
// still runs on its worker thread.
#include "wizard/operation_progress.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "operations/manager/tavora_manage_win.h"
#include "win/ui_thread.h"
#include "wizard/wizard_rules.h"

namespace {

// The operation asks this thread to end while it runs, then hands it a call and goes on a while:
// the window waits for it, answers the call, reports what it answered and then passes the quit on.
TEST(OperationProgress, AQuitWhileTheOperationRunsWaitsForItsRealResultAndIsPassedOn) {
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<INT_PTR> answered{0};
  std::atomic<bool> finished{false};
  const bool ok = wizard::RunPageOperation(nullptr, kModeInitialize, [&] {
    PostThreadMessageW(uiThread, WM_QUIT, 42, 0);
    Sleep(200);  // the window's loop meets the quit meanwhile
    answered = win::OnUiThread([] { return INT_PTR{7}; });
    Sleep(200);
    finished = true;
    return true;
  });
  EXPECT_TRUE(finished.load());
  EXPECT_TRUE(ok);
  EXPECT_EQ(answered.load(), 7);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 42u);
}

}  // namespace
