#include "operations/staging_record.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "fixtures/temp_dir.h"
#include "operations/whole_file_win.h"
#include "productlibs/system_object.h"
#include "win/wide.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(std::filesystem::path(win::Wide(path)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class StagingRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = BGB_sCSys.Folder(SystemFolder::TempFolder);
    folder_ = win::Narrow(dir_.path().wstring()) + "\\PLANOX\\";  // made by the first note
    BGB_sCSys.PathData().Set(SystemFolder::TempFolder, folder_);
  }
  void TearDown() override {
    staging::ForgetMine();
    BGB_sCSys.PathData().Set(SystemFolder::TempFolder, saved_);
  }
  std::string Line(const std::string& staged, const std::string& restoreTo = {}) const {
    return text::Format("%lu\t%s\t%s\r\n", GetCurrentProcessId(), staged.c_str(), restoreTo.c_str());
  }

  TempDir dir_;
  std::string saved_, folder_;
};

// A line is in the record as soon as Note returns, before the staged file is made, so that a
// run killed right after leaves it for the next run's clean-up; the end of the run takes its
// lines away, and a later note starts the record again.
TEST_F(StagingRecordTest, LinesAreOnDiskAtOnceAndGoWithTheEndOfTheRun) {
  const std::string record = folder_ + "Tavora_staged.txt";
  const std::string a = folder_ + "a.dat.( -_- \xD2 )", b = folder_ + "b.dat1.( -_- \xD2 )";
  staging::Note(a);
  EXPECT_EQ(Read(record), Line(a));
  staging::Note(b, folder_ + "b.dat");
  staging::Note(a);  // noted once only
  EXPECT_EQ(Read(record), Line(a) + Line(b, folder_ + "b.dat"));

  staging::ForgetMine();
  EXPECT_FALSE(std::filesystem::exists(win::Wide(record)));

  staging::Note(b);
  EXPECT_EQ(Read(record), Line(b));
}

// Lines of other runs stay when a run ends; those of a run that no longer runs are cleaned up
// by the next one.
TEST_F(StagingRecordTest, OtherRunsLinesStayAndADeadRunsFilesAreRemoved) {
  const std::string record = folder_ + "Tavora_staged.txt";
  const std::string stale = folder_ + "old.dat.( -_- \xD2 )";
  std::filesystem::create_directories(win::Wide(folder_));
  std::ofstream(std::filesystem::path(win::Wide(stale))) << "left by a killed run";
  const std::string dead = "4194300\t" + stale + "\t\r\n";  // no process of that id runs
  std::ofstream(std::filesystem::path(win::Wide(record)), std::ios::binary) << dead;

  staging::Note(folder_ + "mine.dat.( -_- \xD2 )");
  staging::ForgetMine();
  EXPECT_EQ(Read(record), dead);
  EXPECT_TRUE(std::filesystem::exists(win::Wide(stale)));

  staging::CleanUpInterrupted();
  EXPECT_FALSE(std::filesystem::exists(win::Wide(stale)));
  EXPECT_FALSE(std::filesystem::exists(win::Wide(record)));
}

// A file replaced whole is staged beside its target under a name that the record holds before
// the staged file exists (a run killed before the move leaves it to the next run's clean-up),
// and a replacement that fails leaves the target as it was and nothing beside it.
TEST_F(StagingRecordTest, AFileReplacedWholeIsStagedUnderARecordedName) {
  const std::string target = folder_ + "Frames\\user.FRM";  // its folder is made
  const std::string staged = target + ".saving";
  ASSERT_TRUE(ReplaceFileWhole(target, std::vector<std::uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Read(folder_ + "Tavora_staged.txt"), Line(staged));
  EXPECT_FALSE(std::filesystem::exists(win::Wide(staged)));

  ASSERT_TRUE(SetFileAttributesW(win::Wide(target).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(ReplaceFileWhole(target, std::vector<std::uint8_t>{'x'}));
  SetFileAttributesW(win::Wide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Read(target), "new");
  EXPECT_FALSE(std::filesystem::exists(win::Wide(staged)));
}

}  // namespace
