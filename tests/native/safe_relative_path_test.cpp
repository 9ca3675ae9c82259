#include "operations/safe_relative_path.h"

#include <gtest/gtest.h>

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

}  // namespace
