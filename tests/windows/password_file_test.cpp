#include "productlibs/password_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/temp_dir.h"
#include "productlibs/std_head.h"
#include "win/wide.h"

namespace {

std::string PasswordHead() {
  BFL_StdHead head;
  bfileSetHead(head, kFileKindPassword, 0);
  return std::string(head.bytes.begin(), head.bytes.end());
}

void Write(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PasswordFile, ASoundFileStaysAndAForeignOneIsReplacedByTheDefault) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "source");
  const std::string source = win::Narrow((dir.path() / "source").wstring()) + "\\";
  const auto restored = dir.path() / "USER.PWD";
  const std::string path = win::Narrow(restored.wstring());

  Write(restored, PasswordHead() + "user's own");
  EXPECT_EQ(bflpwdRemakeFile(path, source, "", ""), 1);
  EXPECT_EQ(Read(restored), PasswordHead() + "user's own");

  // Not a password file of this product, and no default to put in its place.
  Write(restored, "garbage");
  EXPECT_EQ(bflpwdRemakeFile(path, source, "", ""), 0);
  EXPECT_EQ(Read(restored), "garbage");

  Write(dir.path() / "source" / "DEFAULT.PWD", PasswordHead() + "default");
  EXPECT_EQ(bflpwdRemakeFile(path, source, "", ""), 1);
  EXPECT_EQ(Read(restored), PasswordHead() + "default");
}

}  // namespace

namespace {

TEST(PasswordFile, AnOlderStandardLineFileTakesTheCurrentCodeAndKeepsItsEntries) {
  TempDir dir;
  const auto restored = dir.path() / "USER.PWD";
  const std::string path = win::Narrow(restored.wstring());
  BFL_StdHead older;
  bfileSetHead(older, kFileKindPassword, 0);
  older.SetProductCode(kStandardLineProductCode);
  Write(restored, std::string(older.bytes.begin(), older.bytes.end()) + "older entries");
  EXPECT_EQ(bflCnvZentorPasswordFile(path, "", "", ""), 1);
  EXPECT_EQ(Read(restored), PasswordHead() + "older entries");
  // Anything else is left to the rebuild, which without a default cannot mend it.
  older.SetProductCode(kStandardLineProductCode);
  bfileSetHead(older, kFileKindFrame, 0);
  older.SetProductCode(kStandardLineProductCode);
  Write(restored, std::string(older.bytes.begin(), older.bytes.end()));
  EXPECT_EQ(bflCnvZentorPasswordFile(path, "", "", ""), 0);
}

}  // namespace
