// The one rule for names: which stored paths name one file.
#include "core/file_name_set.h"

#include <gtest/gtest.h>

namespace {

// Pairs of names that are one file on the system, and pairs that are two. Greek, Cyrillic and
// Roman numerals fold as the system folds them (checked against the system itself, for every
// character CP932 holds, by the Windows tests); a character CP932 holds twice is one character.
TEST(FileNameKey, NamesTheSystemTakesForOneFileMeet) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Setting\\CASE.INI", "setting\\case.ini", true},
      {"\x82\x60.dat", "\x82\x81.dat", true},      // Ａ ａ
      {"\x83\x9F.dat", "\x83\xBF.dat", true},      // Α α
      {"\x83\xB6.dat", "\x83\xD6.dat", true},      // Ω ω
      {"\x84\x44.dat", "\x84\x74.dat", true},      // Д д
      {"\x84\x46.dat", "\x84\x76.dat", true},      // Ё ё
      {"\x84\x60.dat", "\x84\x91.dat", true},      // Я я, across the trail byte 7F the code page skips
      {"\x87\x54.dat", "\xFA\x40.dat", true},      // Ⅰ ⅰ
      {"\xFA\x4A.dat", "\xEE\xEF.dat", true},      // Ⅰ ⅰ in the IBM and NEC-selected extensions
      {"\x87\x90.dat", "\x81\xE0.dat", true},      // ≒ of NEC row 13 and of JIS X 0208
      {"\xED\x40.dat", "\xFA\x5C.dat", true},      // 纊 of both extensions
      {"\xEE\xEC.dat", "\xFC\x4B.dat", true},      // the last kanji of both
      {"\x83\x41.dat", "\x83\x61.dat", false},     // ア ヂ: a trail byte that looks like a letter is none
      {"\x83\x5C.dat", "\x83\x7C.dat", false},     // ソ ポ
      {"\x83\x9F.dat", "\x83\xA0.dat", false},     // Α Β
      {"\x84\x60.dat", "\x84\x70.dat", false},     // Я а
      {"\x87\x54.dat", "\x87\x55.dat", false},     // Ⅰ Ⅱ
      {"\xB1.dat", "\x83\x41.dat", false},         // ｱ ア
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameKey(c.a) == FileNameKey(c.b), c.same) << c.a << " / " << c.b;
    FileNameSet set;
    EXPECT_TRUE(set.TakeFirst(c.a));
    EXPECT_EQ(set.TakeFirst(c.b), !c.same) << c.a << " / " << c.b;
  }
  // A lead byte without its trail byte stays as it is.
  EXPECT_EQ(FileNameKey("a\x83"), "A\x83");
}

}  // namespace
