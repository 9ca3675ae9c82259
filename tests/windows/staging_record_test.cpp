#include "operations/staging_record.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "fixtures/temp_dir.h"
#include "operations/backup_beside_win.h"
#include "operations/whole_file_win.h"
#include "productlibs/system_object.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(win::Wide(path)); }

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

  // A relative path would name a file of whatever folder the next run starts in: never touched.
  const std::string relative = "Data\\rel.dat.( -_- \xD2 )";
  std::filesystem::create_directories(win::Wide(folder_ + "Data"));
  std::ofstream(std::filesystem::path(win::Wide(folder_ + relative))) << "someone's";
  std::ofstream(std::filesystem::path(win::Wide(record)), std::ios::binary | std::ios::app)
      << "4194300\t" + relative + "\t\r\n";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(win::Wide(folder_));
  staging::CleanUpInterrupted();
  std::filesystem::current_path(before);
  EXPECT_FALSE(std::filesystem::exists(win::Wide(stale)));
  EXPECT_TRUE(Exists(folder_ + relative));
  EXPECT_FALSE(std::filesystem::exists(win::Wide(record)));
}

// A staged file this run cannot remove (another program holds it) keeps its line when the run
// ends, so that the next run removes it; one it removes goes with its line.
TEST_F(StagingRecordTest, AStagedFileThatCannotBeRemovedIsLeftToTheNextRun) {
  const std::string held = folder_ + "a.dat.( -_- \xD2 )", removed = folder_ + "b.dat.( -_- \xD2 )";
  staging::Note(held);
  staging::Note(removed);
  std::ofstream(std::filesystem::path(win::Wide(held))) << "staged";
  std::ofstream(std::filesystem::path(win::Wide(removed))) << "staged";
  win::FileHandle other(
      CreateFileW(win::Wide(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(other);
  EXPECT_FALSE(staging::Remove(held));
  EXPECT_TRUE(staging::Remove(removed));
  EXPECT_FALSE(Exists(removed));
  staging::ForgetMine();
  EXPECT_EQ(Read(folder_ + "Tavora_staged.txt"), Line(held));
}

// A file put beside its target by a move that fails part-way (across volumes a move is a copy,
// which a full disk cuts short) leaves nothing under the name it tried; a name in use is passed
// over and left as it is.
TEST_F(StagingRecordTest, AFailedPlacementBesideATargetLeavesNoPartialFile) {
  std::filesystem::create_directories(win::Wide(folder_));
  const std::string target = folder_ + "big.ini";
  const std::string taken = TavoraFileDelayCopy::BackupName(target, 0);
  std::ofstream(std::filesystem::path(win::Wide(taken))) << "someone else's";
  std::string backup;
  const BackupOutcome outcome = PlaceBesideTarget(target, backup, [](const std::string& name) {
    win::FileHandle file(CreateFileW(win::Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
    if (!file) return false;  // the name is taken
    DWORD written = 0;
    WriteFile(file.Get(), "part", 4, &written, nullptr);
    file.Reset();
    SetLastError(ERROR_DISK_FULL);
    return false;
  });
  EXPECT_EQ(outcome, BackupOutcome::Failed);
  EXPECT_EQ(backup, TavoraFileDelayCopy::BackupName(target, 1));
  EXPECT_FALSE(Exists(backup));
  EXPECT_EQ(Read(taken), "someone else's");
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
