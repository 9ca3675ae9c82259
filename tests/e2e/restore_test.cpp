// Command-line sets from environment files: registry data and file data back in place, the log,
// and file entries that must not be followed or queued twice.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/driver.h"
#include "definition/definition_writer.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/installation.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kVersionKey = Installation::VersionKey("6.00");

constexpr auto ReadAll = Installation::ReadFile;
constexpr auto Exists = Installation::FileExists;

class RestoreTest : public ::testing::Test {
 protected:
  RestoreTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    const auto bytes = BuildDefinitionFile(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group General default\n"
        "  reg \\General\n"
        "group Files default\n"
        "  file UserDocument \"Data\\*.dat\"\n"
        "  file CommonDocument \"*.tpl\"\n"
        "  file CommonDocument \"Std\\*.tpl\"\n");
    installation_.WriteDefinitionFile(std::string(bytes.begin(), bytes.end()));
    file_ = installation_.TestFolder() + "env.mnt";
    // The base part's program (any program file loads as data) and the equipment library name
    // list: without them the set has no equipment to set and no libraries to update.
    Installation::WriteFile(installation_.ProgramFolder(), "Planox.exe", ReadAll(installation_.ProgramPath()));
    std::string names;
    for (int line = 1; line <= 33; ++line) names += "\r\n";
    names += "RADOROZOV DLL Names for Initialize Equipments\r\n";
    for (int equipment = 2; equipment <= 15; ++equipment) names += "Equip" + std::to_string(equipment) + "\r\n";
    Installation::WriteFile(installation_.ProgramFolder(), "ZentorEqup.Nms", names);
  }

  void Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    ASSERT_TRUE(tavora.WaitForExit()) << "did not end by itself: " << arguments;
  }

  std::string Log() const { return ReadAll(installation_.UserDocumentFolder() + "Tavora_log.csv"); }

  Installation installation_;
  std::string file_;
};

TEST_F(RestoreTest, SaveChangeAndSetBackRegistryAndFiles) {
  installation_.SetString(kVersionKey + "\\System", "名前ソ", "元の値ア");
  installation_.SetString(kVersionKey + "\\System", "Default Directories", "C:\\current");
  installation_.SetDword(kVersionKey + "\\General\\Deep", "Count", 7);
  const std::string data = installation_.UserDocumentFolder();
  Installation::WriteFile(data, "Data\\a.dat", "original a");
  Installation::WriteFile(data, "Data\\表ソ.dat", std::string(5000, 'x'));
  Run("/func save /file \"" + file_ + "\"");
  ASSERT_TRUE(Exists(file_));

  // The user changes things after the save.
  installation_.SetString(kVersionKey + "\\System", "名前ソ", "changed");
  installation_.SetString(kVersionKey + "\\System", "Default Directories", "C:\\later");
  installation_.SetDword(kVersionKey + "\\General\\Deep", "Count", 99);
  installation_.SetString(kVersionKey + "\\General", "Added", "stays");
  Installation::WriteFile(data, "Data\\a.dat", "changed a");
  std::filesystem::remove(std::filesystem::path(win::Wide(data + "Data\\表ソ.dat")));

  Run("/func restore /file \"" + file_ + "\" /restore ri");

  std::string value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "名前ソ", value));
  EXPECT_EQ(value, "元の値ア");
  // "Default Directories" never takes the file's value; values not in the file stay.
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Default Directories", value));
  EXPECT_EQ(value, "C:\\later");
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\General", "Added", value));
  std::uint32_t type = 0;
  std::string bytes;
  ASSERT_TRUE(Installation::GetValue(kVersionKey + "\\General\\Deep", "Count", type, bytes));
  EXPECT_EQ(bytes, std::string("\x07\0\0\0", 4));
  // The files are back once the run has ended, and no staged copy is left beside them.
  EXPECT_EQ(ReadAll(data + "Data\\a.dat"), "original a");
  EXPECT_TRUE(ReadAll(data + "Data\\表ソ.dat") == std::string(5000, 'x'));
  EXPECT_FALSE(Exists(data + "Data\\a.dat.( -_- \xD2 )"));

  const std::string log = Log();
  EXPECT_EQ(log.rfind("HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n", 0), 0u) << log;
  EXPECT_NE(log.find(data + "Data\\a.dat"), std::string::npos) << log;
  EXPECT_NE(log.find(data + "Data\\表ソ.dat"), std::string::npos) << log;
}

TEST_F(RestoreTest, DefaultDirectoriesAbsentBeforeStaysAbsent) {
  installation_.SetString(kVersionKey + "\\System", "Default Directories", "C:\\saved");
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Run("/func save /file \"" + file_ + "\"");
  // Removed after the save: the file still holds it.
  e2e::Process reg = e2e::Process::Start("C:\\windows\\system32\\reg.exe",
                                         "delete \"HKCU\\" + kVersionKey + "\\System\" /v \"Default Directories\" /f");
  ASSERT_TRUE(reg.WaitForExit());
  std::string value;
  ASSERT_FALSE(Installation::GetString(kVersionKey + "\\System", "Default Directories", value));
  Run("/func restore /file \"" + file_ + "\" /restore r");
  EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Default Directories", value)) << value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Name", value));
  EXPECT_EQ(value, "saved");
}

TEST_F(RestoreTest, WithoutKindsNothingIsSetAndTheLogHasItsHeader) {
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Run("/func save /file \"" + file_ + "\"");
  installation_.SetString(kVersionKey + "\\System", "Name", "changed");
  Run("/func restore /file \"" + file_ + "\"");
  std::string value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Name", value));
  EXPECT_EQ(value, "changed");
  EXPECT_EQ(Log(), "HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n");
}

TEST_F(RestoreTest, HostilePathsAreRefusedAndTheSetGoesOn) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  const std::vector<std::string> hostile = {
      "..\\escaped.dat", "Data\\..\\..\\escaped.dat", "\\rooted.dat", "C:\\drive.dat", "C:drive.dat",
      "Data\\a.dat:stream", "\\\\server\\share\\x.dat", "\\\\?\\C:\\x.dat", "\\\\.\\x.dat", "Data\\\\empty.dat",
      "Data\\CON", "Data\\nul.txt", "Data\\com1.dat", "Data\\CONIN$", "Data\\dot.", "Data\\space ",
      std::string("Data\\ctl\x01.dat"), "Data\\a<b.dat", "Data\\a|b.dat", "Data\\a?.dat", "Data\\a*.dat",
  };
  for (const auto& path : hostile) fixture.files.push_back({path, 5, 1300000000, {'x'}});
  fixture.files.push_back({"Data\\good.dat", 5, 1300000000, {'o', 'k'}});
  WriteEnvironmentFixture(file_, fixture);

  Run("/func restore /file \"" + file_ + "\" /restore i");
  EXPECT_EQ(ReadAll(installation_.UserDocumentFolder() + "Data\\good.dat"), "ok");
  EXPECT_FALSE(Exists(installation_.UserDocumentFolder() + "escaped.dat"));
  EXPECT_FALSE(Exists(installation_.TestFolder() + "escaped.dat"));
  const std::string log = Log();
  for (const auto& path : hostile) EXPECT_NE(log.find("不正なﾊﾟｽのため設定しません"), std::string::npos) << path;
  EXPECT_NE(log.find(installation_.UserDocumentFolder() + "Data\\good.dat"), std::string::npos);
}

TEST_F(RestoreTest, FirstEntryOfATargetWinsAndUnselectedEntriesAreSkipped) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.files = {
      {"Data\\twice.dat", 5, 1300000000, {'1'}},
      {"Data\\TWICE.dat", 5, 1300000000, {'2'}},
      {"Other\\skipped.txt", 5, 1300000000, {'s'}},  // no file item of the definition names it
  };
  WriteEnvironmentFixture(file_, fixture);
  Run("/func restore /file \"" + file_ + "\" /restore i");
  EXPECT_EQ(ReadAll(installation_.UserDocumentFolder() + "Data\\twice.dat"), "1");
  EXPECT_FALSE(Exists(installation_.UserDocumentFolder() + "Other\\skipped.txt"));
}

TEST_F(RestoreTest, DamagedFileDataFailsWithItsMessageAndQueuesNothingHalfDecoded) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  // Incompressible content is stored as it is, so the flipped byte lands in a block's data.
  const std::vector<std::uint8_t> first = RandomBytes(3000, 1);
  fixture.files = {{"Data\\first.dat", 5, 1300000000, first}, {"Data\\second.dat", 5, 1300000000, RandomBytes(3000, 2)}};
  WriteEnvironmentFixture(file_, fixture);
  // Flip a byte inside the last entry's stored blocks.
  {
    std::fstream f(std::filesystem::path(win::Wide(file_)), std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-20, std::ios::end);
    char c = 0;
    f.read(&c, 1);
    f.seekp(-20, std::ios::end);
    c = static_cast<char>(c ^ 0x55);
    f.write(&c, 1);
  }
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + file_ + "\" /restore i");
  auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。");
  box->Press(IDOK);
  ASSERT_TRUE(tavora.WaitForExit());
  // The entry before the damage was queued and is in place; the damaged one is not.
  EXPECT_TRUE(ReadAll(installation_.UserDocumentFolder() + "Data\\first.dat") == std::string(first.begin(), first.end()));
  EXPECT_FALSE(Exists(installation_.UserDocumentFolder() + "Data\\second.dat"));
  EXPECT_NE(Log().find("圧縮ﾃﾞｰﾀ読込み解凍ｴﾗｰ：Read"), std::string::npos) << Log();
}

TEST_F(RestoreTest, LockedTemporaryFileTakesTheNumberedName) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.files = {{"Data\\a.dat", 5, 1300000000, {'a'}}};
  WriteEnvironmentFixture(file_, fixture);
  const std::string temp = installation_.TempFolder() + "TavoraCnv.tmp";
  Installation::WriteFile(installation_.TempFolder(), "TavoraCnv.tmp", "held");
  win::FileHandle lock(CreateFileW(win::Wide(temp).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  Run("/func restore /file \"" + file_ + "\" /restore i");
  lock.Reset();
  EXPECT_EQ(ReadAll(installation_.UserDocumentFolder() + "Data\\a.dat"), "a");
  const std::string log = Log();
  EXPECT_NE(log.find("Tmpﾌｧｲﾙ作成ｴﾗｰ " + temp + " m_cause=11[SHARE.EXE が読み込まれていない、または共有領域ロック済み]"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Tmpﾌｧｲﾙ名称変えて作成 1回目で成功"), std::string::npos) << log;
}

// Files of the older standard line ("PLXSTD"): set through the conversion table of the program
// folder, and refused with nothing changed when there is none.
class StandardLineRestoreTest : public RestoreTest {
 protected:
  StandardLineRestoreTest() {
    installation_.SetString(kVersionKey + "\\System", "Mode", "current");
    WriteEnvironmentFixture(file_, StandardLineFixture());
  }
  void WriteTable() { Installation::WriteFile(installation_.ProgramFolder(), "BaseTable.mtt", StandardLineTable()); }
  void ExpectSetThroughTheTable() {
    std::string value;
    ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Old Secret File Name", value));
    EXPECT_EQ(value, "old.PWD");
    ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System\\Colors", "背景", value));
    EXPECT_EQ(value, "黒ソ");
    EXPECT_FALSE(Installation::KeyExists(kVersionKey + "\\Std System")) << "nothing under the older names";
    EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Obsolete", value));
    const auto drawing = TextLikeBytes(3000);
    EXPECT_TRUE(ReadAll(installation_.CommonDocumentFolder() + "Std\\drawing.tpl") ==
                std::string(drawing.begin(), drawing.end()));
    // The saved table beside the others, and its name where the product looks for it.
    const std::string saved = ReadAll(installation_.TableFolder() + "envtavora.CPT");
    EXPECT_NE(saved.find("source\t2.10\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("key\t\\Std System\t\\System\t"), std::string::npos) << saved;
    ASSERT_TRUE(Installation::GetString("Software\\VEVUDAZ\\PLANOX Equipment\\1", "Conversion Table", value));
    EXPECT_EQ(value, "envtavora.CPT");
    const std::string log = Log();
    EXPECT_EQ(log.rfind("HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("ﾚｼﾞｽﾄﾘ設定 " + kVersionKey + "\\System\\Old Secret File Name"), std::string::npos) << log;
    EXPECT_NE(log.find(installation_.CommonDocumentFolder() + "Std\\drawing.tpl"), std::string::npos) << log;
  }
};

TEST_F(StandardLineRestoreTest, WithoutTheConversionTableNothingIsChanged) {
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + file_ + "\" /restore ri");
  auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "変換テーブルが見つかりません。\n終了します。");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
  box->Press(IDOK);
  ASSERT_TRUE(tavora.WaitForExit());
  std::string value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Mode", value));
  EXPECT_EQ(value, "current");
  EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Old Secret File Name", value));
  EXPECT_FALSE(Exists(installation_.CommonDocumentFolder() + "Std\\drawing.tpl"));
  EXPECT_FALSE(Installation::KeyExists("Software\\VEVUDAZ\\PLANOX Equipment"));
}

TEST_F(StandardLineRestoreTest, FromTheCommandLineThroughTheTable) {
  WriteTable();
  Run("/func restore /file \"" + file_ + "\" /restore ri");
  ExpectSetThroughTheTable();
}

TEST_F(StandardLineRestoreTest, TheSetFromFilePageAcceptsTheFile) {
  WriteTable();
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func restore /restore ri");
  HWND handle = e2e::WaitForWindow(tavora, {"#32770", "PLANOX 2014 環境保守 - 設定"});
  ASSERT_TRUE(handle);
  e2e::PropertySheetWindow sheet(handle);
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet.Buttons() == e2e::WizardButtons{.finish = true, .cancel = true}; }));
  ASSERT_TRUE(e2e::SetEditText(sheet.CurrentPage(), 1027, file_));
  EXPECT_FALSE(e2e::TakeScreenshot(handle, e2e::CurrentTestName() + ".file_typed").empty());
  ASSERT_TRUE(sheet.Finish());
  ASSERT_TRUE(tavora.WaitForExit());
  ExpectSetThroughTheTable();
}

}  // namespace
