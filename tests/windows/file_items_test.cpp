#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "fixtures/temp_dir.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/save/file_items_win.h"
#include "productlibs/system_object.h"
#include "win/wide.h"

namespace {

class FileItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = BGB_sCSys.Folder(SystemFolder::UserAppDataFolder);
    base_ = win::Narrow(dir_.path().wstring()) + "\\";
    BGB_sCSys.PathData().Set(SystemFolder::UserAppDataFolder, base_);
    manage_.version.code = "6.00";
    std::filesystem::create_directories(dir_.path() / L"sub" / L"deeper");
    for (const wchar_t* name : {L"a.dat", L"B.DAT", L"c.txt", L"ソ1.dat", L"sub\\d.dat", L"sub\\deeper\\e.dat"})
      std::ofstream(dir_.path() / name) << "x";
  }
  void TearDown() override { BGB_sCSys.PathData().Set(SystemFolder::UserAppDataFolder, saved_); }

  std::vector<std::string> Expand(std::vector<FileDataItem> patterns) {
    std::vector<FileDataItem> out = {{"stale", FolderType::None}};
    ExpandFileItems(manage_, patterns, out);
    std::vector<std::string> paths;
    for (const auto& item : out) {
      EXPECT_EQ(item.folderType, FolderType::UserAppData);
      paths.push_back(item.path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  TempDir dir_;
  std::string base_, saved_;
  TavoraManage manage_;
};

TEST_F(FileItemsTest, WildcardsMatchTheLastComponentWithoutDescending) {
  EXPECT_EQ(Expand({{"*.dat", FolderType::UserAppData}}), (std::vector<std::string>{"B.DAT", "a.dat", "ソ1.dat"}));
  EXPECT_EQ(Expand({{"sub\\*", FolderType::UserAppData}}), (std::vector<std::string>{"sub\\d.dat"}));
  EXPECT_EQ(Expand({{"nothing*.xyz", FolderType::UserAppData}}), std::vector<std::string>{});
  EXPECT_EQ(Expand({{"missing\\*.dat", FolderType::UserAppData}}), std::vector<std::string>{});
}

TEST_F(FileItemsTest, WithoutAStarOneLookUp) {
  // A '?' pattern without '*' yields at most the first file the search reports.
  EXPECT_EQ(Expand({{"?.dat", FolderType::UserAppData}}).size(), 1u);
  EXPECT_EQ(Expand({{"c.txt", FolderType::UserAppData}}), std::vector<std::string>{"c.txt"});
  EXPECT_EQ(Expand({{"C.TXT", FolderType::UserAppData}}), std::vector<std::string>{"c.txt"});
  EXPECT_EQ(Expand({{"none.txt", FolderType::UserAppData}}), std::vector<std::string>{});
  // Two patterns naming one file give it twice.
  EXPECT_EQ(Expand({{"c.txt", FolderType::UserAppData}, {"c.*", FolderType::UserAppData}}).size(), 2u);
}

TEST_F(FileItemsTest, FullPathsByFolderTypeAndVersion) {
  EXPECT_EQ(manage_.GetItemFullPath({"x\\y.dat", FolderType::UserAppData}), base_ + "x\\y.dat");
  EXPECT_EQ(manage_.GetItemFullPath({"y.dat", static_cast<FolderType>(7)}), "y.dat");
  manage_.version.code = "1.10";
  EXPECT_EQ(manage_.GetItemFullPath({"y.dat", FolderType::UserAppData}), base_ + "110\\y.dat");
  EXPECT_EQ(manage_.GetItemFullPath({"y.dat", static_cast<FolderType>(7)}), "110\\y.dat");
}

}  // namespace
