#include "core/binary_file.h"

#include <gtest/gtest.h>

#include "fixtures/environment_fixture.h"
#include "fixtures/temp_dir.h"
#include "mnt_reader.h"
#include "win/wide.h"

namespace {

// A CP932 path inside the test's folder (TempDir::File would pass the name through the ANSI code page).
std::string Cp932Path(const TempDir& dir, const std::string& name) { return win::Narrow(dir.path().wstring()) + "\\" + name; }

TEST(BinaryFileWin, WorksByCp932PathWith64BitPositionsAndTimes) {
  TempDir dir;
  const std::string path = Cp932Path(dir, "ソフト表.bin");
  BinaryFile f;
  ASSERT_TRUE(f.Open(path, BinaryFile::Mode::Create));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / win::Wide("ソフト表.bin")));
  ASSERT_TRUE(f.Write("abcdef", 6));
  // Past 4 GiB without writing there: a sparse seek and a truncate give a large size cheaply.
  ASSERT_TRUE(f.Truncate((std::uint64_t{1} << 32) + 10));
  EXPECT_EQ(f.Size(), (std::int64_t{1} << 32) + 10);
  ASSERT_TRUE(f.Seek((std::uint64_t{1} << 32) + 8));
  EXPECT_EQ(f.Tell(), (std::int64_t{1} << 32) + 8);
  ASSERT_TRUE(f.Truncate(6));
  ASSERT_TRUE(f.Seek(2));
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "cdef");
  ASSERT_TRUE(f.SetModifiedTime(1700000000));
  std::int64_t t = 0;
  ASSERT_TRUE(f.GetModifiedTime(t));
  EXPECT_EQ(t, 1700000000);
  ASSERT_TRUE(f.Close());

  ASSERT_TRUE(f.Open(path, BinaryFile::Mode::ReadWrite));
  EXPECT_EQ(f.Size(), 6);
  EXPECT_FALSE(BinaryFile().Open(dir.File("missing.bin"), BinaryFile::Mode::Read));
}

TEST(BinaryFileWin, AnEnvironmentFileWrittenHereReadsBackSound) {
  TempDir dir;
  const std::string path = Cp932Path(dir, "環境.mnt");
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.frame = TextLikeBytes(3000);
  fx.files = {{"Table\\a.mtt", 2, 1700000000, TextLikeBytes(5000)}, {"b.bin", 3, 0, RandomBytes(1024)}};
  WriteEnvironmentFixture(path, fx);
  MntFileReport r = ReadMntFile(path);
  EXPECT_TRUE(r.Sound()) << (r.problems.empty() ? "" : r.problems.front());
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[0].plainSize, 5000u);
  EXPECT_EQ(r.frameSize, 3000u);
}

}  // namespace
