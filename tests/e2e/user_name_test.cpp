// A user whose name CP932 cannot hold. This program is started as the user "José" (the test's
// environment names Wine's user so); the frame and password files a set writes are named after
// the user, and "Jose" would be another user's. With the user's folders where CP932 names them,
// every run is refused for the name itself, before it reads or writes anything.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "driver/driver.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/installation.h"
#include "fixtures/shell_folders.h"
#include "operations/manager/exit_code.h"
#include "win/user_name.h"
#include "win/wide.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Installation;

constexpr DWORD kRefused = static_cast<DWORD>(ExitCode::kNameNotRepresentable);

// The temporary folder of this program and of the programs it starts, for as long as it lives.
class TemporaryFolderMoved {
 public:
  explicit TemporaryFolderMoved(const std::wstring& folder) {
    for (const wchar_t* name : {L"TEMP", L"TMP"}) {
      wchar_t value[MAX_PATH] = {};
      saved_.emplace_back(name, GetEnvironmentVariableW(name, value, MAX_PATH) ? value : L"");
      SetEnvironmentVariableW(name, folder.c_str());
    }
  }
  ~TemporaryFolderMoved() {
    for (const auto& [name, value] : saved_) SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
  }
  TemporaryFolderMoved(const TemporaryFolderMoved&) = delete;
  TemporaryFolderMoved& operator=(const TemporaryFolderMoved&) = delete;

 private:
  std::vector<std::pair<std::wstring, std::wstring>> saved_;
};

TEST(UserName, AUserNameCp932CannotHoldStopsEveryRun) {
  ASSERT_EQ(win::UserNameW(), L"Jos\u00E9") << "the test is started as the user Jos\u00E9";
  // The user's own folders where CP932 names them, as on a system whose user was renamed.
  const std::wstring base = L"C:\\tavora-e2e-user\\";
  for (const wchar_t* sub : {L"AppData", L"Local", L"Documents", L"Temp"}) fs::create_directories(fs::path(base + sub));
  const fixtures::ShellFoldersMoved moved(
      {{L"AppData", base + L"AppData"}, {L"Local AppData", base + L"Local"}, {L"Personal", base + L"Documents"}});
  const TemporaryFolderMoved temporary(base + L"Temp");
  {
    Installation installation(e2e::CurrentTestName());
    ASSERT_EQ(installation.UserDocumentFolder(), "C:\\tavora-e2e-user\\Documents\\PLANOX\\");
    installation.AddVersion("6.00");
    installation.WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
    installation.InstallBasicPart(Installation::ReadFile(installation.ProgramPath()));
    const std::string file = installation.TestFolder() + "env.mnt";
    EnvironmentFixture fixture;
    fixture.registry = SampleRegistry();
    fixture.frame = std::vector<std::uint8_t>(100, 'f');
    fixture.password = std::vector<std::uint8_t>{1, 2, 3};
    WriteEnvironmentFixture(file, fixture);

    const auto registryBefore = Installation::RegistryState();
    const auto filesBefore = installation.FilesState({L"Tavora_log.csv"});
    for (const std::string& arguments : {"/quiet /func save /file \"" + file + ".saved\"",
                                        "/quiet /func restore /file \"" + file + "\" /restore fri", std::string("/quiet /func init"),
                                        std::string("/quiet /func undo")}) {
      e2e::Process tavora = e2e::Process::Start(installation.ProgramPath(), arguments);
      EXPECT_EQ(tavora.WaitForExit(), kRefused) << arguments;
    }
    EXPECT_EQ(Installation::RegistryState(), registryBefore);
    EXPECT_EQ(installation.FilesState({L"Tavora_log.csv"}), filesBefore);
    const std::string log = Installation::ReadFile(installation.UserDocumentFolder() + "Tavora_log.csv");
    EXPECT_NE(log.find(",使用できない名前 ﾕｰｻﾞｰ名 Jos?\r\n"), std::string::npos) << log;

    e2e::Process tavora = e2e::Process::Start(installation.ProgramPath(), "/func restore /file \"" + file + "\" /restore fri");
    auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(),
              "ユーザー名に使用できない文字が含まれているため、環境保守は実行できません。\n\nﾕｰｻﾞｰ名：Jos?\n\n"
              "使用できない文字は ? で示しています。");
    e2e::TakeScreenshot(box->Handle(), e2e::CurrentTestName());
    box->Press(IDOK);
    EXPECT_EQ(tavora.WaitForExit(), kRefused);
    EXPECT_EQ(Installation::RegistryState(), registryBefore);
    EXPECT_EQ(installation.FilesState({L"Tavora_log.csv"}), filesBefore);
  }
  std::error_code ec;
  fs::remove_all(fs::path(base), ec);
}

}  // namespace
