// Sets from files of the older standard line, in the process: the conversion table loaded (and
// needed) whatever is set, saved only with the registry data, the attribute-display mode, the
// saved table's name, the outline preparation of every equipment library, and a whole set.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/encoding.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/temp_dir.h"
#include "operations/equipment/equipment_libraries.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/restore_environment_win.h"
#include "operations/set/conversion_table_steps_win.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/restore_zentor.h"
#include "productlibs/std_head.h"
#include "productlibs/system_object.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

namespace fs = std::filesystem;

const std::string kVersionKey = "Software\\VEVUDAZ\\PLANOX_T\\6.00";
const std::string kEquipmentKey = "Software\\VEVUDAZ\\PLANOX Equipment\\1";

fs::path TestFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(fs::path(win::Wide(path)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string UserName() {
  wchar_t name[257];
  DWORD length = 257;
  return GetUserNameW(name, &length) ? win::Narrow(name) : std::string();
}

class ZentorRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ");
    EquipmentLibraryNames.fill("");
    root = dir.path().string() + "\\";
    auto folder = [&](SystemFolder role, const std::string& name) {
      fs::create_directories(dir.path() / name);
      BGB_sCSys.PathData().Set(role, root + name + "\\");
    };
    folder(SystemFolder::ProgramFolder, "Program");
    folder(SystemFolder::NameListFolder, "Program");
    folder(SystemFolder::PasswordSourceFolder, "Password");
    folder(SystemFolder::CommonAppDataFolder, "Common");
    BGB_sCSys.PathData().Set(SystemFolder::TableFolder, root + "Common\\Table\\");  // created by the set
    folder(SystemFolder::TempFolder, "Temp");
    folder(SystemFolder::CommonDocumentFolder, "Documents");
    folder(SystemFolder::UserDocumentFolder, "MyDocuments");
    folder(SystemFolder::UserAppDataFolder, "AppData");
    folder(SystemFolder::UserLocalAppDataFolder, "LocalAppData");  // the undo snapshots' folder
    {
      std::ofstream list(dir.path() / "Program" / "ZentorEqup.Nms", std::ios::binary);
      for (int line = 1; line <= 33; ++line) list << "\r\n";
      list << "RADOROZOV DLL Names for Initialize Equipments\r\n";
      for (int n = 2; n <= 15; ++n) list << "Equip" << n << "\r\n";
    }
    for (const char* name : {"VexaCommn.dll", "Equip2.dll", "Equip3.dll"})
      fs::copy_file(TestFolder() / "equipment_recorder_full.dll", dir.path() / "Program" / name);
    fs::copy_file(TestFolder() / "equipment_recorder_bare.dll", dir.path() / "Program" / "Equip4.dll");
    SetEnvironmentVariableW(L"PLANOX_EQUIPMENT_RECORD", win::Wide(dir.File("record.txt")).c_str());

    envFile = dir.File("work.mnt");
    WriteEnvironmentFixture(envFile, StandardLineFixture());
    manage.version.code = "6.00";
    manage.version.appKeyPath = kVersionKey;
    manage.environmentFile = envFile;
    ASSERT_EQ(manage.CheckEnvironmentFile(envFile, "", manage.fileVersionText), 1);
    manage.commandLine = true;
    win::RegistryKey::Create(HKEY_CURRENT_USER, kVersionKey);
    manage.selectedEquipments[0] = true;
    manage.registrySelections[0] = kRegistryWhole;
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"PLANOX_EQUIPMENT_RECORD", nullptr);
    win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ");
  }
  void WriteTable() {
    std::ofstream(dir.path() / "Program" / "BaseTable.mtt", std::ios::binary) << StandardLineTable();
  }
  std::vector<std::string> Record() const {
    std::ifstream in(dir.File("record.txt"), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static std::string Value(const std::string& key, const std::string& name) {
    std::string value;
    win::RegistryKey k = win::RegistryKey::Open(HKEY_CURRENT_USER, key);
    return k && k.GetString(name, value) ? value : "(absent)";
  }
  std::vector<std::string> SavedTables() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir.path() / "Common" / "Table", ec))
      names.push_back(win::Narrow(e.path().filename().wstring()));
    return names;
  }

  TempDir dir;
  std::string root, envFile;
  TavoraManage manage;
};

TEST_F(ZentorRestoreTest, TheTableMustExistAndIsReadThroughItsChecks) {
  BCN_CCnvZentorTavora table(false);
  std::string path;
  EXPECT_FALSE(LoadConversionTable(table, path));
  EXPECT_EQ(path, root + "Program\\BaseTable.mtt");
  std::ofstream(dir.path() / "Program" / "BaseTable.mtt", std::ios::binary) << "key\t\\A\t\\B\r\n";
  EXPECT_FALSE(LoadConversionTable(table, path));
  EXPECT_NE(table.LastError().find("not a conversion table"), std::string::npos) << table.LastError();
  EXPECT_EQ(table.UnsoundTableMessage(path), "変換テーブルに誤りがあります。\n" + path +
                                                "\n1行目: not a conversion table (the first line must be \"PLANOX "
                                                "conversion table<TAB>1\")\n終了します。");
  WriteTable();
  ASSERT_TRUE(LoadConversionTable(table, path)) << table.LastError();
  EXPECT_EQ(ConversionLookup(table.Table()).Attribute(12), 340u);

  // Saved as UTF-8 with the byte-order mark, the table's Japanese paths match the file's CP932
  // ones; without the mark, the line is refused.
  const std::string utf8 = text::Cp932ToUtf8(StandardLineTable() + "key\t\\Std System\\Colors\t\\System\\色彩\r\n");
  std::ofstream(dir.path() / "Program" / "BaseTable.mtt", std::ios::binary) << "\xEF\xBB\xBF" << utf8;
  ASSERT_TRUE(LoadConversionTable(table, path)) << table.LastError();
  const auto moved = ConversionLookup(table.Table()).Convert("\\Std System\\Colors", "背景");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->keyPath, "\\System\\色彩");
  std::ofstream(dir.path() / "Program" / "BaseTable.mtt", std::ios::binary) << utf8;
  EXPECT_FALSE(LoadConversionTable(table, path));
  EXPECT_NE(table.UnsoundTableMessage(path).find("行目: the line reads as UTF-8 without a byte-order mark"), std::string::npos)
      << table.UnsoundTableMessage(path);
}

TEST_F(ZentorRestoreTest, WithoutRegistryDataTheTableIsLoadedButNotSavedAndEveryLibraryPreparesItsOutlines) {
  WriteTable();
  manage.selectedEquipments[0] = false;  // no equipment chosen: the outlines are prepared all the same
  manage.restoreKinds = kDataFiles;
  ASSERT_TRUE(RestoreEnvironment(manage));
  EXPECT_EQ(SavedTables(), std::vector<std::string>{});
  EXPECT_EQ(Value(kEquipmentKey, "Conversion Table"), "(absent)");
  EXPECT_EQ(Value(kVersionKey + "\\System", "Mode"), "(absent)");
  EXPECT_EQ(Record(), (std::vector<std::string>{"VexaCommn.dll\tEquipmentInitFileOutlineZentor",
                                                "Equip2.dll\tEquipmentInitFileOutlineZentor",
                                                "Equip3.dll\tEquipmentInitFileOutlineZentor"}));
  EXPECT_EQ(GetModuleHandleW(win::Wide(root + "Program\\Equip2.dll").c_str()), nullptr) << "freed after the step";
}

TEST_F(ZentorRestoreTest, AttributeDisplayModeAndTheSavedTablesName) {
  WriteTable();
  manage.restoreKinds = kDataRegistry;
  struct Case {
    bool attrDispSelected, versionShift;
    std::string name, mode;
  } cases[] = {
      {false, false, "worktavora.CPT", "attrdisp\t0"},
      {false, true, UserName() + "tavora.CPT", "attrdisp\t0"},
      {true, false, "worktavora.CPT", "attrdisp\t1"},
      {true, true, UserName() + "tavora.CPT", "attrdisp\t2"},
  };
  for (const Case& c : cases) {
    manage.selectedFileItems.clear();
    if (c.attrDispSelected) manage.selectedFileItems.push_back({"AttrDisp.xml", FolderType::CommonAppData});
    manage.versionShift = c.versionShift;
    ASSERT_TRUE(RestoreEnvironment(manage)) << c.name;
    const std::string saved = ReadAll(root + "Common\\Table\\" + c.name);
    EXPECT_NE(saved.find(c.mode + "\r\n"), std::string::npos) << c.name << "\n" << saved;
    EXPECT_NE(saved.find("source\t2.10\r\n"), std::string::npos) << saved;
    EXPECT_EQ(Value(kEquipmentKey, "Conversion Table"), c.name);
    fs::remove_all(dir.path() / "Common" / "Table");
  }
}

TEST_F(ZentorRestoreTest, AWholeSetConvertsTheRegistryAndSetsThePasswordFileAndFiles) {
  WriteTable();
  manage.restoreKinds = kDataRegistry | kDataPassword | kDataFiles;
  manage.selectedFileItems = {{"Std\\*.tpl", FolderType::CommonDocument}};
  {
    win::RegistryKey system = win::RegistryKey::Create(HKEY_CURRENT_USER, kVersionKey + "\\System");
    ASSERT_TRUE(system.SetString("Default Directories", "C:\\kept"));
  }
  {
    TavoraManage& m = manage;
    ASSERT_TRUE(RestoreEnvironment(m));
    m.delayedCopies.RunDelayCopies();
  }
  // Registry items under their current names; a renamed and a dropped value; untouched groups.
  EXPECT_EQ(Value(kVersionKey + "\\System", "Old Secret File Name"), "old.PWD");
  EXPECT_EQ(Value(kVersionKey + "\\System\\Colors", "背景"), "黒ソ");
  EXPECT_EQ(Value(kVersionKey + "\\System", "Obsolete"), "(absent)");
  EXPECT_EQ(Value(kVersionKey + "\\Std System", "Mode"), "(absent)") << "nothing under the older name";
  EXPECT_EQ(Value(kVersionKey + "\\TEXT", "Font"), "ＭＳ 明朝");
  EXPECT_EQ(Value(kVersionKey + "\\General", "Start Up Application"), "old.exe");
  EXPECT_EQ(Value(kVersionKey + "\\System", "Default Directories"), "C:\\kept");
  // The saved table: what was used and what the table did not name.
  const std::string saved = ReadAll(root + "Common\\Table\\worktavora.CPT");
  EXPECT_NE(saved.find("key\t\\Std System\t\\System\t2\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("value\t\\Std System\\Obsolete\t\t1\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("found\t\\TEXT\r\n"), std::string::npos) << saved;
  EXPECT_EQ(Value(kEquipmentKey, "Conversion Table"), "worktavora.CPT");
  // Every library prepared its outline handling while the file data was staged, before the base
  // part's update was called converting, with the conversion context.
  const auto record = Record();
  const auto update = std::find_if(record.begin(), record.end(), [&](const std::string& line) {
    return line.rfind("VexaCommn.dll\tEquipmentUpdateProcZentor\t2.10\t" + envFile, 0) == 0;
  });
  ASSERT_NE(update, record.end());
  EXPECT_NE(std::find(record.begin(), update, "VexaCommn.dll\tEquipmentInitFileOutlineZentor"), update);
  // The password file of the older line now carries the current product's head.
  const std::string passwordName = Value(kVersionKey + "\\System", "Secret File Name");
  const std::string password = ReadAll(root + "Common\\" + passwordName);
  BFL_StdHead current;
  bfileSetHead(current, kFileKindPassword, 0);
  EXPECT_EQ(password, std::string(current.bytes.begin(), current.bytes.end()) + "older entries");
  // Files of the older line land in the common documents; an empty one is not set.
  const auto drawing = TextLikeBytes(3000);
  EXPECT_EQ(ReadAll(root + "Documents\\Std\\drawing.tpl"), std::string(drawing.begin(), drawing.end()));
  EXPECT_FALSE(fs::exists(dir.path() / "Documents" / "Std" / "empty.tpl"));
}

TEST_F(ZentorRestoreTest, TheConversionContextAnswersFromTheTable) {
  WriteTable();
  BCN_CCnvZentorTavora table(false);
  std::string path;
  ASSERT_TRUE(LoadConversionTable(table, path));
  BFL_CTavoraRestoreZentor restore("2.10", table, 1);
  PLANOX_CONVERSION_CONTEXT* context = restore.ConversionContext();
  EXPECT_EQ(context->size, sizeof(PLANOX_CONVERSION_CONTEXT));
  EXPECT_EQ(context->attributeDisplayMode, 1u);
  EXPECT_STREQ(context->sourceVersion, "2.10");
  DWORD code = 0;
  EXPECT_TRUE(context->ConvertAttribute(context, 13, &code));
  EXPECT_EQ(code, 341u);
  EXPECT_FALSE(context->ConvertAttribute(context, 14, &code));
}

}  // namespace
