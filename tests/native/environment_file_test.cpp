#include "productlibs/environment_file.h"

#include <gtest/gtest.h>

#include "core/binary_file.h"
#include "core/file_bytes.h"
#include "fixtures/temp_dir.h"

namespace {

constexpr std::uint32_t kRegistry = 3, kFrame = 1, kPassword = 2, kFiles = 4;

bool AppendBytes(const std::string& path, std::uint32_t kind, const std::string& content) {
  return AppendEnvironmentSection(path, kind, [&](ByteSink& sink) {
    sink.Write(content.data(), content.size());
    return true;
  });
}

std::string WriteTemp(const TempDir& dir, const std::string& name, const std::string& content) {
  std::string path = dir.File(name);
  BinaryFile f;
  EXPECT_TRUE(f.Open(path, BinaryFile::Mode::Create) && f.Write(content.data(), content.size()) && f.Close());
  return path;
}

std::string Section(const std::string& path, std::uint32_t kind) {
  std::uint32_t size = bfltavoraRestoreFileSize(path, kind);
  if (size == 0xFFFFFFFFu) return "(absent)";
  std::string out(size, '\0');
  EXPECT_EQ(bfltavoraRestoreFile({reinterpret_cast<std::uint8_t*>(out.data()), out.size()}, path, kind), 1);
  return out;
}

TEST(EnvironmentFile, HeadCarriesProductCodeKindAndVersion) {
  BFL_StdHead head = MakeEnvironmentHead("6.05e");
  EXPECT_EQ(head.ProductCode(), "PLXMNT");
  EXPECT_EQ(head.FileKind(), 17);
  EXPECT_EQ(head.Version(), BCM_CVersion(6, 5, 0, 0));
  EXPECT_TRUE(bfileCheckHead(head, kFileKindEnvironment));
}

TEST(EnvironmentFile, SectionsAppendBackToBackWithOffsetsFromTheHeadersEnd) {
  TempDir dir;
  std::string env = dir.File("a.mnt");
  ASSERT_TRUE(CreateEnvironmentFile(env, MakeEnvironmentHead("6.00")));
  EXPECT_EQ(bfltavoraGetHeadSize(env), 68u);
  ASSERT_TRUE(AppendBytes(env, kRegistry, "REGISTRY"));
  ASSERT_EQ(bfltavoraSaveFile(env, WriteTemp(dir, "user.FRM", std::string("FR\0ME\xFF", 6)), kFrame), 1);
  ASSERT_EQ(bfltavoraSaveFile(env, WriteTemp(dir, "empty.PWD", ""), kPassword), 1);
  ASSERT_TRUE(AppendBytes(env, kFiles, "FILES!"));

  EXPECT_EQ(bfltavoraGetHeadSize(env), 68u + 12 * 4);
  const SectionEntry expected[] = {{kRegistry, 0, 8}, {kFrame, 8, 6}, {kPassword, 14, 0}, {kFiles, 14, 6}};
  for (const SectionEntry& e : expected) {
    SectionEntry got;
    ASSERT_EQ(bfltavoraGetSubHead(env, e.kind, got), 1);
    EXPECT_EQ(got.kind, e.kind);
    EXPECT_EQ(got.offset, e.offset);
    EXPECT_EQ(got.size, e.size);
  }
  std::vector<std::uint8_t> all;
  ASSERT_TRUE(ReadFileBytes(env, all));
  EXPECT_EQ(std::string(all.begin() + 116, all.end()), std::string("REGISTRYFR\0ME\xFF" "FILES!", 20));
  EXPECT_EQ(Section(env, kRegistry), "REGISTRY");
  EXPECT_EQ(Section(env, kFrame), std::string("FR\0ME\xFF", 6));
  EXPECT_EQ(Section(env, kPassword), "");
}

TEST(EnvironmentFile, AbsentSectionsAndFailingAppendsLeaveTheFileAsItWas) {
  TempDir dir;
  std::string env = dir.File("a.mnt");
  ASSERT_TRUE(CreateEnvironmentFile(env, MakeEnvironmentHead("6.00")));
  ASSERT_TRUE(AppendBytes(env, kRegistry, "REG"));
  EXPECT_EQ(bfltavoraRestoreFileSize(env, kFrame), 0xFFFFFFFFu);
  SectionEntry e;
  EXPECT_EQ(bfltavoraGetSubHead(env, kFiles, e), 0);
  std::uint8_t small[2];
  EXPECT_EQ(bfltavoraRestoreFile(small, env, kRegistry), 0) << "buffer of another size than the section";

  std::vector<std::uint8_t> before, after;
  ASSERT_TRUE(ReadFileBytes(env, before));
  EXPECT_FALSE(AppendEnvironmentSection(env, kFiles, [](ByteSink& sink) {
    sink.Write("partial", 7);
    return false;
  }));
  EXPECT_FALSE(AppendEnvironmentSection(env, kFiles, [](ByteSink& sink) -> bool {
    sink.Write("partial", 7);
    throw ArchiveEndOfData();
  }));
  EXPECT_EQ(bfltavoraSaveFile(env, dir.File("missing.FRM"), kFrame), 0);
  ASSERT_TRUE(ReadFileBytes(env, after));
  EXPECT_EQ(after, before);
}

TEST(EnvironmentFile, UnsoundHeadersAreRefused) {
  TempDir dir;
  std::string env = dir.File("a.mnt");
  ASSERT_TRUE(CreateEnvironmentFile(env, MakeEnvironmentHead("6.00")));
  ASSERT_TRUE(AppendBytes(env, kRegistry, "REGISTRY"));
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(ReadFileBytes(env, good));

  struct Case {
    const char* name;
    std::size_t at;         // where to put `value` (uint32)
    std::uint32_t value;
    std::size_t keep;       // bytes kept of the file
  };
  const Case cases[] = {
      {"shorter than the fixed header", 0, 0, 60},
      {"count larger than the file", 64, 1000, good.size()},
      {"count that overflows 32-bit arithmetic", 64, 0x20000000, good.size()},
      {"section past the end", 72, 1, good.size()},
      {"size past the end", 76, 9, good.size()},
      {"offset and size wrapping 32 bits", 72, 0xFFFFFFFF, good.size()},
      {"truncated data", 0, 0, good.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bad(good.begin(), good.begin() + c.keep);
    if (c.at) bytes::PutU32(bad.data() + c.at, c.value);
    std::string path = WriteTemp(dir, "bad.mnt", std::string(bad.begin(), bad.end()));
    EXPECT_EQ(bfltavoraGetHeadSize(path), 0u);
    EXPECT_EQ(bfltavoraRestoreFileSize(path, kRegistry), 0xFFFFFFFFu);
    EXPECT_FALSE(AppendBytes(path, kFiles, "x"));
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(ReadFileBytes(path, after));
    EXPECT_EQ(after, bad) << "a refused file is not touched";
  }
  EXPECT_EQ(bfltavoraGetHeadSize(dir.File("missing.mnt")), 0u);
}

}  // namespace
