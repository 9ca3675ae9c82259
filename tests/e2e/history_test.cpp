// The environment's history with the real Tavora.exe: the run registered to run by itself.
#include <windows.h>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "fixtures/installation.h"
#include "operations/manager/exit_code.h"
#include "win/registry.h"

namespace {

using fixtures::Installation;

const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class HistoryScheduleTest : public ::testing::Test {
 protected:
  HistoryScheduleTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("5.00");
    installation_.AddVersion("6.00");
    installation_.WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
    Forget();
  }
  ~HistoryScheduleTest() override { Forget(); }

  static void Forget() {
    for (const char* name : {"Tavora History 6.00", "Tavora History 5.00"})
      win::RegistryKey::Open(HKEY_CURRENT_USER, kRunKey, KEY_SET_VALUE).DeleteValue(name);
  }

  DWORD Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    return tavora.WaitForExit().value_or(~DWORD{0});
  }

  std::string Log() const { return Installation::ReadFile(installation_.UserDocumentFolder() + "Tavora_log.csv"); }

  Installation installation_;
};

// /func schedule writes the Run value of the version (and says in the log whether a daily task
// was registered too: Wine's Task Scheduler keeps no task's program, so here it is not);
// /off removes it and leaves another version's.
TEST_F(HistoryScheduleTest, ScheduleAndOff) {
  EXPECT_EQ(Run("/quiet /func schedule"), DWORD{0});
  std::string value;
  ASSERT_TRUE(Installation::GetString(kRunKey, "Tavora History 6.00", value));
  EXPECT_EQ(value, "\"" + installation_.ProgramPath() + "\" /quiet /func history /ver 6.00");
  EXPECT_NE(Log().find(",履歴自動実行登録 ﾛｸﾞｵﾝ時 Tavora History 6.00\r\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find(",履歴自動実行 毎日の登録なし the Task Scheduler did not keep"), std::string::npos) << Log();

  EXPECT_EQ(Run("/func schedule /ver 5.00"), DWORD{0}) << "no window after a success";
  ASSERT_TRUE(Installation::GetString(kRunKey, "Tavora History 5.00", value));
  EXPECT_EQ(value, "\"" + installation_.ProgramPath() + "\" /quiet /func history /ver 5.00");

  EXPECT_EQ(Run("/quiet /func schedule /off"), DWORD{0});
  EXPECT_FALSE(Installation::GetString(kRunKey, "Tavora History 6.00", value));
  EXPECT_TRUE(Installation::GetString(kRunKey, "Tavora History 5.00", value));
  EXPECT_NE(Log().find(",履歴自動実行解除 ﾛｸﾞｵﾝ時 Tavora History 6.00\r\n"), std::string::npos) << Log();
  EXPECT_EQ(Run("/quiet /func schedule /off"), DWORD{0}) << "nothing left to remove";

  EXPECT_EQ(Run("/quiet /func history /off"), static_cast<DWORD>(ExitCode::kUsageError));
  EXPECT_EQ(Run("/quiet /func schedule /ver 7.00"), static_cast<DWORD>(ExitCode::kNotInstalled));
  EXPECT_FALSE(Installation::GetString(kRunKey, "Tavora History 7.00", value));
}

}  // namespace
