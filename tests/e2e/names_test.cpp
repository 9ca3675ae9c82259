// Names from outside that CP932 cannot hold exactly ("ë", "é", "¥"): a folder of the system, a
// path given on the command line, a path typed in the wizard. A look-alike would name another
// folder or file ("Dokumente" for "Dokumentë", "a\b" for "a¥b"), so each run is refused before
// it reads or writes anything: it names what it refused, and ends with exit code 12.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "driver/driver.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/installation.h"
#include "fixtures/shell_folders.h"
#include "operations/manager/exit_code.h"
#include "resource_ids.h"
#include "win/wide.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";
constexpr DWORD kRefused = static_cast<DWORD>(ExitCode::kNameNotRepresentable);
constexpr auto ReadAll = Installation::ReadFile;

class NamesTest : public ::testing::Test {
 protected:
  NamesTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.SetString(Installation::VersionKey("6.00") + "\\System", "Name", "current");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group Files default\n"
        "  file UserDocument \"Data\\*.dat\"\n");
    installation_.InstallBasicPart(ReadAll(installation_.ProgramPath()));
    // A file that a set, and an initialise, would take a registry value and a file from.
    EnvironmentFixture fixture;
    fixture.registry =
        RegistrySection{Installation::VersionKey("6.00"), {{"", {}}, {"\\System", {{"Name", REG_SZ, {'s', 'e', 't', 0}}}}}};
    fixture.files = {{"Data\\a.dat", 5, 1300000000, {'s', 'e', 't'}}};
    WriteEnvironmentFixture(file_, fixture);
    Installation::WriteFile(installation_.ProgramFolder(), "Tavora.imt", ReadAll(file_));
  }

  DWORD Run(const std::wstring& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    const auto code = tavora.WaitForExit();
    EXPECT_TRUE(code) << "did not end by itself: " << win::Narrow(arguments);
    return code.value_or(~DWORD{0});
  }

  // Starts Tavora.exe, expects the one message box that refuses the run, presses OK and expects
  // the run to end with 12.
  void ExpectRefusalBox(const std::wstring& arguments, const std::string& text) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    auto box = e2e::WaitForMessageBox(tavora, kCaption);
    ASSERT_TRUE(box) << win::Narrow(arguments);
    EXPECT_EQ(box->Text(), text);
    EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
    e2e::TakeScreenshot(box->Handle(), e2e::CurrentTestName());
    box->Press(IDOK);
    EXPECT_EQ(tavora.WaitForExit(), kRefused);
  }

  std::wstring Test() const { return win::Wide(installation_.TestFolder()); }
  std::string Log() const { return ReadAll(installation_.UserDocumentFolder() + "Tavora_log.csv"); }

  Installation installation_;
  const std::string file_ = installation_.TestFolder() + "env.mnt";
};

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// What every refused run is given: each operation, quiet and so unattended.
std::vector<std::wstring> EveryOperation(const std::wstring& file) {
  return {L"/quiet /func save /file " + Quoted(file + L".saved"), L"/quiet /func restore /file " + Quoted(file) + L" /restore fri",
          L"/quiet /func init", L"/quiet /func undo"};
}

// The user's documents folder (the log's, and that of the product's documents) under a name
// CP932 cannot hold: a save, a set, an initialise and an undo all stop, and write nothing
// anywhere, neither in that folder nor in the one its name would become. The log cannot be
// written there: a box says which folder.
TEST_F(NamesTest, ADocumentsFolderCp932CannotHoldStopsEveryRun) {
  const std::wstring base = Test() + L"users\\u\\";
  const struct {
    std::wstring folder;
    std::vector<std::wstring> bestFit;  // where a look-alike of its name leads
  } cases[] = {
      {base + L"Dokument\u00EB", {base + L"Dokumente"}},
      {base + L"a\u00A5b", {base + L"a"}},
      {base + L"x\u00A5..\u00A5..\u00A5Public", {base + L"x", Test() + L"users\\Public"}},
  };
  const std::wstring file = win::Wide(file_);
  for (const auto& c : cases) {
    SCOPED_TRACE(win::Narrow(c.folder));
    fs::create_directories(fs::path(c.folder));
    const fixtures::ShellFoldersMoved moved({{L"Personal", c.folder}});
    const auto registryBefore = Installation::RegistryState();
    const auto filesBefore = installation_.FilesState();
    for (const std::wstring& arguments : EveryOperation(file)) EXPECT_EQ(Run(arguments), kRefused) << win::Narrow(arguments);
    EXPECT_EQ(Installation::RegistryState(), registryBefore);
    EXPECT_EQ(installation_.FilesState(), filesBefore);
    EXPECT_TRUE(fs::is_empty(fs::path(c.folder)));
    for (const std::wstring& elsewhere : c.bestFit) EXPECT_FALSE(fs::exists(fs::path(elsewhere))) << win::Narrow(elsewhere);
  }
  fs::create_directories(fs::path(cases[0].folder));
  const fixtures::ShellFoldersMoved moved({{L"Personal", cases[0].folder}});
  ExpectRefusalBox(L"/func save /file " + Quoted(file + L".saved"),
                   "次のフォルダの名前に使用できない文字が含まれているため、環境保守は実行できません。\n\nﾌｫﾙﾀﾞ：" +
                       win::Narrow(cases[0].folder) + "\n\n使用できない文字は ? で示しています。");
  EXPECT_TRUE(fs::is_empty(fs::path(cases[0].folder)));
}

// A path on the command line that CP932 cannot hold: the run stops before it looks at the file
// or at what the look-alike names (here a sound file the set would take), and adds its line to
// the log; what the log held stays as it was, byte for byte.
TEST_F(NamesTest, APathOnTheCommandLineCp932CannotHoldIsRefused) {
  Installation::WriteFile(installation_.TestFolder(), "x\\y.mnt", ReadAll(file_));
  const std::string earlier = "HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n2027/01/01 00:00:00,an earlier run's line\r\n";
  Installation::WriteFile(installation_.UserDocumentFolder(), "Tavora_log.csv", earlier);
  const struct {
    std::wstring arguments, path;
    std::vector<std::wstring> bestFit;
  } cases[] = {
      {L"/quiet /func save /file ", Test() + L"r\u00E9sum\u00E9.mnt", {Test() + L"resume.mnt"}},
      {L"/quiet /func restore /restore fri /file ", Test() + L"x\u00A5y.mnt", {}},
      {L"/quiet /func save /file ", Test() + L"out\u00A5..\u00A5escaped.mnt", {Test() + L"escaped.mnt", Test() + L"out"}},
  };
  std::string log = earlier;
  for (const auto& c : cases) {
    SCOPED_TRACE(win::Narrow(c.path));
    const auto registryBefore = Installation::RegistryState();
    const auto filesBefore = installation_.FilesState({L"Tavora_log.csv"});
    EXPECT_EQ(Run(c.arguments + Quoted(c.path)), kRefused);
    EXPECT_EQ(Installation::RegistryState(), registryBefore);
    EXPECT_EQ(installation_.FilesState({L"Tavora_log.csv"}), filesBefore);
    for (const std::wstring& elsewhere : c.bestFit) EXPECT_FALSE(fs::exists(fs::path(elsewhere))) << win::Narrow(elsewhere);
    const std::string now = Log();
    ASSERT_EQ(now.compare(0, log.size(), log), 0) << now;
    const std::string added = now.substr(log.size());
    EXPECT_NE(added.find(",使用できない名前 引数 " + win::Narrow(c.path) + "\r\n"), std::string::npos) << added;
    EXPECT_NE(added.find(",ﾒｯｾｰｼﾞ 指定されたファイル名に使用できない文字が含まれているため"), std::string::npos) << added;
    log = now;
  }
  ExpectRefusalBox(L"/func save /file " + Quoted(cases[0].path),
                   "指定されたファイル名に使用できない文字が含まれているため、環境保守は実行できません。\n\nﾊﾟｽ：" +
                       win::Narrow(cases[0].path) + "\n\n使用できない文字は ? で示しています。");
  EXPECT_NE(Log().find(",使用できない名前 引数 " + win::Narrow(cases[0].path) + "\r\n", log.size()), std::string::npos) << Log();
  EXPECT_FALSE(fs::exists(fs::path(Test() + L"resume.mnt")));
}

// A path typed in the wizard that CP932 cannot hold: the page says so, naming it, and stays open
// for another; nothing is saved or set meanwhile.
TEST_F(NamesTest, APathTypedInTheWizardCp932CannotHoldKeepsThePageOpen) {
  const std::string message = "ファイル名に使用できない文字が含まれています。\n別のファイル名を指定してください。\n\nﾊﾟｽ：";
  const std::wstring typed = Test() + L"r\u00E9sum\u00E9.mnt";
  const auto registryBefore = Installation::RegistryState();
  {
    e2e::Process wizard = e2e::Process::Start(installation_.ProgramPath());
    const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(wizard, IDC_FUNC_SAVE);
    ASSERT_TRUE(at.page);
    ASSERT_TRUE(e2e::WaitUntil([&] { return at.sheet.Buttons().finish; }));
    ASSERT_TRUE(e2e::SetEditText(at.page, IDC_FILE_NAME, typed));
    ASSERT_TRUE(at.sheet.Finish());
    auto box = e2e::WaitForMessageBox(wizard, kCaption);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), message + win::Narrow(typed) + "\n\n使用できない文字は ? で示しています。");
    EXPECT_EQ(box->Icon(), e2e::MessageIcon::exclamation);
    e2e::TakeScreenshot(box->Handle(), e2e::CurrentTestName() + ".save");
    box->Press(IDOK);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(box->Handle()); }));
    EXPECT_EQ(at.sheet.CurrentPage(), at.page);
    EXPECT_FALSE(fs::exists(fs::path(Test() + L"resume.mnt")));
    EXPECT_FALSE(fs::exists(fs::path(typed)));
    ASSERT_TRUE(at.sheet.Cancel());
    EXPECT_EQ(wizard.WaitForExit(), static_cast<DWORD>(ExitCode::kNothingDone));
  }
  {
    Installation::WriteFile(installation_.TestFolder(), "x\\y.mnt", ReadAll(file_));
    const std::wstring yen = Test() + L"x\u00A5y.mnt";
    e2e::Process wizard = e2e::Process::Start(installation_.ProgramPath());
    const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(wizard, IDC_FUNC_RESTORE);
    ASSERT_TRUE(at.page);
    ASSERT_TRUE(e2e::SetEditText(at.page, IDC_FILE_NAME, yen));
    ASSERT_TRUE(at.sheet.Next());
    auto box = e2e::WaitForMessageBox(wizard, kCaption);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), message + win::Narrow(yen) + "\n\n使用できない文字は ? で示しています。");
    box->Press(IDOK);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(box->Handle()); }));
    EXPECT_EQ(at.sheet.CurrentPage(), at.page);
    ASSERT_TRUE(at.sheet.Cancel());
    EXPECT_EQ(wizard.WaitForExit(), static_cast<DWORD>(ExitCode::kNothingDone));
  }
  EXPECT_EQ(Installation::RegistryState(), registryBefore);
}

}  // namespace
