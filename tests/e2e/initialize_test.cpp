// Command-line initialise: the frame file goes, the version's registry key is rebuilt with its
// three kept values, and the initialisation file's file data is set.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/driver.h"
#include "definition/definition_writer.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/installation.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kVersionKey = Installation::VersionKey("6.00");

constexpr auto Exists = Installation::FileExists;
constexpr auto ReadAll = Installation::ReadFile;

class InitializeTest : public ::testing::Test {
 protected:
  InitializeTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
  }

  // Runs /func init and answers the question with `answer`.
  void Initialise(int answer) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func init");
    auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), "PLANOX 2014 の環境情報を初期化します。\nよろしいですか？");
    EXPECT_EQ(box->Icon(), e2e::MessageIcon::question);
    box->Press(answer);
    ASSERT_TRUE(tavora.WaitForExit());
  }

  Installation installation_;
};

TEST_F(InitializeTest, ResetsFrameRegistryAndSetsTheInitialisationFilesData) {
  installation_.SetSecretFileName("6.00", "USER.PWD");
  installation_.SetMultiString(kVersionKey + "\\System", "Default Folder", {"C:\\a", "図面"});
  installation_.SetString(kVersionKey + "\\System", "Other", "goes");
  installation_.SetString(kVersionKey + "\\General", "Start Up Application", "Planox.exe");
  installation_.SetFrameName("6.00", "USER.FRM");
  installation_.SetDword(kVersionKey + "\\TEXT\\Deep", "Size", 12);
  const std::string frame = Installation::WriteFile(installation_.UserAppDataFolder(), "USER.FRM", "frame");
  Installation::WriteFile(installation_.UserDocumentFolder(), "Data\\a.dat", "user's changes");

  EnvironmentFixture init;
  init.registry = SampleRegistry();
  init.files = {{"Data\\a.dat", 5, 1300000000, {'i', 'n', 'i', 't'}}, {"Data\\new.dat", 5, 1300000000, {'n'}}};
  WriteEnvironmentFixture(installation_.ProgramFolder() + "Tavora.imt", init);

  // No: nothing changes.
  Initialise(IDNO);
  EXPECT_TRUE(Exists(frame));
  std::string value;
  EXPECT_TRUE(Installation::GetString(kVersionKey + "\\System", "Other", value));

  Initialise(IDYES);
  EXPECT_FALSE(Exists(frame));
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Secret File Name", value));
  EXPECT_EQ(value, "USER.PWD");
  std::vector<std::string> folders;
  ASSERT_TRUE(Installation::GetMultiString(kVersionKey + "\\System", "Default Folder", folders));
  EXPECT_EQ(folders, (std::vector<std::string>{"C:\\a", "図面"}));
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\General", "Start Up Application", value));
  EXPECT_EQ(value, "Planox.exe");
  EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Other", value));
  EXPECT_FALSE(Installation::GetString(kVersionKey + "\\General", "Frame Name", value));
  EXPECT_FALSE(Installation::KeyExists(kVersionKey + "\\TEXT"));
  // Every entry of the initialisation file is set, selected or not.
  EXPECT_EQ(ReadAll(installation_.UserDocumentFolder() + "Data\\a.dat"), "init");
  EXPECT_EQ(ReadAll(installation_.UserDocumentFolder() + "Data\\new.dat"), "n");
}

TEST_F(InitializeTest, WithoutAnInitialisationFileOnlyFrameAndRegistryAreReset) {
  installation_.SetString(kVersionKey + "\\System", "Other", "goes");
  // Two initialisation files: from the command line none is chosen. A longer extension does not count.
  EnvironmentFixture init;
  init.files = {{"Data\\x.dat", 5, 1300000000, {'x'}}};
  WriteEnvironmentFixture(installation_.ProgramFolder() + "Tavora1.imt", init);
  WriteEnvironmentFixture(installation_.ProgramFolder() + "Tavora2.imt", init);
  WriteEnvironmentFixture(installation_.ProgramFolder() + "Tavora3.imtx", init);
  Initialise(IDYES);
  std::string value;
  EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Other", value));
  EXPECT_FALSE(Exists(installation_.UserDocumentFolder() + "Data\\x.dat"));
  // No kept value was there, so none is written back.
  EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Secret File Name", value));
}

// The initialise rebuilds the key of the version it initialises, and makes no other version
// look installed.
TEST_F(InitializeTest, AnotherVersionRebuildsItsOwnKeyOnly) {
  const std::string key510 = Installation::VersionKey("5.10");
  installation_.AddVersion("5.10");
  installation_.SetString(key510 + "\\System", "Other", "goes");
  installation_.SetString(key510 + "\\General", "Start Up Application", "Planox.exe");
  // Only 5.10 is installed.
  e2e::Process reg = e2e::Process::Start("C:\\windows\\system32\\reg.exe", "delete \"HKCU\\" + kVersionKey + "\" /f");
  ASSERT_TRUE(reg.WaitForExit());
  ASSERT_FALSE(Installation::KeyExists(kVersionKey));

  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func init /ver 5.10");
  auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(box);
  EXPECT_NE(box->Text().find("5.10"), std::string::npos) << box->Text();
  box->Press(IDYES);
  ASSERT_EQ(tavora.WaitForExit(), std::optional<DWORD>(0));
  std::string value;
  EXPECT_FALSE(Installation::GetString(key510 + "\\System", "Other", value));
  ASSERT_TRUE(Installation::GetString(key510 + "\\General", "Start Up Application", value));
  EXPECT_EQ(value, "Planox.exe");
  EXPECT_FALSE(Installation::KeyExists(kVersionKey)) << "6.00 would look installed";
}

}  // namespace

// A "Frame Name" that is no plain file name names no frame file: the initialise deletes nothing
// it leads to, inside the frame folder or outside it.
TEST_F(InitializeTest, AFrameNameThatIsNoPlainFileNameDeletesNothing) {
  const std::string inside = Installation::WriteFile(installation_.UserAppDataFolder(), "Sub\\USER.FRM", "inside");
  const std::string outside = Installation::WriteFile(installation_.UserAppDataFolder(), "..\\victim.doc", "outside");
  for (const char* name : {"..\\victim.doc", "Sub\\USER.FRM", "Sub/USER.FRM"}) {
    SCOPED_TRACE(name);
    installation_.SetFrameName("6.00", name);
    Initialise(IDYES);
    EXPECT_TRUE(Exists(inside));
    EXPECT_TRUE(Exists(outside));
  }
  DeleteFileW(win::Wide(outside).c_str());
}

// An initialisation file with a damaged block is refused before anything is deleted, from the
// command line and from the wizard: exit 6, the frame file, the registry and the files as they
// were, no snapshot taken and nothing staged left behind.
TEST_F(InitializeTest, ADamagedInitialisationFileChangesNothing) {
  installation_.SetString(kVersionKey + "\\System", "Other", "stays");
  installation_.SetFrameName("6.00", "USER.FRM");
  const std::string frame = Installation::WriteFile(installation_.UserAppDataFolder(), "USER.FRM", "frame");
  const std::string data = installation_.UserDocumentFolder();
  Installation::WriteFile(data, "Data\\a.dat", "user's");
  EnvironmentFixture init;
  init.files = {{"Data\\a.dat", 5, 1300000000, std::vector<std::uint8_t>(3000, 'i')},
                {"Data\\b.dat", 5, 1300000000, std::vector<std::uint8_t>(3000, 'j')}};
  const std::string imt = installation_.ProgramFolder() + "Tavora.imt";
  WriteEnvironmentFixture(imt, init);
  std::string bytes = ReadAll(imt);
  bytes[bytes.size() - 10] ^= 0x55;  // inside the last block of the last entry
  {
    std::ofstream out(std::filesystem::path(win::Wide(imt)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string undoFolder = installation_.UserLocalAppDataFolder() + "Undo";
  auto expectNothingChanged = [&] {
    EXPECT_EQ(ReadAll(frame), "frame");
    std::string value;
    EXPECT_TRUE(Installation::GetString(kVersionKey + "\\System", "Other", value));
    EXPECT_TRUE(Installation::GetString(kVersionKey + "\\General", "Frame Name", value));
    EXPECT_EQ(ReadAll(data + "Data\\a.dat"), "user's");
    EXPECT_FALSE(Exists(data + "Data\\b.dat"));
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(data + "Data"))))
      EXPECT_EQ(e.path().filename().wstring().find(L"-_-"), std::wstring::npos) << e.path().string();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(win::Wide(undoFolder))) &&
                 !std::filesystem::is_empty(std::filesystem::path(win::Wide(undoFolder))))
        << "a snapshot was taken";
  };

  {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func init");
    auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
    ASSERT_TRUE(box);
    box->Press(IDYES);
    EXPECT_EQ(tavora.WaitForExit(), std::optional<DWORD>(6));
  }
  expectNothingChanged();
  const std::string log = ReadAll(installation_.UserDocumentFolder() + "Tavora_log.csv");
  EXPECT_NE(log.find("初期化ﾌｧｲﾙ読込みｴﾗｰ " + imt), std::string::npos) << log;

  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath());
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(tavora, 1013);  // initialise
  ASSERT_TRUE(at.page);
  ASSERT_TRUE(e2e::WaitUntil([&] { return at.sheet.Buttons().finish; }));
  ASSERT_TRUE(at.sheet.Finish());
  auto question = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(question);
  question->Press(IDYES);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(question->Handle()); }));
  auto failure = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Text(), "初期化ファイルを読み込めないため、初期化できません。\n何も変更していません。\n\n" + imt);
  EXPECT_EQ(failure->Icon(), e2e::MessageIcon::stop);
  failure->Press(IDOK);
  EXPECT_EQ(tavora.WaitForExit(), std::optional<DWORD>(6));
  expectNothingChanged();
}
