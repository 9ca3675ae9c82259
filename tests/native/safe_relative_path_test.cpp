#include "operations/staging/safe_relative_path.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace {

TEST(SafeRelativePath, AcceptsPlainRelativePaths) {
  for (const char* path : {"a.dat", "Data\\Sub\\b.txt", "ソ\\ア.dat", "ソ", "x.y.z", ".hidden", "a..b", "COM10",
                           "console.txt", "nulls", "LPT"})
    EXPECT_TRUE(IsSafeRelativePath(path)) << path;
}

TEST(SafeRelativePath, RefusesWhatCouldLeaveItsFolder) {
  const char* hostile[] = {
      "",           "..\\x",        "a\\..\\..\\x", ".\\x",       "a\\.",        "\\x",         "\\\\srv\\share\\x",
      "\\\\?\\C:\\x", "\\\\.\\PhysicalDrive0", "C:x", "C:\\x",   "a:b",         "x.txt:stream", "a\\\\b",
      "a\\",        "CON",          "con.txt",      "Aux",        "nul.tar.gz",  "COM1",        "lpt9.log",
      "COM0",       "CONIN$",       "conout$",      "a\\PRN\\b",  "name.",       "name ",       "dir.\\x",
      "a\x01" "b",  "a\tb",         "a<b",          "a>b",        "a\"b",        "a|b",         "a?b",
      "a*b",        "a/b",          "\x83",         "a\x7F",      "con.d\\x",
  };
  for (const char* path : hostile) EXPECT_FALSE(IsSafeRelativePath(path)) << path;
}

// Names of files kept in a folder of their own ("Frame Name", "Secret File Name"): one component,
// whatever double-byte characters with a 0x5C trail byte it holds.
TEST(SafeRelativePath, PlainFileNames) {
  for (const char* name : {"USER.FRM", "ソフト.PWD", "a b.FRM", "x.y"}) EXPECT_TRUE(IsPlainFileName(name)) << name;
  for (const char* name : {"", ".", "..", "..\\..\\Documents\\victim.doc", "Sub\\USER.FRM", "a/b", "../x.FRM",
                           "C:x.FRM", "C:\\x.FRM", "\\x.FRM", "\\\\srv\\s\\x", "con", "x.FRM:stream"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

TEST(PathLimits, ComponentsAndWholePathsMustFitWithTheStagingSuffix) {
  const std::string folder = "C:\\Users\\u\\Documents\\PLANOX\\";
  const struct {
    std::string path;
    std::size_t suffix;
    bool fits;
  } cases[] = {
      {folder + "a.dat", 13, true},
      {"C:\\" + std::string(242, 'n'), 13, true},   // a component of 255 with the suffix
      {"C:\\" + std::string(243, 'n'), 13, false},  // one more
      {folder + std::string(300, 'n'), 0, false},   // a 300-byte name
      {"C:\\" + std::string(241, 'a') + "\\b", 13, true},  // 259 characters with the suffix
      {"C:\\" + std::string(242, 'a') + "\\b", 13, false},
      {folder + "ソ", 0, true},
      // Double-byte characters count once: 120 of them (240 bytes) stay within a component.
      {folder + [] { std::string s; for (int i = 0; i < 120; ++i) s += "ソ"; return s; }(), 13, true},
  };
  for (const auto& c : cases) EXPECT_EQ(FitsPathLimits(c.path, c.suffix), c.fits) << c.path.size();
  std::string deep = folder;
  for (int i = 0; i < 49; ++i) deep += std::string(100, 'd') + "\\";
  EXPECT_FALSE(FitsPathLimits(deep + "x.dat", 0)) << "a 5,000-byte path";
}

TEST(FullPath, OnlyDriveRootedPathsAndSharesNameOneFileWhateverTheCurrentFolder) {
  for (const char* path : {"C:\\", "c:\\Work\\a.dat", "\\\\server\\share", "\\\\server\\share\\a.dat"})
    EXPECT_TRUE(text::IsFullPath(path)) << path;
  for (const char* path : {"", "Work\\a.dat", "\\Work", "C:", "C:Work", "1:\\x", "\\\\server", "\\\\server\\",
                           "\\\\server\\\\x", "\\\\.\\C:\\x", "\\\\?\\C:\\x"})
    EXPECT_FALSE(text::IsFullPath(path)) << path;
}

TEST(FullPath, PlainNameDirectlyInAFolder) {
  const std::string folder = "C:\\App\\ソ\\";
  EXPECT_TRUE(IsPlainNameIn(folder + "USER.FRM", folder));
  EXPECT_TRUE(IsPlainNameIn("c:\\app\\ソ\\user.frm", folder)) << "the file system ignores case";
  for (const std::string& path : {folder, folder + "sub\\USER.FRM", folder + "..\\x.FRM", folder + "NUL",
                                  std::string("C:\\Other\\USER.FRM"), std::string("C:\\App\\ソX.FRM")})
    EXPECT_FALSE(IsPlainNameIn(path, folder)) << path;
  EXPECT_FALSE(IsPlainNameIn("App\\USER.FRM", "App\\")) << "a relative folder holds nothing";
  EXPECT_FALSE(IsPlainNameIn("C:\\AppUSER.FRM", "C:\\App")) << "a folder without its backslash";
}

}  // namespace
