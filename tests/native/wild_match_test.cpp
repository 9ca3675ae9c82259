#include "productlibs/wild_match.h"

#include <gtest/gtest.h>

namespace {

TEST(WildMatch, Cases) {
  struct Case {
    const char* path;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"C:\\a\\b.dat", "C:\\a\\*.dat", true},
      {"C:\\A\\B.DAT", "c:\\a\\*.dat", true},
      {"C:\\a\\sub\\b.dat", "C:\\a\\*.dat", false},  // '*' stays within its folder
      {"C:\\a\\b.dat", "C:\\a\\?.dat", true},
      {"C:\\a\\bc.dat", "C:\\a\\?.dat", false},
      {"C:\\a\\ソ.dat", "C:\\a\\?.dat", true},       // a double-byte character is one character
      {"C:\\a\\ア.dat", "C:\\a\\\x83" "a.dat", false},  // its trail byte is no letter
      {"C:\\a\\b.dat", "C:\\a\\b.dat", true},
      {"C:\\a\\b.dat", "C:\\a\\b.da", false},
      {"b.dat", "*", true},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"abcabd", "*abd", true},
      {"C:\\x\\ソ\\y.dat", "C:\\x\\*\\y.dat", true},
  };
  for (const auto& c : cases) EXPECT_EQ(lfileMatchWildEx(c.path, c.pattern) == 0, c.matches) << c.path << " ~ " << c.pattern;
}

}  // namespace
