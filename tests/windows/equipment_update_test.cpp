// The equipment update libraries called for real: fixture DLLs built against the public header
// record every call and argument, and the tests read the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/temp_dir.h"
#include "operations/equipment/equipment_libraries.h"
#include "operations/equipment/equipment_library_cache_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/equipment/equipment_update_win.h"
#include "operations/equipment/name_converters_win.h"
#include "productlibs/system_object.h"
#include "win/wide.h"

namespace {

namespace fs = std::filesystem;

fs::path TestFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
}

class EquipmentUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EquipmentLibraryNames.fill("");
    folder = dir.path().string() + "\\";
    BGB_sCSys.PathData().Set(SystemFolder::ProgramFolder, folder);
    BGB_sCSys.PathData().Set(SystemFolder::NameListFolder, folder);
    std::ofstream list(dir.File("ZentorEqup.Nms"), std::ios::binary);
    for (int line = 1; line <= 33; ++line) list << "\r\n";
    list << "RADOROZOV DLL Names for Initialize Equipments\r\n";
    for (int n = 2; n <= 15; ++n) list << "Equip" << n << "\r\n";
    list.close();
    // Equipments 1 to 3 and 5 record their calls; 4 has no entry points; the others are missing.
    for (const char* name : {"VexaCommn.dll", "Equip2.dll", "Equip3.dll", "Equip5.dll"})
      fs::copy_file(TestFolder() / "equipment_recorder_full.dll", dir.path() / name);
    fs::copy_file(TestFolder() / "equipment_recorder_bare.dll", dir.path() / "Equip4.dll");
    SetEnvironmentVariableW(L"PLANOX_EQUIPMENT_RECORD", win::Wide(RecordPath()).c_str());
    manage.version.appKeyPath = "Software\\VEVUDAZ\\PLANOX_T\\6.00";
  }
  void TearDown() override { SetEnvironmentVariableW(L"PLANOX_EQUIPMENT_RECORD", nullptr); }
  std::string RecordPath() const { return dir.File("record.txt"); }
  std::vector<std::string> Record() const {
    std::ifstream in(RecordPath(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void Select(int equipment, std::uint32_t selection, std::vector<std::string> items) {
    manage.selectedEquipments[equipment - 1] = true;
    manage.registrySelections[equipment - 1] = selection;
    manage.registryItemLists[equipment - 1] = std::move(items);
  }
  std::string Call(const std::string& library, const std::string& items, int selection) const {
    return library + "\tEquipmentUpdateProcEx\t5.00\t" + envFile + "\tSoftware\\VEVUDAZ\\PLANOX_T\\6.00\\EQUIPMENT\t" +
           items + "\t" + std::to_string(selection);
  }
  TempDir dir;
  std::string folder;
  const std::string envFile = "C:\\env\\ソ.mnt";
  TavoraManage manage;
  EquipmentLibraryCache libraries;
};

TEST_F(EquipmentUpdateTest, NoEquipmentSelectedLoadsNoLibrary) {
  EXPECT_TRUE(UpdateEquipments(manage, "5.00", envFile, false, nullptr, nullptr));
  EXPECT_EQ(Record(), std::vector<std::string>{});
  EXPECT_EQ(EquipmentLibraryNames[0], "VexaCommn") << "the names are read all the same";
  EXPECT_EQ(EquipmentLibraryNames[14], "Equip15");
}

TEST_F(EquipmentUpdateTest, ItemsUnderTheEquipmentKeyDecideWhoIsCalledWithWhat) {
  Select(1, 1, {"\\EQUIPMENT\\"});                                 // the key itself: an empty list
  Select(2, 0, {"\\System\\x"});                                   // nothing under the key, value 0: called
  Select(3, 1, {"\\System\\x"});                                   // nothing under the key, value 1: skipped
  Select(5, 2, {});                                                 // empty list with 2
  Select(6, 0, {});                                                 // empty list with 0: skipped (and missing)
  ASSERT_TRUE(UpdateEquipments(manage, "5.00", envFile, false, nullptr, nullptr));
  EXPECT_EQ(Record(), (std::vector<std::string>{Call("VexaCommn.dll", "0\t", 1), Call("Equip2.dll", "0\t", 0),
                                                Call("Equip5.dll", "0\t", 2)}));
}

TEST_F(EquipmentUpdateTest, ItemsAsWrittenAndLibrariesWithoutEntryPointsPassedOver) {
  Select(2, 1, {"\\System\\x", "\\equipment\\Aソ", "\\EQUIPMENT\\B\\c"});
  Select(4, 2, {});   // loads, but has no entry point
  Select(7, 2, {});   // no library at all
  ASSERT_TRUE(UpdateEquipments(manage, "5.00", envFile, false, nullptr, nullptr));
  EXPECT_EQ(Record(), std::vector<std::string>{Call("Equip2.dll", "2\t\\equipment\\Aソ|\\EQUIPMENT\\B\\c", 1)});
}

TEST_F(EquipmentUpdateTest, ConvertingCallsTheZentorEntryWithItsContext) {
  Select(1, 2, {});
  EXPECT_FALSE(UpdateEquipments(manage, "1.05", envFile, true, nullptr, nullptr)) << "converting needs a context";
  EXPECT_EQ(Record(), std::vector<std::string>{});
  int context = 0;
  char pointer[32];
  std::snprintf(pointer, sizeof pointer, "%p", static_cast<void*>(&context));
  ASSERT_TRUE(UpdateEquipments(manage, "1.05", envFile, true, &context, nullptr));
  EXPECT_EQ(Record(), std::vector<std::string>{"VexaCommn.dll\tEquipmentUpdateProcZentor\t1.05\t" + envFile +
                                               "\tSoftware\\VEVUDAZ\\PLANOX_T\\6.00\\EQUIPMENT\t0\t\t2\t" + pointer});
}

TEST_F(EquipmentUpdateTest, FailsWithoutNamesOrProgramFolder) {
  Select(1, 2, {});
  fs::remove(dir.path() / "ZentorEqup.Nms");
  EXPECT_FALSE(UpdateEquipments(manage, "5.00", envFile, false, nullptr, nullptr));
  BGB_sCSys.PathData().Set(SystemFolder::ProgramFolder, "");
  EXPECT_FALSE(UpdateEquipments(manage, "5.00", envFile, false, nullptr, nullptr));
  EXPECT_EQ(Record(), std::vector<std::string>{});
}

TEST_F(EquipmentUpdateTest, CacheLoadsOnceAndConvertersAnswer) {
  EquipmentLibraryCache cache;
  HMODULE first = cache.Load(1, folder + "Equip2");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.Load(1, folder + "Equip3"), first) << "a slot keeps its library";
  EXPECT_EQ(cache.Load(6, folder + "Equip7"), nullptr);
  EXPECT_EQ(cache.Load(15, folder + "Equip2"), nullptr) << "no such slot";

  auto convert = reinterpret_cast<PLANOX_EquipmentConvFilePath>(
      reinterpret_cast<void*>(GetProcAddress(first, PLANOX_ENTRY_CONV_FILE_PATH)));
  ASSERT_NE(convert, nullptr);
  EXPECT_EQ(ConvertFileName(convert, "ソ.old"), "ソ.NEW");
  EXPECT_EQ(ConvertFileName(convert, "a.txt"), "");
  const std::string longName(400, 'n');
  EXPECT_EQ(ConvertFileName(convert, longName + ".OLD"), longName + ".NEW") << "asked again with a larger buffer";

  cache.FreeAll();
  EXPECT_EQ(GetModuleHandleW(win::Wide(folder + "Equip2.dll").c_str()), nullptr) << "freed";
  EXPECT_NE(cache.Load(1, folder + "Equip3"), nullptr) << "an emptied slot loads again";
}

TEST_F(EquipmentUpdateTest, NameConvertersOnlyForFilesOfVersionOneOrOlder) {
  Select(1, 2, {});
  Select(2, 2, {});
  Select(4, 2, {});  // no converter
  std::vector<PLANOX_EquipmentConvFilePath> converters;
  manage.fileVersionText = "1.00";
  LoadNameConverters(manage, libraries, converters);
  EXPECT_TRUE(converters.empty()) << "no names before the first update";

  ASSERT_TRUE(UpdateEquipments(manage, "1.00", envFile, false, nullptr, nullptr));
  struct Case {
    const char* version;
    bool zentor;
    std::size_t count;
  } cases[] = {{"1.00", false, 2}, {"0.50", false, 2}, {"1.05", false, 0}, {"6.00", false, 0}, {"1.00", true, 0}};
  for (const auto& c : cases) {
    manage.fileVersionText = c.version;
    manage.zentorRestore = c.zentor;
    LoadNameConverters(manage, libraries, converters);
    EXPECT_EQ(converters.size(), c.count) << c.version << " " << c.zentor;
  }
  manage.fileVersionText = "1.00";
  manage.zentorRestore = false;
  LoadNameConverters(manage, libraries, converters);
  ASSERT_EQ(converters.size(), 2u);
  EXPECT_EQ(ConvertFileName(converters[1], "plan.old"), "plan.NEW");
  EXPECT_NE(GetModuleHandleW(win::Wide(folder + "Equip2.dll").c_str()), nullptr) << "held by the cache";
  libraries.FreeAll();
  EXPECT_EQ(GetModuleHandleW(win::Wide(folder + "Equip2.dll").c_str()), nullptr);
}

}  // namespace
