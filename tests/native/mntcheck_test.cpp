#include <gtest/gtest.h>

#include <cstdio>

#include "core/binary_file.h"
#include "core/file_bytes.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/temp_dir.h"
#include "mnt_printer.h"
#include "mnt_reader.h"
#include "mntcheck_tool.h"
#include "productlibs/environment_file.h"

namespace {

EnvironmentFixture FullFixture() {
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.frame = TextLikeBytes(5000);
  fx.password = std::vector<std::uint8_t>{1, 2, 3};
  fx.files = {{"Table\\a.mtt", 2, 1700000000, TextLikeBytes(1025)}, {"empty.dat", 3, 0, {}}};
  return fx;
}

TEST(MntCheck, ReportsEverythingASaveWrote) {
  TempDir dir;
  std::string path = dir.File("full.mnt");
  WriteEnvironmentFixture(path, FullFixture());
  MntFileReport r = ReadMntFile(path);
  ASSERT_TRUE(r.Sound()) << FormatMntReport(r);
  EXPECT_EQ(r.header.head.ProductCode(), "PLXMNT");
  ASSERT_EQ(r.header.sections.size(), 4u);
  EXPECT_EQ(r.header.sections[0].kind, 3u);
  EXPECT_EQ(r.header.sections[0].offset, 0u);
  EXPECT_EQ(r.header.sections[3].kind, 4u);
  ASSERT_TRUE(r.registry.has_value());
  EXPECT_EQ(r.registry->keys.size(), 4u);
  EXPECT_EQ(r.frameSize, 5000u);
  EXPECT_EQ(r.passwordSize, 3u);
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[0].plainSize, 1025u);
  EXPECT_EQ(r.files[0].head.blockCount, 2u);
  EXPECT_EQ(r.files[1].head.blockCount, 0u);

  std::string text = FormatMntReport(r);
  for (const char* expected : {"kind 3 (registry data), offset 0", "\"\\System\\Colors\"",
                               "\"Secret File Name\" REG_SZ \"PWDソフト\"", "\"Count\" REG_DWORD 7 (0x00000007)",
                               "\"一覧\" REG_MULTI_SZ [\"赤\", \"青\"]", "\"Bits\" REG_BINARY 4 bytes: 00 1B 5C FF",
                               "frame data: 5000 bytes", "password file: 3 bytes",
                               "\"Table\\a.mtt\": folder type 2 (CommonAppData), modified 2023-11-14 22:13:20 UTC, "
                               "1025 bytes in 2 block(s): ok",
                               "result: sound"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(MntCheck, AbsentSectionsAreNoProblem) {
  TempDir dir;
  std::string path = dir.File("small.mnt");
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.files = {{"x", 1, 0, {1}}};
  WriteEnvironmentFixture(path, fx);
  MntFileReport r = ReadMntFile(path);
  EXPECT_TRUE(r.Sound());
  EXPECT_EQ(r.header.sections.size(), 2u);
  std::string text = FormatMntReport(r);
  EXPECT_NE(text.find("frame data: absent"), std::string::npos);
  EXPECT_NE(text.find("password file: absent"), std::string::npos);
}

TEST(MntCheck, OlderStandardLineFilesAreReadInTheirLayout) {
  TempDir dir;
  std::string path = dir.File("std.mnt");
  WriteEnvironmentFixture(path, StandardLineFixture());
  MntFileReport r = ReadMntFile(path);
  ASSERT_TRUE(r.Sound()) << FormatMntReport(r);
  EXPECT_EQ(r.fileLayout, FileEntryLayout::WithoutFolderType);
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_TRUE(r.files[0].sound);
  std::string text = FormatMntReport(r);
  for (const char* expected : {"product code \"PLXSTD\", file kind 17, version 2.10", "source version \"2.10\"",
                               "\"\\Std System\\Colors\"", "(old layout, no folder types)",
                               "\"Std\\drawing.tpl\": modified", "note: older standard line, version 2.10: set through "
                               "the conversion table \"BaseTable.mtt\"", "result: sound"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

  EnvironmentFixture newer = StandardLineFixture();
  newer.versionCode = "2.13";
  newer.files.clear();
  WriteEnvironmentFixture(path, newer);
  r = ReadMntFile(path);
  EXPECT_FALSE(r.Sound());
  EXPECT_NE(FormatMntReport(r).find("problem: head: version 2.13 of the older standard line is newer than 2.12"),
            std::string::npos)
      << FormatMntReport(r);
}

TEST(MntCheck, DamageIsFoundAndNamed) {
  TempDir dir;
  std::string path = dir.File("good.mnt");
  WriteEnvironmentFixture(path, FullFixture());
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(ReadFileBytes(path, good));
  EnvironmentHeader header;
  std::string error;
  ASSERT_TRUE(DecodeEnvironmentHeader(good, good.size(), header, error));
  const std::size_t files = header.Size() + header.sections[3].offset;
  // The registry section: the key path (1 + 28 bytes), then "Install" (1 + 7), its type (4), and
  // its data's count at 41.
  const std::size_t registry = header.Size();

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  auto with = [&](std::size_t at, std::uint32_t v) {
    auto b = good;
    bytes::PutU32(&b[at], v);
    return b;
  };
  auto flipped = [&](std::size_t at) {
    auto b = good;
    b[at] ^= 0x10;
    return b;
  };
  const Case cases[] = {
      {"empty file", {}, "shorter than the 68-byte header"},
      {"cut inside the file data", std::vector<std::uint8_t>(good.begin(), good.end() - 10), "section entry 4"},
      {"section count too large", with(64, 99999), "section count 99999"},
      {"file data checksum", flipped(good.size() - 30), "file entry 1 (Table\\a.mtt)"},
      {"block count larger than the entry holds", with(files + 1 + 11 + 1 + 8, 3), "block 3 of 3"},
      {"registry value length past the section", with(registry + 41, 0xFFFFFFF0), "registry section"},
      {"kind repeated", with(68 + 12, 3), "repeats kind 3"},
      {"wrong file kind", with(8, 7), "file kind 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MntFileReport r = ReadMntBytes(c.bytes);
    EXPECT_FALSE(r.Sound());
    std::string all;
    for (const auto& p : r.problems) all += p + "\n";
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
    // The same through the file reader.
    std::string bad = dir.File("bad.mnt");
    {
      BinaryFile f;
      ASSERT_TRUE(f.Open(bad, BinaryFile::Mode::Create) && f.Write(c.bytes.data(), c.bytes.size()) && f.Close());
    }
    EXPECT_EQ(ReadMntFile(bad).problems, r.problems);
  }
  EXPECT_FALSE(ReadMntFile(dir.File("missing.mnt")).Sound());
}

// Entry paths that a set refuses are problems, each named with its entry; the data is sound.
TEST(MntCheck, HostileEntryPathsAreProblems) {
  TempDir dir;
  const std::string path = dir.File("hostile.mnt");
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.files = {{"Data\\good.dat", 5, 0, {'g'}},
              {"..\\escaped.dat", 5, 0, {'x'}},
              {"C:\\drive.dat", 5, 0, {'x'}},
              {"Data\\CON", 5, 0, {}},
              {std::string("Data\\a\x01", 7), 5, 0, {}}};
  WriteEnvironmentFixture(path, fx);
  const MntFileReport r = ReadMntFile(path);
  EXPECT_FALSE(r.Sound());
  ASSERT_EQ(r.problems.size(), 4u);
  for (const auto& problem : r.problems) EXPECT_NE(problem.find("a set refuses it"), std::string::npos) << problem;
  EXPECT_NE(r.problems[0].find("entry 2 at offset"), std::string::npos) << r.problems[0];
  EXPECT_NE(r.problems[0].find("\"..\\escaped.dat\""), std::string::npos) << r.problems[0];
  EXPECT_NE(r.problems[3].find("\"Data\\a\\x01\""), std::string::npos) << r.problems[3];
  for (const auto& entry : r.files) EXPECT_TRUE(entry.sound) << entry.head.path;
}

TEST(MntCheck, TextsFromTheFileCannotReachTheTerminalRaw) {
  EXPECT_EQ(EscapeForDisplay("a\x1b[2Jb"), "a\\x1B[2Jb");
  EXPECT_EQ(EscapeForDisplay("ソ\"\x81"), "ソ\\\"\\x81") << "a lead byte without its trail byte is escaped";
  EXPECT_EQ(EscapeForDisplay("ｱ\x7F\n"), "ｱ\\x7F\\x0A");
  EXPECT_EQ(FormatUtcTime(0), "1970-01-01 00:00:00 UTC");
  EXPECT_EQ(FormatUtcTime(-1), "1969-12-31 23:59:59 UTC");
  EXPECT_EQ(FormatUtcTime(951782400), "2000-02-29 00:00:00 UTC");
}

TEST(MntCheckTool, ExitStatusSaysWhetherTheFileIsSound) {
  TempDir dir;
  std::string good = dir.File("good.mnt"), bad = dir.File("bad.mnt");
  WriteEnvironmentFixture(good, FullFixture());
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(good, bytes));
  bytes[bytes.size() - 24] ^= 0x40;  // the checksum of the first entry's last block
  {
    BinaryFile f;
    ASSERT_TRUE(f.Open(bad, BinaryFile::Mode::Create) && f.Write(bytes.data(), bytes.size()) && f.Close());
  }
  std::string out;
  EXPECT_EQ(RunMntCheck("'" + good + "'", out), 0) << out;
  // Shown in UTF-8 on a native terminal.
  EXPECT_NE(out.find("\"Secret File Name\" REG_SZ \"PWD\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\""), std::string::npos)
      << out;
  EXPECT_EQ(RunMntCheck("--summary '" + good + "' '" + bad + "'", out), 1) << out;
  EXPECT_EQ(out.find("REG_SZ"), std::string::npos) << "--summary leaves the contents out";
  EXPECT_NE(out.find("result: NOT SOUND"), std::string::npos) << out;
  EXPECT_EQ(RunMntCheck("'" + dir.File("missing.mnt") + "'", out), 1) << out;
  EXPECT_EQ(RunMntCheck("", out), 2);
  EXPECT_EQ(RunMntCheck("--bogus x", out), 2);
}

}  // namespace
