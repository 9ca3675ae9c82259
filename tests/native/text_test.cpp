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
