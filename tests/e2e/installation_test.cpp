// The product installation that end-to-end tests lay out in the Wine prefix.
#include "fixtures/installation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "driver/driver.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Installation;

constexpr auto Exists = Installation::FileExists;
constexpr auto ReadAll = Installation::ReadFile;

TEST(Installation, LaysOutTheProductAndRemovesItAfterwards) {
  std::vector<std::string> folders;
  {
    Installation installation("LaysOut");
    installation.AddVersion("6.00");
    installation.AddVersion("5.10");
    installation.SetSystemWorkPath("6.00", "C:\\作業\\ソフト\\");
    installation.SetFrameName("6.00", "USER.FRM");
    installation.SetSecretFileName("6.00", "secret.dat");
    installation.SetMultiString(Installation::VersionKey("6.00") + "\\System", "Default Folder",
                                {"a", "b"});
    const std::string definition = std::string("DEF\0\xFF\x5C", 6);
    const std::string path = installation.WriteDefinitionFile(definition);

    EXPECT_EQ(installation.ProgramFolder(), "C:\\tavora-e2e\\LaysOut\\Program\\");
    EXPECT_EQ(path, installation.ProgramFolder() + "Tavora.tvv");
    EXPECT_EQ(ReadAll(path), definition);
    EXPECT_TRUE(Exists(installation.ProgramPath()));
    EXPECT_GT(fs::file_size(fs::path(win::Wide(installation.ProgramPath()))), 0u);

    std::string value;
    ASSERT_TRUE(Installation::GetString(
        "Software\\VEVUDAZ\\PLANOX_T\\6.00\\EQUIPMENT\\BASE", "System Work Path", value));
    EXPECT_EQ(value, "C:\\作業\\ソフト\\");
    ASSERT_TRUE(Installation::GetString("Software\\VEVUDAZ\\PLANOX_T\\6.00\\General",
                                        "Frame Name", value));
    EXPECT_EQ(value, "USER.FRM");
    ASSERT_TRUE(Installation::GetString("Software\\VEVUDAZ\\PLANOX_T\\6.00\\System",
                                        "Secret File Name", value));
    EXPECT_EQ(value, "secret.dat");
    std::vector<std::string> folders_value;
    ASSERT_TRUE(Installation::GetMultiString(Installation::VersionKey("6.00") + "\\System",
                                             "Default Folder", folders_value));
    EXPECT_EQ(folders_value, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Installation::KeyExists("Software\\VEVUDAZ\\PLANOX_T\\5.10"));

    folders = {installation.TestFolder(),          installation.CommonAppDataFolder(),
               installation.TableFolder(),         installation.UserAppDataFolder(),
               installation.TempFolder(),          installation.CommonDocumentFolder(),
               installation.UserDocumentFolder(),  installation.DefinitionFileFolder(),
               installation.HelpFolder(),          installation.PasswordSourceFolder()};
    for (const std::string& folder : folders) {
      EXPECT_TRUE(Exists(folder)) << folder;
      EXPECT_EQ(folder.back(), '\\') << folder;
    }
    EXPECT_THAT(installation.CommonAppDataFolder(), ::testing::EndsWith("\\VEVUDAZ\\PLANOX\\"));
    EXPECT_THAT(installation.UserAppDataFolder(), ::testing::EndsWith("\\VEVUDAZ\\PLANOX\\"));
    for (const std::string& folder : {installation.TempFolder(), installation.CommonDocumentFolder(),
                                      installation.UserDocumentFolder()})
      EXPECT_THAT(folder, ::testing::EndsWith("\\PLANOX\\"));
    // Each role has a folder of its own.
    EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()).size(), folders.size());
  }
  EXPECT_FALSE(Installation::KeyExists(Installation::kVendorKey));
  for (const std::string& folder : folders) EXPECT_FALSE(Exists(folder)) << folder;
  EXPECT_FALSE(Exists("C:\\tavora-e2e"));
}

TEST(Installation, PutsBackTheVendorKeyThatStoodThereBefore) {
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\VEVUDAZ\\Other", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    win::RegKey owned(key);
    RegSetValueExW(key, L"Keep", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"yes"), 8);
  }
  {
    Installation installation("PutsBack");
    EXPECT_FALSE(Installation::KeyExists("Software\\VEVUDAZ\\Other"));
    installation.AddVersion("6.00");
  }
  std::string value;
  EXPECT_TRUE(Installation::GetString("Software\\VEVUDAZ\\Other", "Keep", value));
  EXPECT_EQ(value, "yes");
  EXPECT_FALSE(Installation::KeyExists(Installation::VersionKey("6.00")));
  EXPECT_FALSE(Installation::KeyExists("Software\\VEVUDAZ.tavora-e2e-saved"));
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VEVUDAZ");
}

TEST(Installation, KeepsFoldersThatExistedBefore) {
  std::string kept;
  {
    Installation first("Keeps");
    kept = Installation::WriteFile(first.UserDocumentFolder(), "kept.txt", "kept");
    {
      // While a second installation stands, the folder is aside and empty...
      Installation second("Keeps2");
      EXPECT_FALSE(Exists(kept));
      Installation::WriteFile(second.UserDocumentFolder(), "other.txt", "other");
    }
    // ...and afterwards it is back as it was.
    EXPECT_EQ(ReadAll(kept), "kept");
    EXPECT_FALSE(Exists(first.UserDocumentFolder() + "other.txt"));
  }
  EXPECT_FALSE(Exists(kept));
}

TEST(Installation, RefusesKeysItDoesNotOwn) {
  Installation installation("Refuses");
  EXPECT_THROW(installation.SetString("Software\\Other", "x", "y"), std::runtime_error);
  EXPECT_THROW(installation.AddKey("Software\\VEVUDAZX\\6.00"), std::runtime_error);
}

TEST(Installation, StartsTheStandInProductUnderTheChosenName) {
  Installation installation(e2e::CurrentTestName());
  const std::string path = installation.InstallFakeProduct("XPLANOX.EXE");
  EXPECT_EQ(path, installation.TestFolder() + "Running\\XPLANOX.EXE");
  DWORD id = 0;
  {
    e2e::Process product = e2e::Process::Start(path);
    id = product.Id();
    EXPECT_TRUE(e2e::WaitUntil([&] {
      auto ids = e2e::FindProcesses("xplanox.exe");
      return std::find(ids.begin(), ids.end(), id) != ids.end();
    }));
    EXPECT_TRUE(product.IsRunning());
  }
  EXPECT_THAT(e2e::FindProcesses("XPLANOX.EXE"), ::testing::Not(::testing::Contains(id)));
}

}  // namespace
