#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "definition/definition_data.h"
#include "definition/definition_writer.h"
#include "fixtures/temp_dir.h"
#include "productlibs/system_object.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

std::string OwnFolder() {
  wchar_t path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  return text::FolderOf(win::Narrow(std::wstring(path, n)));
}

// A folder of the test's own (its name holds "ソ", whose trail byte is a backslash) with a copy
// of the probe DLL loaded from it, so that the locator searches there for that module's name.
class DefinitionLocator : public ::testing::Test {
 protected:
  void SetUp() override { UseFreshFolder(); }
  void TearDown() override {
    TavoraDataManage::ForgetDefinitionFileLocation();
    BGB_sCSys.PathData().Set(SystemFolder::DefinitionFileFolder, "");
  }

  void UseFreshFolder() {
    static int counter = 0;
    const std::string number = std::to_string(++counter);
    folder_ = text::WithTrailingBackslash(temp_.path().string()) + "ソフト" + number + "\\";
    ASSERT_TRUE(CreateDirectoryW(win::Wide(folder_).c_str(), nullptr));
    moduleName_ = "probe" + number + ".dll";
    ASSERT_TRUE(CopyFileW(win::Wide(OwnFolder() + "locator_probe.dll").c_str(),
                          win::Wide(folder_ + moduleName_).c_str(), TRUE));
    win::ModuleHandle module(LoadLibraryW(win::Wide(folder_ + moduleName_).c_str()));
    ASSERT_TRUE(module);
    modules_.push_back(std::move(module));
    TavoraDataManage::ForgetDefinitionFileLocation();
  }
  void Put(const std::string& name) { ASSERT_TRUE(WriteDefinitionFile(folder_ + name, "app 1\n")); }
  std::string Locate(bool useSystemFolder = false) {
    return TavoraDataManage::LocateDefinitionFile(moduleName_, useSystemFolder);
  }

  TempDir temp_;
  std::string folder_;
  std::string moduleName_;
  std::vector<win::ModuleHandle> modules_;  // freed before the folders are removed
};

TEST_F(DefinitionLocator, FindsExactlyOneFileWithTheExactExtension) {
  const struct {
    std::vector<std::string> files;
    std::string expected;  // file name, or "" for none
  } cases[] = {
      {{}, ""},
      {{"def.tvv"}, "def.tvv"},
      {{"DEF.TVV"}, "DEF.TVV"},
      {{"a.tvv", "b.tvv"}, ""},
      {{"def.tvvx"}, ""},
      {{"def.tvvx", "定義.tvv"}, "定義.tvv"},
      {{"def.tvd"}, ""},
  };
  for (const auto& c : cases) {
    UseFreshFolder();
    for (const std::string& file : c.files) Put(file);
    EXPECT_EQ(Locate(), c.expected.empty() ? "" : folder_ + c.expected) << ::testing::PrintToString(c.files);
  }
}

// A definition file whose name CP932 cannot hold is one of the files there, but no path names it:
// alone it is not found (a look-alike would be another file), beside another it makes two.
TEST_F(DefinitionLocator, AFileNamedOutsideCp932CountsButIsNeverTaken) {
  const std::wstring name = L"d\u00E9finition.tvv";
  const auto putOdd = [&] {
    ASSERT_TRUE(CopyFileW(win::Wide(folder_ + "source.tvx").c_str(), (win::Wide(folder_) + name).c_str(), TRUE));
  };
  Put("source.tvx");
  putOdd();
  EXPECT_EQ(Locate(), "");
  UseFreshFolder();
  Put("source.tvx");
  putOdd();
  Put("def.tvv");
  EXPECT_EQ(Locate(), "");
}

TEST_F(DefinitionLocator, KeepsTheFirstPathFoundButNotAFailure) {
  Put("a.tvv");
  Put("b.tvv");
  EXPECT_EQ(Locate(), "");
  ASSERT_TRUE(DeleteFileW(win::Wide(folder_ + "b.tvv").c_str()));
  EXPECT_EQ(Locate(), folder_ + "a.tvv");  // searched again after the failure
  Put("c.tvv");
  EXPECT_EQ(Locate(), folder_ + "a.tvv");
  EXPECT_EQ(Locate(true), folder_ + "a.tvv");  // whatever the arguments
  EXPECT_EQ(TavoraDataManage::LocateDefinitionFile("Other.exe", false), folder_ + "a.tvv");
  TavoraDataManage::ForgetDefinitionFileLocation();
  EXPECT_EQ(Locate(), "");
}

TEST_F(DefinitionLocator, SystemFolderFlagSearchesTheDefinitionFolderForTvd) {
  const std::string system = folder_ + "System\\";
  ASSERT_TRUE(CreateDirectoryW(win::Wide(system).c_str(), nullptr));
  BGB_sCSys.PathData().Set(SystemFolder::DefinitionFileFolder, system);
  Put("beside.tvv");
  Put("System\\other.tvdx");
  EXPECT_EQ(Locate(true), "");
  Put("System\\def.tvd");
  EXPECT_EQ(Locate(true), system + "def.tvd");
  TavoraDataManage::ForgetDefinitionFileLocation();
  EXPECT_EQ(Locate(false), folder_ + "beside.tvv");
}

TEST_F(DefinitionLocator, AModuleThatIsNotLoadedMeansTheProgramsOwnFile) {
  const std::string beside = OwnFolder() + "locator_fallback.tvv";
  ASSERT_TRUE(WriteDefinitionFile(beside, ""));
  Put("probe.tvv");
  const std::string found = TavoraDataManage::LocateDefinitionFile("NotLoaded.dll", false);
  DeleteFileW(win::Wide(beside).c_str());
  EXPECT_EQ(found, beside);
}

}  // namespace
