#include "operations/equipment/equipment_libraries.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/temp_dir.h"
#include "productlibs/text_reader.h"

namespace {

// A name list with the signature on line 34 and names on lines 35 to 48.
void WriteNameList(const std::string& path, const std::string& signature, int names = 14, const char* eol = "\r\n") {
  std::ofstream out(path, std::ios::binary);
  for (int line = 1; line <= 33; ++line) out << "comment " << line << eol;
  out << signature << eol;
  for (int n = 0; n < names; ++n) out << "Equip" << (n + 2) << eol;
}

class NameListTest : public ::testing::Test {
 protected:
  void SetUp() override { EquipmentLibraryNames.fill(""); }
  TempDir dir;
  std::string folder = dir.path().string() + "/";
  std::string path = folder + kNameListFileName;
};

TEST_F(NameListTest, ReadsTheFourteenNamesAfterTheSignature) {
  WriteNameList(path, kNameListSignature);
  ASSERT_TRUE(LoadEquipmentLibraryNames(folder));
  EXPECT_EQ(EquipmentLibraryNames[0], "VexaCommn");
  EXPECT_EQ(EquipmentLibraryNames[1], "Equip2");
  EXPECT_EQ(EquipmentLibraryNames[14], "Equip15");
  // Plain LF line ends read the same.
  EquipmentLibraryNames.fill("");
  WriteNameList(path, kNameListSignature, 14, "\n");
  ASSERT_TRUE(LoadEquipmentLibraryNames(folder));
  EXPECT_EQ(EquipmentLibraryNames[14], "Equip15");
}

TEST_F(NameListTest, RefusesASignatureThatDiffersEvenByATrailingSpace) {
  for (std::string signature : {std::string(kNameListSignature) + " ", std::string("radorozov DLL Names for Initialize Equipments"), std::string()}) {
    WriteNameList(path, signature);
    EXPECT_FALSE(LoadEquipmentLibraryNames(folder)) << signature;
    EXPECT_EQ(EquipmentLibraryNames[0], "") << "nothing is taken from a foreign list";
  }
  EXPECT_FALSE(LoadEquipmentLibraryNames(folder + "missing/"));
}

TEST_F(NameListTest, AShortListKeepsTheNamesReadAndTheOldOnesBehind) {
  EquipmentLibraryNames[10] = "Old11";
  WriteNameList(path, kNameListSignature, 5);  // lines 35 to 39 only
  EXPECT_FALSE(LoadEquipmentLibraryNames(folder));
  EXPECT_EQ(EquipmentLibraryNames[0], "VexaCommn");
  EXPECT_EQ(EquipmentLibraryNames[5], "Equip6");
  EXPECT_EQ(EquipmentLibraryNames[10], "Old11");
}

TEST_F(NameListTest, ANameTooLongForItsEntryEndsTheReading) {
  {
    std::ofstream out(path, std::ios::binary);
    for (int line = 1; line <= 33; ++line) out << "x\r\n";
    out << kNameListSignature << "\r\nEquip2\r\nSixteenCharsLong\r\nEquip4\r\n";
  }
  EXPECT_FALSE(LoadEquipmentLibraryNames(folder));
  EXPECT_EQ(EquipmentLibraryNames[1], "Equip2");
  EXPECT_EQ(EquipmentLibraryNames[2], "") << "a name is never cut short to another library's name";
}

TEST(TextReader, ReadsNumberedLinesThroughOneHandle) {
  TempDir dir;
  const std::string a = dir.File("a.txt"), b = dir.File("b.txt");
  std::ofstream(a, std::ios::binary) << "first\r\nソ second\nthird";
  std::ofstream(b, std::ios::binary) << "other\r\n";
  LfileTextHandle handle = nullptr;
  char buffer[16];
  ASSERT_TRUE(lfileReadText(handle, a, buffer, sizeof buffer, 2));
  EXPECT_STREQ(buffer, "ソ second");
  EXPECT_TRUE(lfileReadText(handle, a, buffer, sizeof buffer, 3));
  EXPECT_STREQ(buffer, "third");
  EXPECT_FALSE(lfileReadText(handle, a, buffer, sizeof buffer, 4));
  EXPECT_FALSE(lfileReadText(handle, a, buffer, sizeof buffer, 0));
  EXPECT_FALSE(lfileReadText(handle, a, buffer, 5, 1)) << "\"first\" needs 6 bytes";
  ASSERT_TRUE(lfileReadText(handle, b, buffer, sizeof buffer, 1)) << "another path reopens";
  EXPECT_STREQ(buffer, "other");
  EXPECT_TRUE(lfileReadTextEnd(handle));
  EXPECT_EQ(handle, nullptr);
  EXPECT_FALSE(lfileReadTextEnd(handle));
}

TEST(FilterItemsUnder, TakesTheItemsBelowThePrefix) {
  const std::string prefix = "\\EQUIPMENT\\";
  struct Case {
    std::vector<std::string> items;
    bool found;
    std::vector<std::string> out;
  } cases[] = {
      {{}, false, {}},
      {{"\\System\\a", "\\General"}, false, {}},
      {{"\\System\\a", "\\equipment\\Ab", "\\EQUIPMENT\\c\\d"}, true, {"\\equipment\\Ab", "\\EQUIPMENT\\c\\d"}},
      // The key itself means all of it, whatever came before, with or without its closing backslash.
      {{"\\EQUIPMENT\\a", "\\Equipment\\", "\\EQUIPMENT\\b"}, true, {}},
      {{"\\EQUIPMENT\\a", "\\equipment"}, true, {}},
      {{"\\EQUIPMENTX\\a", "\\EQUIPMENTX"}, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> out;
    EXPECT_EQ(FilterItemsUnder(prefix, c.items, out), c.found);
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
