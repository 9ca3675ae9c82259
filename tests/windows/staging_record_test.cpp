#include "operations/staging/staging_record.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "fixtures/temp_dir.h"
#include "operations/staging/backup_beside_win.h"
#include "operations/staging/whole_file_win.h"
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
  std::vector<std::string> logged;
  staging::CleanUpInterrupted({folder_}, [&](const std::string& line) { logged.push_back(line); });
  std::filesystem::current_path(before);
  EXPECT_FALSE(std::filesystem::exists(win::Wide(stale)));
  EXPECT_TRUE(Exists(folder_ + relative));
  EXPECT_FALSE(std::filesystem::exists(win::Wide(record)));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(relative), std::string::npos) << logged[0];
}

// Lines a killed run could not have written are dropped and logged, and nothing is moved or
// removed for them: a foreign staged name, a target outside the product's folders, a path that
// climbs out of them, a backup put back over a file it was not made beside. A line of the
// program's own beside them is carried out.
TEST_F(StagingRecordTest, LinesNoRunCouldHaveWrittenAreDroppedAndNothingIsMoved) {
  const std::string product = folder_ + "Product\\", outside = folder_ + "Desktop\\";
  std::filesystem::create_directories(win::Wide(product));
  std::filesystem::create_directories(win::Wide(outside));
  auto write = [](const std::string& path, const std::string& content) {
    std::ofstream(std::filesystem::path(win::Wide(path)), std::ios::binary) << content;
  };
  const std::string victim = outside + "victim9.doc", evil = outside + "evil.saving";
  const std::string foreign = product + "notes.txt", productVictim = product + "keep.ini";
  const std::string backup = product + "AllUser.dat.( -_- \xD2 )", allUser = product + "AllUser.dat";
  const std::string climbing = product + "..\\Desktop\\evil.saving";
  for (const std::string& path : {victim, productVictim, allUser}) write(path, "original");
  for (const std::string& path : {evil, foreign, backup}) write(path, "staged");
  const std::string hostile[] = {
      "4194300\t" + evil + "\t" + victim,      // outside, put back over a file outside
      "4194300\t" + evil + "\t",               // outside, removed
      "4194300\t" + foreign + "\t",            // not a name the program stages under
      "4194300\t" + climbing + "\t",           // climbs out of the product's folder
      "4194300\t" + backup + "\t" + productVictim,  // put back over another file
      "not a line of the record",
  };
  std::string record;
  for (const std::string& line : hostile) record += line + "\r\n";
  record += "4194300\t" + backup + "\t" + allUser + "\r\n";  // the program's own: carried out
  write(folder_ + "Tavora_staged.txt", record);

  std::vector<std::string> logged;
  staging::CleanUpInterrupted({product}, [&](const std::string& line) { logged.push_back(line); });

  EXPECT_EQ(Read(victim), "original");
  EXPECT_EQ(Read(productVictim), "original");
  EXPECT_EQ(Read(evil), "staged");
  EXPECT_EQ(Read(foreign), "staged");
  EXPECT_EQ(Read(allUser), "staged");
  EXPECT_FALSE(Exists(backup));
  EXPECT_FALSE(Exists(folder_ + "Tavora_staged.txt"));
  ASSERT_EQ(logged.size(), std::size(hostile));
  for (const std::string& line : logged) EXPECT_EQ(line.rfind("ｽﾃｰｼﾞﾝｸﾞ記録の行を破棄 ", 0), 0u) << line;
  EXPECT_NE(logged.front().find("not a line of the record"), std::string::npos) << logged.front();
  EXPECT_NE(logged.back().find(productVictim + " (put back over a file it was not made beside)"), std::string::npos)
      << logged.back();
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
