#include "operations/file_delay_copy.h"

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

TEST(DelayCopy, OriginsDifferingInCaseAreBothKeptAndRunInOrder) {
  TempDir dir;
  const auto destination = dir.path() / "b.dat";
  const std::string t1 = Cp932(dir.path() / "t1"), t2 = Cp932(dir.path() / "t2");
  Write(win::Wide(t1), "from upper");
  Write(win::Wide(t2), "from lower");
  TavoraFileDelayCopy list;
  EXPECT_TRUE(list.AddDelayCopy(Entry("x\\b.dat", Cp932(destination), t2, BFL_CFileCnvInfo::OpeCopy, 0)));
  EXPECT_TRUE(list.AddDelayCopy(Entry("X\\B.DAT", Cp932(destination), t1, BFL_CFileCnvInfo::OpeRename, 0)));
  // The same origin again is refused and the first entry stays.
  EXPECT_FALSE(list.AddDelayCopy(Entry("x\\b.dat", Cp932(destination), t1, BFL_CFileCnvInfo::OpeNone, 0)));
  EXPECT_EQ(list.Size(), 2u);
  list.RunDelayCopies();
  // "X\B.DAT" sorts before "x\b.dat", so the lower-case origin's content is the one that stays.
  EXPECT_EQ(Read(destination), "from lower");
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

}  // namespace
