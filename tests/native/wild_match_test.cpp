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
  for (const auto& c : cases) {
    EXPECT_EQ(lfileMatchWildEx(c.path, c.pattern) == 0, c.matches) << c.path << " ~ " << c.pattern;
    // A prepared set of one pattern answers the same, whether it finds the pattern by its folder
    // or not.
    EXPECT_EQ(WildPatternSet({c.pattern}).Matches(c.path), c.matches) << c.path << " ~ {" << c.pattern << "}";
  }
}

TEST(WildMatch, SetOfManyPatterns) {
  const WildPatternSet set({"C:\\Data\\*.dwg", "C:\\Data\\Sub\\plan?.txt", "C:\\x\\ソ\\*", "C:\\*\\keep.ini",
                            "C:\\Data\\a.bin"});
  struct Case {
    const char* path;
    bool matches;
  } cases[] = {
      {"c:\\data\\x.DWG", true},          // found through its folder, without regard to case
      {"C:\\Data\\Sub\\x.dwg", false},     // the folder's pattern does not reach below it
      {"C:\\Data\\Sub\\plan1.txt", true},
      {"C:\\Data\\a.bin", true},             // a second pattern of the same folder
      {"C:\\Data\\b.bin", false},
      {"C:\\x\\ソ\\y", true},              // a folder ending in a character whose trail byte is a backslash
      {"C:\\x\\y", false},
      {"C:\\Other\\KEEP.INI", true},         // a wildcard in a folder: matched whole
      {"C:\\Other\\deeper\\keep.ini", false},
  };
  for (const auto& c : cases) EXPECT_EQ(set.Matches(c.path), c.matches) << c.path;
  EXPECT_FALSE(WildPatternSet().Matches("C:\\Data\\x.dwg"));
}

}  // namespace
