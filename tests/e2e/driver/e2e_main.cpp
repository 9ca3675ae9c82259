// main() of every end-to-end test program: runs the tests, then makes sure that none of the
// programs they started is still running.
#include <gtest/gtest.h>

#include "driver/driver.h"

namespace {

class NoProgramLeftRunning : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const std::string& name : e2e::StartedProgramNames()) {
      for (DWORD id : e2e::FindProcesses(name)) {
        ADD_FAILURE() << name << " (process " << id << ") is still running after the tests";
        win::KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        if (process) {
          TerminateProcess(process.Get(), 1);
          WaitForSingleObject(process.Get(), 5000);
        }
      }
    }
  }
};

// When a check fails, every window of the programs the test is driving is saved as a screenshot,
// to see what the program showed at that moment.
class ScreenshotOnFailure : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { count_ = 0; }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    for (DWORD id : e2e::RunningStartedProcesses())
      for (HWND window : e2e::FindWindows(id))
        e2e::TakeScreenshot(window, e2e::CurrentTestName() + "-failure-" + std::to_string(++count_));
  }

 private:
  int count_ = 0;
};

// No window manager runs on the test display. Wine is told to draw the windows' captions and
// frames itself, so that screenshots show them, and not to hand windows to a window manager,
// which would make it wait, each time a window is hidden, for an answer that never comes (two
// seconds per closed message box). Wine reads this when a program starts.
void LetWineManageWindowsItself() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  win::RegKey owner(key);
  static const wchar_t kNo[] = L"N";
  RegSetValueExW(key, L"Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo), sizeof kNo);
  RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo), sizeof kNo);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  LetWineManageWindowsItself();
  ::testing::AddGlobalTestEnvironment(new NoProgramLeftRunning);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
  return RUN_ALL_TESTS();
}
