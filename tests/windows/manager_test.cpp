// The manager against the real registry and file system of the Wine prefix.
#include "operations/manager/tavora_manage_win.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include "operations/manager/running_product_check.h"
#include "operations/protected_values/force_handlers.h"
#include "operations/save/save_environment_win.h"
#include "operations/set/restore_registry_data_win.h"
#include "productlibs/system_object.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

const std::string kVendorKey = "Software\\VEVUDAZ";

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { win::DeleteKeyTree(HKEY_CURRENT_USER, kVendorKey); }
  void TearDown() override { win::DeleteKeyTree(HKEY_CURRENT_USER, kVendorKey); }
  static void CreateKey(const std::string& path) {
    ASSERT_TRUE(static_cast<bool>(win::RegistryKey::Create(HKEY_CURRENT_USER, path)));
  }
  TavoraManage manage;
};

TEST_F(ManagerTest, InstalledVersionsKeepFourCharacterNamesWithoutT) {
  std::vector<std::string> versions;
  EXPECT_EQ(manage.GetInstalledVersions(versions), 0);  // no base key
  CreateKey("Software\\VEVUDAZ\\PLANOX_T");
  EXPECT_EQ(manage.GetInstalledVersions(versions), 0);  // no subkeys
  for (const char* name : {"6.00", "5.10", "6.00T01", "6.0", "6T00"}) CreateKey("Software\\VEVUDAZ\\PLANOX_T\\" + std::string(name));
  EXPECT_EQ(manage.GetInstalledVersions(versions), 2);
  std::sort(versions.begin(), versions.end());
  EXPECT_EQ(versions, (std::vector<std::string>{"5.10", "6.00"}));
}

TEST_F(ManagerTest, SelectVersionAndTheEEdition) {
  CreateKey("Software\\VEVUDAZ\\PLANOX_T\\6.00");
  EXPECT_TRUE(manage.SelectVersion("6.00"));
  EXPECT_EQ(manage.version.code, "6.00");
  EXPECT_EQ(manage.version.appKeyPath, "Software\\VEVUDAZ\\PLANOX_T\\6.00");
  EXPECT_FALSE(manage.versionMissing);

  EXPECT_FALSE(manage.SelectVersion("5.00"));
  EXPECT_EQ(manage.version.code, "");
  EXPECT_EQ(manage.version.missing, 1u);
  EXPECT_TRUE(manage.versionMissing);

  // An 'e' that is not last is part of an ordinary code.
  EXPECT_FALSE(manage.SelectVersion("6.e0"));
  EXPECT_FALSE(manage.editionE);

  CreateKey("Software\\VEVUDAZ\\PLANOX_TE\\6.00");
  EXPECT_TRUE(manage.SelectVersion("6.00E"));
  EXPECT_TRUE(manage.editionE);
  EXPECT_EQ(manage.version.code, "6.00");
  EXPECT_EQ(manage.version.appKeyPath, "Software\\VEVUDAZ\\PLANOX_TE\\6.00");
  EXPECT_EQ(manage.GetBaseKeyPath(), "Software\\VEVUDAZ\\QuorilE\\");
}

TEST_F(ManagerTest, RegistryFunctionsRoundTripCp932AndDeleteTrees) {
  const std::string key = "Software\\VEVUDAZ\\PLANOX_T\\6.00\\ソア";
  EXPECT_TRUE(manage.RegSetString("値ソ", key, "名前ア"));
  std::string value;
  EXPECT_TRUE(manage.RegGetString(key, "名前ア", value));
  EXPECT_EQ(value, "値ソ");
  EXPECT_TRUE(manage.RegSetMultiString({"a", "ソ", "c"}, key, "Default Folder"));
  std::vector<std::string> values;
  EXPECT_TRUE(manage.RegGetMultiString(key, "Default Folder", values));
  EXPECT_EQ(values, (std::vector<std::string>{"a", "ソ", "c"}));
  EXPECT_FALSE(manage.RegGetString(key, "Default Folder", value));  // not a string value

  EXPECT_TRUE(manage.RegRemoveValue(key, "名前ア"));
  EXPECT_FALSE(manage.RegGetString(key, "名前ア", value));
  EXPECT_FALSE(manage.RegRemoveValue(key, "名前ア"));

  CreateKey(key + "\\a\\b\\c");
  CreateKey(key + "\\d");
  EXPECT_TRUE(manage.RegDeleteTree("Software\\VEVUDAZ\\PLANOX_T\\6.00"));
  EXPECT_FALSE(static_cast<bool>(win::RegistryKey::Open(HKEY_CURRENT_USER, "Software\\VEVUDAZ\\PLANOX_T\\6.00")));
  EXPECT_FALSE(manage.RegDeleteTree("Software\\VEVUDAZ\\PLANOX_T\\6.00"));
  // An empty path would name HKEY_CURRENT_USER itself: refused, nothing deleted.
  EXPECT_FALSE(manage.RegDeleteTree(""));
  EXPECT_FALSE(manage.RegDeleteTree("\\"));
  EXPECT_TRUE(static_cast<bool>(win::RegistryKey::Open(HKEY_CURRENT_USER, "Software\\VEVUDAZ")));
}

// A key that nobody may open, as a policy can leave it, until the object is destroyed.
class DeniedKey {
 public:
  explicit DeniedKey(const std::string& path) : path_(win::Wide(path)) { Set(L"D:(D;;KA;;;WD)"); }
  ~DeniedKey() { Set(L"D:(A;;KA;;;WD)"); }

 private:
  void Set(const wchar_t* sddl) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, WRITE_DAC, nullptr, &key, nullptr);
    PSECURITY_DESCRIPTOR sd = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr);
    if (key && sd) RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
    LocalFree(sd);
    if (key) RegCloseKey(key);
  }
  std::wstring path_;
};

// Only "not found" reads as missing: a key or value that is there but cannot be read fails the
// step that needed it instead of being taken for absent.
TEST_F(ManagerTest, UnreadableRegistryDataIsNotMissing) {
  BGB_sCSys.PathData().InitPathData(1);
  const std::string version = "Software\\VEVUDAZ\\PLANOX_T\\6.00";
  CreateKey(version + "\\General");
  ASSERT_TRUE(manage.RegSetString("USER.PWD", version + "\\System", "Secret File Name"));
  ASSERT_TRUE(manage.SelectVersion("6.00"));
  std::string value;
  EXPECT_EQ(manage.RegReadString(version + "\\System", "Secret File Name", value), win::RegistryRead::Found);
  EXPECT_EQ(manage.RegReadString(version + "\\System", "Other", value), win::RegistryRead::Absent);
  EXPECT_EQ(manage.RegReadString(version + "\\Nowhere", "Other", value), win::RegistryRead::Absent);
  std::string frame;
  EXPECT_EQ(manage.FindFrameFile(frame), win::RegistryRead::Absent);
  std::vector<std::string> versions;
  EXPECT_EQ(manage.GetInstalledVersions(versions), 1);
  {
    DeniedKey denied(version + "\\System");
    EXPECT_EQ(manage.RegReadString(version + "\\System", "Secret File Name", value), win::RegistryRead::Failed);
    EXPECT_FALSE(SavePasswordFile(manage, manage.environmentFile)) << "the password file would be left out silently";
  }
  {
    DeniedKey denied(version + "\\General");
    EXPECT_EQ(manage.FindFrameFile(frame), win::RegistryRead::Failed);
    EXPECT_FALSE(SaveFrameData(manage, manage.environmentFile));
  }
  {
    DeniedKey denied("Software\\VEVUDAZ\\PLANOX_T");
    versions.clear();
    EXPECT_EQ(manage.GetInstalledVersions(versions), -1) << "an unreadable product key is not \"not installed\"";
  }
}

TEST_F(ManagerTest, FoldersByTypeAndVersion) {
  BGB_sCSys.PathData().InitPathData(1);
  manage.version.code = "6.00";
  for (int type = 1; type <= 5; ++type) EXPECT_FALSE(manage.GetFolderByType(type).empty()) << type;
  EXPECT_EQ(manage.GetFolderByType(4), BGB_sCSys.Folder(SystemFolder::CommonDocumentFolder));
  EXPECT_EQ(manage.GetFolderByType(7), "");
  manage.version.code = "1.10";
  EXPECT_EQ(manage.GetFolderByType(4), BGB_sCSys.Folder(SystemFolder::CommonDocumentFolder) + "110\\");
  EXPECT_EQ(manage.GetFolderByType(7), "110\\");
  EXPECT_EQ(manage.GetVersionedFolder(true), BGB_sCSys.Folder(SystemFolder::UserAppDataFolder) + "110\\");
  EXPECT_EQ(manage.GetVersionedFolder(false), BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder) + "110\\");
}

TEST_F(ManagerTest, EquipmentWorkFolderIsCreatedAndEndsWithABackslash) {
  manage.version.code = "6.00";
  EXPECT_EQ(manage.GetEquipmentWorkFolder(true), "");  // no value
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string folder = win::Narrow(temp) + "tavora-work-ソ\\nested";
  ASSERT_TRUE(manage.RegSetString(folder, "Software\\VEVUDAZ\\PLANOX_T\\6.00\\EQUIPMENT\\BASE", "System Work Path"));
  EXPECT_EQ(manage.GetEquipmentWorkFolder(false), folder + "\\");
  EXPECT_EQ(GetFileAttributesW(win::Wide(folder).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(manage.GetFolderByType(0), folder + "\\");
  EXPECT_NE(GetFileAttributesW(win::Wide(folder).c_str()), INVALID_FILE_ATTRIBUTES);
  RemoveDirectoryW(win::Wide(folder).c_str());
  RemoveDirectoryW(win::Wide(win::Narrow(temp) + "tavora-work-ソ").c_str());
}

TEST_F(ManagerTest, EquipmentProgramsFromTheResourceList) {
  BGB_sCSys.PathData().InitPathData(1);
  manage.equipmentPrograms = {"Planox.exe", "*2", "*3"};
  std::string path;
  EXPECT_EQ(manage.GetEquipmentProgramPath(1, path), 1);
  EXPECT_EQ(path, BGB_sCSys.Folder(SystemFolder::ProgramFolder) + "Planox.exe");
  EXPECT_EQ(manage.GetEquipmentProgramPath(2, path), 0);
  EXPECT_EQ(manage.GetEquipmentProgramPath(0, path), 0);
  EXPECT_EQ(manage.GetEquipmentProgramPath(4, path), 0);
  EXPECT_EQ(manage.IsEquipmentInstalled(1), 0);  // no such program beside the tests
  EXPECT_EQ(manage.IsEquipmentInstalled(2), 0);
  // The test program itself loads as a data file.
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  manage.equipmentPrograms[0] = win::Narrow(self).substr(BGB_sCSys.Folder(SystemFolder::ProgramFolder).size());
  EXPECT_EQ(manage.IsEquipmentInstalled(1), 1);
  BGB_sCSys.PathData().Set(SystemFolder::ProgramFolder, "");
  EXPECT_EQ(manage.IsEquipmentInstalled(1), -1);
  BGB_sCSys.PathData().InitPathData(1);
}

TEST_F(ManagerTest, CheckEnvironmentFileReadsTheHead) {
  manage.version.code = "6.00";
  std::string fileVersion;
  EXPECT_EQ(manage.CheckEnvironmentFile("C:\\no-such-file.mnt", "", fileVersion), -1);
}

TEST(ProcessLookup, FindsItselfBySubstringOnly) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::string name = win::Narrow(self);
  name = name.substr(name.rfind('\\') + 1);
  name = name.substr(0, name.size() - 4);  // without ".exe"
  EXPECT_EQ(FindProcessByName(name), kProcessRunning);
  EXPECT_EQ(FindProcessByName(name.substr(1)), kProcessRunning);  // a name contained in ours
  EXPECT_EQ(FindProcessByName("NO-SUCH-PROCESS-NAME"), kProcessNotRunning);
}

}  // namespace

namespace {

TEST(ForceItems, FilterByGroupPrefix) {
  TavoraManage manage;
  std::vector<BFL_TAVORA_ForceOperate> out;
  // The group's own prefix in the list: the whole group is meant.
  manage.forceOperations = {{"\\General\\A", 0, nullptr}, {"\\SYSTEM\\", 0, nullptr}, {"\\System\\B", 1, nullptr}};
  out = {{"stale", 0, nullptr}};
  EXPECT_EQ(FilterForceItems(manage, "\\System\\", out), 1);
  EXPECT_TRUE(out.empty());
  // Only forced items under the prefix: 2 with those items.
  manage.forceOperations = {{"\\General\\A", 1, nullptr}, {"\\general\\B", 1, nullptr}, {"\\System\\C", 0, nullptr}};
  out.clear();
  EXPECT_EQ(FilterForceItems(manage, "\\General\\", out), 2);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].path, "\\general\\B");
  // A plain item under the prefix makes it 1, forced ones beside it kept.
  manage.forceOperations.push_back({"\\General\\D", 0, nullptr});
  out.clear();
  EXPECT_EQ(FilterForceItems(manage, "\\General\\", out), 1);
  EXPECT_EQ(out.size(), 3u);
  // Forced items elsewhere and none under the prefix: 2 with an empty list.
  manage.forceOperations = {{"\\System\\C", 1, nullptr}};
  out.clear();
  EXPECT_EQ(FilterForceItems(manage, "\\TEXT\\", out), 2);
  EXPECT_TRUE(out.empty());
  // Nothing forced and nothing under the prefix: 1.
  manage.forceOperations = {{"\\System\\C", 0, nullptr}};
  EXPECT_EQ(FilterForceItems(manage, "\\TEXT\\", out), 1);
  // The group named without its closing backslash is the whole group too, forced items elsewhere
  // or not.
  manage.forceOperations = {{"\\System\\C", 1, nullptr}, {"\\text", 0, nullptr}, {"\\TEXT\\Font", 1, nullptr}};
  out = {{"stale", 0, nullptr}};
  EXPECT_EQ(FilterForceItems(manage, "\\TEXT\\", out), 1);
  EXPECT_TRUE(out.empty());
}

TEST(ForceItems, RegistrySelectionKeepsItsFirstValueAndEquipmentOneGetsHandlers) {
  TavoraManage manage;
  RegisterForceHandlers();  // the protected values' handlers
  EXPECT_TRUE(manage.SetRegistrySelection(2, kRegistryWhole, {"\\EQUIPMENT\\A"}, false));
  EXPECT_TRUE(manage.SetRegistrySelection(2, kRegistryListed, {"\\EQUIPMENT\\B"}, false));
  EXPECT_EQ(manage.registrySelections[1], static_cast<std::uint32_t>(kRegistryWhole));
  EXPECT_EQ(manage.registryItemLists[1], std::vector<std::string>{"\\EQUIPMENT\\B"});
  EXPECT_TRUE(manage.forceOperations.empty());

  // Forced items leave the item list alone; equipment 1's items carry their handlers.
  manage.SetRegistrySelection(1, kRegistryListed, {"\\System\\Admin String", "\\System\\Other"}, false);
  manage.SetRegistrySelection(1, kRegistryNothing, {"\\General\\Forced"}, true);
  EXPECT_EQ(manage.registrySelections[0], static_cast<std::uint32_t>(kRegistryListed));
  EXPECT_EQ(manage.registryItemLists[0].size(), 2u);
  ASSERT_EQ(manage.forceOperations.size(), 3u);
  EXPECT_NE(manage.forceOperations[0].handler, nullptr);
  EXPECT_EQ(manage.forceOperations[1].handler, nullptr);
  EXPECT_EQ(manage.forceOperations[2].force, 1);
  // The number is taken as 16 bits: 65537 is equipment 1.
  manage.SetRegistrySelection(65537, kRegistryWhole, {"\\TEXT\\X"}, false);
  EXPECT_EQ(manage.registryItemLists[0], std::vector<std::string>{"\\TEXT\\X"});
}

}  // namespace
