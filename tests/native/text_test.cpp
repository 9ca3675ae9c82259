#include "core/text.h"

#include <gtest/gtest.h>

namespace {

// "ソ" is 83 5C: its trail byte is a backslash. "ア" is 83 41: its trail byte is 'A'.
const std::string kSo = "ソ";
const std::string kA = "ア";

TEST(Text, LiteralsAreCp932) {
  ASSERT_EQ(kSo, "\x83\x5C");
  ASSERT_EQ(kA, "\x83\x41");
}

TEST(Text, BackslashSearchStepsOverTrailBytes) {
  EXPECT_EQ(text::Find(kSo, '\\'), std::string::npos);
  EXPECT_EQ(text::FindLast("C:\\" + kSo, '\\'), 2u);
  EXPECT_FALSE(text::EndsWithBackslash("C:\\フォルダ" + kSo));
  EXPECT_EQ(text::WithTrailingBackslash("C:\\" + kSo), "C:\\" + kSo + "\\");
  EXPECT_EQ(text::FolderOf("C:\\" + kSo + "\\a.txt"), "C:\\" + kSo + "\\");
  EXPECT_EQ(text::FileNameOf("C:\\dir\\" + kSo), kSo);
  EXPECT_EQ(text::ExtensionOf("C:\\a.b\\name"), "");
  EXPECT_EQ(text::ExtensionOf("C:\\a\\name.TvV"), ".TvV");
}

TEST(Text, CaseChangesLeaveDoubleByteCharactersAlone) {
  EXPECT_EQ(text::ToLower("ABC" + kA), "abc" + kA);
  EXPECT_EQ(text::ToUpper("abc" + kA + "x"), "ABC" + kA + "X");
  EXPECT_TRUE(text::EqualNoCase("Group" + kA, "GROUP" + kA));
  // 'ア' (83 41) and "\x83a" must not compare equal: the trail byte is not a letter.
  EXPECT_FALSE(text::EqualNoCase(kA, "\x83\x61"));
  EXPECT_EQ(text::FindNoCase("XPLANOX.EXE", "planox.exe"), 1u);
  EXPECT_TRUE(text::StartsWithNoCase("\\EQUIPMENT\\a", "\\equipment\\"));
  EXPECT_FALSE(text::StartsWithNoCase(kA, "\x83"));
}

// Full-width Latin letters fold like ASCII ones ("ＡＢＣ" and "ａｂｃ" are one group name);
// other double-byte characters, whose trail bytes may lie in the same range, do not.
TEST(Text, FullWidthLatinLettersFoldToo) {
  EXPECT_TRUE(text::EqualNoCase("ＡＢＣ", "ａｂｃ"));
  EXPECT_TRUE(text::EqualNoCase("Ｇroup", "ｇROUP"));
  EXPECT_EQ(text::ToLower("ＡＺ"), "ａｚ");
  EXPECT_EQ(text::ToUpper("ａｚ"), "ＡＺ");
  EXPECT_FALSE(text::EqualNoCase("ＡＢＣ", "ABC")) << "full width is not half width";
  EXPECT_EQ(text::ToLower("ソ\x83\x60"), "ソ\x83\x60") << "a lead byte other than 82 is left alone";
  EXPECT_EQ(text::ToLower("\x82\x5F\x82\x7A"), "\x82\x5F\x82\x7A") << "just outside Ａ-Ｚ";
}

// Ordered as CP932 texts character by character: half-width kana (one byte, A1-DF) before a
// double-byte character whose lead byte is below A1 (byte by byte they would sort the other way).
TEST(Text, CompareOrdersCharacterByCharacter) {
  const struct {
    std::string a, b;
    int order;
  } cases[] = {
      {"ｱ", "ア", -1},     {"ア", "ｱ", 1},    {"ｱ", "漢", -1},  {"abc", "abd", -1},
      {"ab", "abc", -1},   {"", "", 0},       {"ソ", "ソ", 0},  {"x\x83", "x\x83\x40", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(text::Compare(c.a, c.b), c.order) << c.a << " / " << c.b;
  EXPECT_EQ(text::CompareNoCase("ＡＢ", "ａｂ"), 0);
  EXPECT_EQ(text::CompareNoCase("ｱ", "Ａ"), -1);
}

TEST(Text, SplitCommaList) {
  struct Case {
    std::string in;
    std::vector<std::string> out;
  } cases[] = {
      {"", {}},
      {"6.00,PLANOX 2014,", {"6.00", "PLANOX 2014"}},
      {"a,b", {"a", "b"}},
      {",a,", {"", "a"}},
      {"a,,b,", {"a", "", "b"}},
      {kSo + "," + kA, {kSo, kA}},
  };
  for (const auto& c : cases) EXPECT_EQ(text::SplitCommaList(c.in), c.out) << c.in;
}

TEST(Text, LeadingNumbers) {
  EXPECT_DOUBLE_EQ(text::LeadingNumber("6.00"), 6.0);
  EXPECT_DOUBLE_EQ(text::LeadingNumber("1.00"), 1.0);
  EXPECT_DOUBLE_EQ(text::LeadingNumber("abc"), 0.0);
  EXPECT_EQ(text::LeadingInteger("00"), 0);
  EXPECT_EQ(text::LeadingInteger("12x"), 12);
  EXPECT_EQ(text::LeadingInteger(""), 0);
}

}  // namespace
