#include "operations/staging/file_delay_copy.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>

#include "fixtures/temp_dir.h"
#include "win/wide.h"

namespace {

std::string Cp932(const std::filesystem::path& p) { return win::Narrow(p.wstring()); }

void Write(const std::filesystem::path& p, const std::string& content) {
  std::ofstream(p, std::ios::binary) << content;
}
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
std::int64_t ModifiedSeconds(const std::filesystem::path& p) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &data);
  std::uint64_t ticks = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL;
}

DelayCopyEntry Entry(const std::string& origin, const std::string& destination, const std::string& temporary,
                     BFL_CFileCnvInfo::Operation operation, std::int64_t modified) {
  DelayCopyEntry e;
  e.conversion.SetOrgPath(origin);
  e.conversion.SetNewPath(destination);
  e.conversion.SetTempPath(temporary);
  e.conversion.SetOperation(operation);
  e.modified = modified;
  return e;
}

TEST(DelayCopy, BackupNamesCountAfterTheWholePath) {
  TempDir dir;
  const std::string file = Cp932(dir.path()) + "\\設定ソ.dat";
  const std::string first = TavoraFileDelayCopy::MakeBackupName(file);
  EXPECT_EQ(first, file + ".( -_- \xD2 )");
  Write(win::Wide(first), "x");
  EXPECT_EQ(TavoraFileDelayCopy::MakeBackupName(file), file + "1.( -_- \xD2 )");
  Write(win::Wide(file + "1.( -_- \xD2 )"), "x");
  EXPECT_EQ(TavoraFileDelayCopy::MakeBackupName(file), file + "2.( -_- \xD2 )");
}

TEST(DelayCopy, ReadOnlyDestinationIsReplacedAndKeepsItsAttributes) {
  TempDir dir;
  const auto destination = dir.path() / "a.dat";
  Write(destination, "old");
  SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string temporary = TavoraFileDelayCopy::MakeBackupName(Cp932(destination));
  Write(win::Wide(temporary), "new content");

  TavoraFileDelayCopy list;
  const std::int64_t time = 1400000000;  // 2014-05-13
  EXPECT_TRUE(list.AddDelayCopy(Entry("x\\a.dat", Cp932(destination), temporary, BFL_CFileCnvInfo::OpeCopy, time)));
  list.RunDelayCopies();

  EXPECT_EQ(Read(destination), "new content");
  EXPECT_TRUE(GetFileAttributesW(destination.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(ModifiedSeconds(destination), time);
  EXPECT_FALSE(std::filesystem::exists(win::Wide(temporary)));
  EXPECT_EQ(list.Size(), 0u);
  SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(DelayCopy, OriginsDifferingInCaseNameOneFileAndTheFirstEntryStays) {
  TempDir dir;
  const auto destination = dir.path() / "b.dat";
  const std::string t1 = Cp932(dir.path() / "t1"), t2 = Cp932(dir.path() / "t2");
  Write(win::Wide(t1), "from upper");
  Write(win::Wide(t2), "from lower");
  TavoraFileDelayCopy list;
  EXPECT_TRUE(list.AddDelayCopy(Entry("x\\設定ソ\\b.dat", Cp932(destination), t2, BFL_CFileCnvInfo::OpeCopy, 0)));
  EXPECT_TRUE(list.Holds("X\\設定ソ\\B.DAT"));
  // The same file in other letters, or in the same ones, is refused and the first entry stays.
  EXPECT_FALSE(list.AddDelayCopy(Entry("X\\設定ソ\\B.DAT", Cp932(destination), t1, BFL_CFileCnvInfo::OpeRename, 0)));
  EXPECT_FALSE(list.AddDelayCopy(Entry("x\\設定ソ\\b.dat", Cp932(destination), t1, BFL_CFileCnvInfo::OpeNone, 0)));
  EXPECT_EQ(list.Size(), 1u);
  std::vector<std::string> placed;
  list.RunDelayCopies([&](const DelayCopyEntry& entry) { placed.push_back(entry.conversion.GetNewPath()); });
  EXPECT_EQ(Read(destination), "from lower");
  EXPECT_EQ(placed, std::vector<std::string>{Cp932(destination)});
}

TEST(DelayCopy, OperationNoneDiscardsTheTemporaryFileAndASecondRunDoesNothing) {
  TempDir dir;
  const auto destination = dir.path() / "c.dat";
  Write(destination, "keep me");
  const std::string temporary = Cp932(dir.path() / "c.tmp");
  Write(win::Wide(temporary), "discard");
  TavoraFileDelayCopy list;
  list.AddDelayCopy(Entry("c", Cp932(destination), temporary, BFL_CFileCnvInfo::OpeNone, 1400000000));
  list.RunDelayCopies();
  EXPECT_EQ(Read(destination), "keep me");
  EXPECT_FALSE(std::filesystem::exists(win::Wide(temporary)));
  list.RunDelayCopies();
  EXPECT_EQ(Read(destination), "keep me");
}

TEST(DelayCopy, MissingTemporaryFileSkipsItsEntryAndNewDestinationsAreCreated) {
  TempDir dir;
  const auto created = dir.path() / "new.dat";
  const std::string temporary = Cp932(dir.path() / "new.tmp");
  Write(win::Wide(temporary), "fresh");
  TavoraFileDelayCopy list;
  list.AddDelayCopy(Entry("a", Cp932(dir.path() / "never.dat"), Cp932(dir.path() / "missing.tmp"), BFL_CFileCnvInfo::OpeCopy, 0));
  list.AddDelayCopy(Entry("b", Cp932(created), temporary, BFL_CFileCnvInfo::OpeCopy, 1300000000));
  list.RunDelayCopies();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "never.dat"));
  EXPECT_EQ(Read(created), "fresh");
  EXPECT_EQ(ModifiedSeconds(created), 1300000000);
}

// Whatever attributes a destination had, it has them again after the move, and it takes the
// entry's time, whether the staged file was written afresh with that time (as a set writes it)
// or not; a destination that was not there gets the time too. The hint that a destination was
// absent changes none of that, also when the destination has appeared since.
TEST(DelayCopy, DestinationsKeepTheirAttributesAndTakeTheEntrysTime) {
  const std::int64_t time = 1400000000;
  for (const DWORD attributes : {0u, 0u + FILE_ATTRIBUTE_ARCHIVE, 0u + FILE_ATTRIBUTE_NORMAL, 0u + FILE_ATTRIBUTE_READONLY,
                                 0u + (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE)}) {
    for (const int variant : {0, 1, 2, 3}) {
      const bool fresh = variant & 1, toldAbsent = variant & 2;
      SCOPED_TRACE(testing::Message() << "attributes " << attributes << (fresh ? ", staged afresh" : "")
                                      << (toldAbsent ? ", told absent" : ""));
      TempDir dir;
      const auto destination = dir.path() / "d.dat";
      DWORD before = INVALID_FILE_ATTRIBUTES;  // 0: no destination before
      if (attributes != 0) {
        Write(destination, "old");
        SetFileAttributesW(destination.c_str(), attributes);
        before = GetFileAttributesW(destination.c_str());  // as the system keeps them
      }
      const std::string staged = TavoraFileDelayCopy::MakeBackupName(Cp932(destination));
      Write(win::Wide(staged), "new");
      DelayCopyEntry entry = Entry("d", Cp932(destination), staged, BFL_CFileCnvInfo::OpeCopy, time);
      if (fresh) {
        HANDLE h = CreateFileW(win::Wide(staged).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const std::uint64_t ticks = (static_cast<std::uint64_t>(time) + 11644473600ULL) * 10000000ULL;
        const FILETIME modified{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        SetFileTime(h, nullptr, nullptr, &modified);
        CloseHandle(h);
        entry.stagedFresh = true;
      }
      entry.destinationAbsent = toldAbsent;
      TavoraFileDelayCopy list;
      list.AddDelayCopy(entry);
      EXPECT_TRUE(list.RunDelayCopies().empty());

      EXPECT_EQ(Read(destination), "new");
      if (before != INVALID_FILE_ATTRIBUTES) {
        EXPECT_EQ(GetFileAttributesW(destination.c_str()), before);
      }
      EXPECT_EQ(ModifiedSeconds(destination), time);
      EXPECT_FALSE(std::filesystem::exists(win::Wide(staged)));
      SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }
}

// A folder where a file was expected stays a folder, even when the destination was thought absent.
TEST(DelayCopy, FolderAtTheDestinationIsNeverReplaced) {
  for (const bool toldAbsent : {false, true}) {
    TempDir dir;
    const auto destination = dir.path() / "f.dat";
    std::filesystem::create_directory(destination);
    const std::string staged = Cp932(dir.path() / "f.tmp");
    Write(win::Wide(staged), "new");
    DelayCopyEntry entry = Entry("f", Cp932(destination), staged, BFL_CFileCnvInfo::OpeCopy, 0);
    entry.destinationAbsent = toldAbsent;
    TavoraFileDelayCopy list;
    list.AddDelayCopy(entry);
    const std::vector<DelayCopyFailure> failures = list.RunDelayCopies();
    ASSERT_EQ(failures.size(), 1u) << toldAbsent;
    EXPECT_EQ(failures[0].error, static_cast<unsigned long>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(std::filesystem::is_directory(destination));
    EXPECT_FALSE(std::filesystem::exists(win::Wide(staged)));
  }
}

}  // namespace
