// The README's rollout script in its batch form (tools/rollout/set_planox_environment.cmd), run
// by cmd as a deployment tool runs it, with the real Tavora.exe: what it answers in each case.
#include <windows.h>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/host_path.h"
#include "fixtures/installation.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kVersionKey = Installation::VersionKey("6.00");

// The script's answers.
constexpr DWORD kDone = 0, kRetryLater = 1, kLookAtLog = 2;

class RolloutTest : public ::testing::Test {
 protected:
  RolloutTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group Files default\n"
        "  file UserDocument \"Data\\*.dat\"\n");
    installation_.InstallBasicPart(Installation::ReadFile(installation_.ProgramPath()));
    installation_.SetString(kVersionKey + "\\System", "Name", "saved");
    Installation::WriteFile(installation_.UserDocumentFolder(), "Data\\a.dat", "saved");
    file_ = installation_.TestFolder() + "office.mnt";
    e2e::Process save = e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + file_ + "\"");
    EXPECT_EQ(save.WaitForExit(), DWORD{0});
  }

  e2e::Process StartScript(const std::string& file, const std::string& more = "") {
    const std::string script = fixtures::WindowsPathFromHost(TAVORA_ROLLOUT_SCRIPT);
    return e2e::Process::Start("C:\\windows\\system32\\cmd.exe", "/c \"\"" + script + "\" \"" + file + "\" \"" +
                                                                      installation_.ProgramPath() + "\" ri" + more + "\"");
  }

  DWORD RunScript(const std::string& file, const std::string& more = "") {
    const auto code = StartScript(file, more).WaitForExit();
    EXPECT_TRUE(code) << "the script did not end by itself";
    return code.value_or(~DWORD{0});
  }

  std::string Value() const {
    std::string value;
    Installation::GetString(kVersionKey + "\\System", "Name", value);
    return value;
  }

  Installation installation_;
  std::string file_;
};

TEST_F(RolloutTest, NothingToChangeIsDoneAfterThePreviewAlone) {
  EXPECT_EQ(RunScript(file_), kDone);
  EXPECT_TRUE(Installation::FileExists(installation_.UserDocumentFolder() + "Tavora_preview.csv"));
  EXPECT_FALSE(Installation::FileExists(installation_.UserDocumentFolder() + "Tavora_log.csv")) << "no set ran";
}

TEST_F(RolloutTest, AChangeIsSetAndDone) {
  installation_.SetString(kVersionKey + "\\System", "Name", "changed");
  Installation::WriteFile(installation_.UserDocumentFolder(), "Data\\a.dat", "changed");
  EXPECT_EQ(RunScript(file_), kDone);
  EXPECT_EQ(Value(), "saved");
  EXPECT_EQ(Installation::ReadFile(installation_.UserDocumentFolder() + "Data\\a.dat"), "saved");
  EXPECT_TRUE(Installation::FileExists(installation_.UserDocumentFolder() + "Tavora_log.csv"));
}

// Tavora.exe's own check answers, without a window (the script runs it with /quiet): its warning
// goes to the log, and the script says to come back later.
TEST_F(RolloutTest, ARunningProductIsRetryLater) {
  installation_.SetString(kVersionKey + "\\System", "Name", "changed");
  e2e::Process product = e2e::Process::Start(installation_.InstallFakeProduct("XPLANOX.EXE"));
  ASSERT_TRUE(e2e::WaitUntil([] { return !e2e::FindProcesses("XPLANOX.EXE").empty(); }));
  e2e::Process script = StartScript(file_);
  std::vector<std::string> windows;
  EXPECT_TRUE(e2e::WaitUntil([&] {
    for (DWORD id : e2e::FindProcesses("Tavora.exe"))
      for (HWND window : e2e::FindWindows(id)) windows.push_back(e2e::WindowText(window));
    return !script.IsRunning();
  }));
  EXPECT_TRUE(windows.empty()) << windows.front();
  EXPECT_EQ(script.WaitForExit(), kRetryLater);
  EXPECT_EQ(Value(), "changed");
  const std::string log = Installation::ReadFile(installation_.UserDocumentFolder() + "Tavora_log.csv");
  EXPECT_NE(log.find("が起動中のため"), std::string::npos) << log;
}

// Another Tavora.exe of the user holds the run lock (the wizard is open): the preview is refused
// with 10, and the script says to come back later without setting anything.
TEST_F(RolloutTest, AnotherRunOfTavoraIsRetryLater) {
  installation_.SetString(kVersionKey + "\\System", "Name", "changed");
  e2e::Process wizard = e2e::Process::Start(installation_.ProgramPath());
  ASSERT_TRUE(e2e::WaitForWindow(wizard));
  EXPECT_EQ(RunScript(file_), kRetryLater);
  EXPECT_EQ(Value(), "changed");
  wizard.Kill();
}

TEST_F(RolloutTest, ADamagedFileIsLookAtTheLog) {
  installation_.SetString(kVersionKey + "\\System", "Name", "changed");
  const std::string damaged = Installation::WriteFile(installation_.TestFolder(), "damaged.mnt", "not an environment file");
  EXPECT_EQ(RunScript(damaged), kLookAtLog);
  EXPECT_EQ(RunScript(installation_.TestFolder() + "missing.mnt"), kLookAtLog);
  EXPECT_EQ(Value(), "changed");
}

// A file of the older standard line takes the same steps, its preview going through the
// conversion table: set once, and a second rollout finds nothing left to change.
TEST_F(RolloutTest, AnOlderLineFileIsSetOnceThroughTheTable) {
  const std::string older = installation_.TestFolder() + "older.mnt";
  WriteEnvironmentFixture(older, StandardLineFixture());
  Installation::WriteFile(installation_.ProgramFolder(), "BaseTable.mtt", StandardLineTable());
  const std::string log = installation_.UserDocumentFolder() + "Tavora_log.csv";
  EXPECT_EQ(RunScript(older), kDone);
  std::string value;
  EXPECT_TRUE(Installation::GetString(kVersionKey + "\\System", "Old Secret File Name", value));
  EXPECT_EQ(value, "old.PWD");
  ASSERT_TRUE(Installation::FileExists(log)) << "the set ran";
  ASSERT_TRUE(DeleteFileW(win::Wide(log).c_str()));
  EXPECT_EQ(RunScript(older), kDone);
  EXPECT_FALSE(Installation::FileExists(log)) << "the second rollout ran the preview alone";
}

// The switch registers the history run for the user before the set, which then goes on as
// without it.
TEST_F(RolloutTest, TheScheduleSwitchRegistersTheHistoryRunFirst) {
  const std::string runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  installation_.SetString(kVersionKey + "\\System", "Name", "changed");
  EXPECT_EQ(RunScript(file_, " /schedule"), kDone);
  EXPECT_EQ(Value(), "saved");
  std::string run;
  EXPECT_TRUE(Installation::GetString(runKey, "Tavora History 6.00", run));
  EXPECT_EQ(run, "\"" + installation_.ProgramPath() + "\" /quiet /func history /ver 6.00");
  win::RegistryKey::Open(HKEY_CURRENT_USER, runKey, KEY_SET_VALUE).DeleteValue("Tavora History 6.00");
  EXPECT_EQ(RunScript(file_, " /schedule extra"), kLookAtLog) << "a stray argument is a usage error";
}

// A workstation where this user has no PLANOX: nothing to set, and Tavora.exe is not started
// (it would warn on screen).
TEST_F(RolloutTest, NoProductForThisUserIsDone) {
  ASSERT_TRUE(win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ\\PLANOX_T"));
  EXPECT_EQ(RunScript(file_), kDone);
  EXPECT_FALSE(Installation::FileExists(installation_.UserDocumentFolder() + "Tavora_preview.csv"));
}

}  // namespace
