#include "productlibs/conversion_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/temp_dir.h"
#include "productlibs/cnv_zentor_tavora.h"

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

const std::string kHead = "PLANOX conversion table\t1\r\n";

ConversionTable Sample() {
  ConversionTable t;
  t.keys = {{"\\Std System", "\\System", 0}, {"\\Std System\\Old Colors", "\\System\\色", 3}, {"\\Obsolete", "", 0}};
  t.values = {{"\\Std System\\PWD File", "\\System\\Secret File Name", 0}, {"\\TEXT\\Gone", "", 1}};
  t.attributes = {{12, 340}, {0, 4294967295u}};
  return t;
}

TEST(ConversionTable, WrittenTableReadsBackTheSame) {
  ConversionTable t = Sample();
  t.sourceVersion = "2.10";
  t.attributeDisplayMode = 2;
  t.found = {"\\General", "\\ソフト"};
  const std::string text = FormatConversionTable(t);
  EXPECT_EQ(text.rfind(kHead, 0), 0u) << text;
  ConversionTable back;
  std::string error;
  ASSERT_TRUE(ParseConversionTable(Bytes(text), back, error)) << error;
  EXPECT_EQ(FormatConversionTable(back), text);
  EXPECT_EQ(back.keys[1].uses, 3u);
  const ConversionLookup lookup(back);
  EXPECT_EQ(lookup.Attribute(12), 340u);
  EXPECT_FALSE(lookup.Attribute(13));
  EXPECT_EQ(back.attributeDisplayMode, 2);
}

TEST(ConversionTable, CommentsBlankLinesAndBareLineFeedsAreRead) {
  ConversionTable t;
  std::string error;
  ASSERT_TRUE(ParseConversionTable(Bytes("PLANOX conversion table\t1\n# old line\n\nkey\t\\A\t\\B\n"), t, error)) << error;
  ASSERT_EQ(t.keys.size(), 1u);
  EXPECT_EQ(t.keys[0].to, "\\B");
}

TEST(ConversionTable, MalformedTablesAreRefusedWithTheirLine) {
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {"", "the table is empty"},
      {"PLANOX conversion table 1\r\n", "line 1: not a conversion table"},
      {"PLANOX conversion table\t2\r\n", "line 1: format version 2"},
      {kHead + "key\t\\A\r\n", "line 2: a mapping has"},
      {kHead + "key\tA\t\\B\r\n", "line 2: the old path"},
      {kHead + "key\t\\A\\\t\\B\r\n", "line 2: the old path"},
      {kHead + "key\t\\A\\\\B\t\\B\r\n", "line 2: the old path"},
      {kHead + "key\t\\A\t\\B\x01\r\n", "line 2: the new path"},
      {kHead + "key\t\\A\t\\B\r\nkey\t\\a\t\\C\r\n", "line 3: the old path is mapped twice"},
      {kHead + "value\t\\A\\x\t\\B\\y\tmany\r\n", "line 2: the count"},
      {kHead + "attr\t1\t99999999999\r\n", "line 2: an attribute mapping"},
      {kHead + "attr\t1\t2\r\nattr\t1\t3\r\n", "line 3: the attribute code is mapped twice"},
      {kHead + "attrdisp\t3\r\n", "line 2: the mode"},
      {kHead + "found\t\r\n", "line 2: a found key"},
      {kHead + "rename\t\\A\t\\B\r\n", "line 2: unknown record \"rename\""},
      {kHead + std::string("key\t\\A\0\t\\B\r\n", 12), "line 2: the line holds a zero byte"},
      {kHead + "# " + std::string(5000, 'x') + "\r\n", "line 2: the line is too long"},
  };
  for (const Case& c : cases) {
    ConversionTable t;
    t.keys.push_back({"\\left", "\\over", 0});
    std::string error;
    EXPECT_FALSE(ParseConversionTable(Bytes(c.text), t, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error << " for " << c.text;
    EXPECT_TRUE(t.keys.empty()) << "a refused table leaves nothing behind";
  }
}

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A table with a UTF-8 byte-order mark is read as UTF-8; without one it is CP932, and a line that
// is not (or that is UTF-8 saved without the mark) is refused with its line and the way out.
TEST(ConversionTable, EncodingsAreToldApartLineByLine) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string utf8Head = Utf8(u8"PLANOX conversion table\t1\r\n");
  struct Case {
    const char* name;
    std::string text;
    std::string problems;  // each problem's text, one a line; empty: the table is sound
  };
  const std::string advice = "save the table as CP932 or as UTF-8 with a byte-order mark";
  const Case cases[] = {
      {"UTF-8 with the mark", mark + utf8Head + Utf8(u8"key\t\\旧色\t\\System\\色\r\n"), ""},
      {"CP932 half-width kana that pair up as UTF-8", kHead + "key\t\\ﾃｱ\t\\System\r\n", ""},
      {"UTF-8 without the mark", kHead + Utf8(u8"key\t\\旧色\t\\System\\色\r\n"),
       "line 2: the line reads as UTF-8 without a byte-order mark: " + advice + "\n"},
      {"no CP932", kHead + "key\t\\A\x80\t\\B\r\nkey\t\\C\x83\t\\D\r\n",
       "line 2: the line is not CP932: " + advice + "\nline 3: the line is not CP932: " + advice + "\n"},
      {"UTF-8 with a character CP932 lacks", mark + utf8Head + Utf8(u8"key\t\\A\t\\B\r\nkey\t\\😀\t\\C\r\nbogus\r\n"),
       "line 3: the line is no UTF-8, or holds a character CP932 lacks\nline 4: unknown record \"bogus\"\n"},
      {"UTF-16", "\xFF\xFEP\0L\0", "line 1: the table is saved as UTF-16: " + advice + "\n"},
      {"first line no CP932", "PLANOX\x80\r\nkey\t\\A\x80\t\\B\r\n", "line 1: the line is not CP932: " + advice + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionTable t;
    std::string error;
    std::vector<ConversionTableProblem> problems;
    const bool sound = ParseConversionTable(Bytes(c.text), t, error, &problems);
    std::string listed;
    for (const auto& p : problems) listed += p.Text() + "\n";
    EXPECT_EQ(listed, c.problems);
    EXPECT_EQ(sound, c.problems.empty());
    if (!sound) {
      EXPECT_EQ(error + "\n", c.problems.substr(0, c.problems.find('\n') + 1));
    }
  }

  // Read from UTF-8, the paths are CP932 and match the older file's CP932 items.
  ConversionTable t;
  std::string error;
  ASSERT_TRUE(ParseConversionTable(Bytes(mark + utf8Head + Utf8(u8"key\t\\旧色\t\\System\\色\r\n")), t, error));
  ConversionLookup lookup(t);
  const auto item = lookup.Convert("\\旧色\\濃い", "背景");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->keyPath, "\\System\\色\\濃い");
}

TEST(ConversionTable, ProblemsAreListedUpToALimit) {
  std::string text = kHead;
  for (int i = 0; i < 150; ++i) text += "bogus\r\n";
  ConversionTable t;
  std::string error;
  std::vector<ConversionTableProblem> problems;
  EXPECT_FALSE(ParseConversionTable(Bytes(text), t, error, &problems));
  ASSERT_EQ(problems.size(), kMaxListedProblems + 1);
  EXPECT_EQ(problems[99].line, 101u);
  EXPECT_EQ(problems.back().Text(), "line 101: the table was not read further");
}

TEST(ConversionTable, ItemsMoveByValueMappingThenByTheLongestKeyMapping) {
  ConversionTable t = Sample();
  ConversionLookup lookup(t);
  auto where = [&](const std::string& key, const std::string& name) {
    auto item = lookup.Convert(key, name);
    return item ? item->keyPath + "|" + item->name : std::string("dropped");
  };
  EXPECT_EQ(where("\\Std System", "PWD File"), "\\System|Secret File Name");
  EXPECT_EQ(where("\\std system", "Other"), "\\System|Other") << "paths compare without regard to case";
  EXPECT_EQ(where("\\Std System\\Old Colors\\Dark", "Fore"), "\\System\\色\\Dark|Fore");
  EXPECT_EQ(where("\\Std SystemX", "Near"), "\\Std SystemX|Near") << "a neighbour is not below the mapped key";
  EXPECT_EQ(where("\\Obsolete\\Deep", "x"), "dropped");
  EXPECT_EQ(where("\\TEXT", "Gone"), "dropped");
  EXPECT_EQ(where("", "Top"), "|Top");
  EXPECT_EQ(t.keys[0].uses, 1u);
  EXPECT_EQ(t.keys[1].uses, 4u);
  EXPECT_EQ(t.values[0].uses, 1u);
  EXPECT_EQ(where("\\Tab\there", "x"), "\\Tab\there|x") << "set as it stands";
  EXPECT_EQ(t.found, std::vector<std::string>{"\\Std SystemX"})
      << "neither the version key itself nor a path the saved table could not hold is noted";
}

TEST(ConversionTable, RecordsAreGatheredUnderTheirNewKeys) {
  ConversionTable t = Sample();
  auto value = [](const char* name) { return RegistryValueRecord{name, 1, {'v', 0}}; };
  const std::vector<RegistryKeyRecord> records = {
      {"\\Std System", {value("PWD File"), value("Mode")}},
      {"\\System", {value("Kept")}},
      {"\\Obsolete", {}},
      {"\\Std System\\Empty", {}},
      {"\\TEXT", {value("Gone"), value("Font")}},
  };
  ConversionLookup lookup(t);
  const auto out = ConvertRegistryRecords(lookup, records);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].path, "\\System");
  ASSERT_EQ(out[0].values.size(), 3u);
  EXPECT_EQ(out[0].values[0].name, "Secret File Name");
  EXPECT_EQ(out[0].values[1].name, "Mode");
  EXPECT_EQ(out[0].values[2].name, "Kept");
  EXPECT_EQ(out[1].path, "\\System\\Empty");
  EXPECT_EQ(out[2].path, "\\TEXT");
  ASSERT_EQ(out[2].values.size(), 1u);
  EXPECT_EQ(out[2].values[0].name, "Font");
}

TEST(ConversionTable, SavedTableNameAndAttributeDisplayMode) {
  EXPECT_EQ(ConversionTableFileName(EnvironmentFileStem("C:\\env\\work.mnt")), "worktavora.CPT");
  EXPECT_EQ(ConversionTableFileName(EnvironmentFileStem("work")), "worktavora.CPT");
  EXPECT_EQ(ConversionTableFileName(EnvironmentFileStem("D:\\a.b\\ソ.x.mnt")), "ソ.xtavora.CPT");
  EXPECT_EQ(ConversionTableFileName("山田"), "山田tavora.CPT");
  EXPECT_EQ(AttributeDisplayMode(true, true), 2);
  EXPECT_EQ(AttributeDisplayMode(true, false), 1);
  EXPECT_EQ(AttributeDisplayMode(false, true), 0);
  EXPECT_EQ(AttributeDisplayMode(false, false), 0);
}

TEST(ConversionTable, LoadAndSaveThroughFiles) {
  TempDir dir;
  BCN_CCnvZentorTavora table(false);
  EXPECT_FALSE(table.LoadTable(dir.File("missing.mtt")));
  {
    std::ofstream(dir.File("big.mtt"), std::ios::binary)
        << kHead << std::string(ConversionTable::kMaxFileBytes, '\n');
  }
  EXPECT_FALSE(table.LoadTable(dir.File("big.mtt")));
  EXPECT_NE(table.LastError().find("more than"), std::string::npos) << table.LastError();

  table.Table() = Sample();
  ASSERT_TRUE(table.SaveTable(dir.File("a.CPT")));
  EXPECT_FALSE(table.SaveTable(dir.path().string() + "\\"));
  BCN_CCnvZentorTavora back(false);
  ASSERT_TRUE(back.LoadTable(dir.File("a.CPT"))) << back.LastError();
  EXPECT_EQ(FormatConversionTable(back.Table()), FormatConversionTable(Sample()));
}

}  // namespace
