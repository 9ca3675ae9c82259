#include "core/binary_file.h"

#include <gtest/gtest.h>

#include "core/archive.h"
#include "fixtures/temp_dir.h"

namespace {

TEST(BinaryFile, CreateWriteSeekReadTruncate) {
  TempDir dir;
  std::string path = dir.File("a.bin");
  BinaryFile f;
  EXPECT_FALSE(f.Open(path, BinaryFile::Mode::Read)) << "missing file";
  EXPECT_FALSE(f.Open(path, BinaryFile::Mode::ReadWrite)) << "missing file";
  ASSERT_TRUE(f.Open(path, BinaryFile::Mode::Create));
  ASSERT_TRUE(f.Write("0123456789", 10));
  EXPECT_EQ(f.Size(), 10);
  EXPECT_EQ(f.Tell(), 10);
  ASSERT_TRUE(f.Seek(4));
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 16), 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(f.Read(buf, 16), 0) << "end of file";
  ASSERT_TRUE(f.Truncate(3));
  EXPECT_EQ(f.Size(), 3);
  ASSERT_TRUE(f.Seek(0));
  EXPECT_FALSE(f.ReadExact(buf, 4));
  ASSERT_TRUE(f.Close());
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(f.Read(buf, 1), -1);

  ASSERT_TRUE(f.Open(path, BinaryFile::Mode::Create));
  EXPECT_EQ(f.Size(), 0) << "create empties an existing file";
  EXPECT_FALSE(f.Open(dir.path().string(), BinaryFile::Mode::Read)) << "a folder is not a file";
}

TEST(BinaryFile, ModificationTimeRoundTrips) {
  TempDir dir;
  BinaryFile f;
  ASSERT_TRUE(f.Open(dir.File("t.bin"), BinaryFile::Mode::Create));
  ASSERT_TRUE(f.SetModifiedTime(1700000000));
  std::int64_t t = 0;
  ASSERT_TRUE(f.GetModifiedTime(t));
  EXPECT_EQ(t, 1700000000);
}

TEST(FileSource, StopsAtItsBoundAndLeavesTheFileThere) {
  TempDir dir;
  BinaryFile f;
  ASSERT_TRUE(f.Open(dir.File("s.bin"), BinaryFile::Mode::Create));
  std::string data(200000, 'x');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(f.Write(data.data(), data.size()));
  ASSERT_TRUE(f.Seek(10));
  FileSource src(f, 150000, 4096);
  std::string got(160000, '\0');
  EXPECT_EQ(src.Read(got.data(), 3), 3u);
  EXPECT_EQ(src.Read(got.data() + 3, 100000), 100000u) << "large reads bypass the buffer";
  EXPECT_EQ(src.Read(got.data() + 100003, 60000), 49997u) << "never past the bound";
  EXPECT_EQ(src.Remaining(), 0u);
  EXPECT_EQ(got.substr(0, 150000), data.substr(10, 150000));
  EXPECT_EQ(f.Tell(), 150010) << "no read-ahead past the bound";
  EXPECT_FALSE(src.Failed());

  // A bound past the end of the file reads as an early end, which the archive reports.
  ASSERT_TRUE(f.Seek(199990));
  FileSource beyond(f, 100);
  ArchiveReader reader(beyond);
  std::uint8_t buf[20];
  EXPECT_THROW(reader.ReadBytes(buf, 20), ArchiveEndOfData);
  EXPECT_TRUE(beyond.Failed());
}

// Skipping takes what the buffer holds, then moves the file without reading; the bytes passed
// over must be in the file, as a read of them would find.
TEST(FileSource, SkipsByMovingTheFileAndNeverPastItsEnd) {
  TempDir dir;
  BinaryFile f;
  ASSERT_TRUE(f.Open(dir.File("s.bin"), BinaryFile::Mode::Create));
  std::string data(100000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13);
  ASSERT_TRUE(f.Write(data.data(), data.size()));
  ASSERT_TRUE(f.Seek(0));
  FileSource src(f, 90000, 4096);
  char c = 0;
  ASSERT_EQ(src.Read(&c, 1), 1u);
  EXPECT_EQ(src.Skip(100), 100u) << "within the buffer";
  EXPECT_EQ(src.Skip(50000), 50000u) << "past it";
  ASSERT_EQ(src.Read(&c, 1), 1u);
  EXPECT_EQ(c, data[50101]);
  EXPECT_EQ(src.Skip(100000), 90000u - 50102) << "never past the bound";
  EXPECT_EQ(src.Remaining(), 0u);
  EXPECT_FALSE(src.Failed());

  ASSERT_TRUE(f.Seek(99000));
  FileSource beyond(f, 5000);
  ArchiveReader reader(beyond);
  EXPECT_THROW(reader.SkipBytes(2000), ArchiveEndOfData);
  EXPECT_TRUE(beyond.Failed());
}

}  // namespace
