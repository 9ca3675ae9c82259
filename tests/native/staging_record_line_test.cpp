#include "operations/staging/staging_record_line.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kFolders = {"C:\\Program Files\\PLANOX\\", "C:\\Work\\", "relative\\"};
const std::string kTemp = "C:\\Users\\u\\AppData\\Local\\Temp\\PLANOX\\";

TEST(StagingRecordLine, SplitsOnlyLinesOfItsOwnShape) {
  const std::optional<staging::RecordLine> line = staging::ParseRecordLine("4242\tC:\\Work\\a.saving\tC:\\x\r");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->process, 4242u);
  EXPECT_EQ(line->staged, "C:\\Work\\a.saving");
  EXPECT_EQ(line->restoreTo, "C:\\x");
  EXPECT_EQ(staging::ParseRecordLine("7\tC:\\Work\\a.saving\t")->restoreTo, "");
  for (const char* text : {"", "\t\t", "12\tC:\\a.saving", "x12\tC:\\a.saving\t", "12\tC:\\a\tb.saving\t",
                           "12\tC:\\a.saving\t\t", "99999999999\tC:\\a.saving\t", "-1\tC:\\a.saving\t"})
    EXPECT_FALSE(staging::ParseRecordLine(text)) << text;
}

// Only a file staged beside a target in the product's folders is removed or put back; any other
// line names something the program never made there.
TEST(StagingRecordLine, ActsOnlyOnNamesStagedBesideTargetsInTheProduct) {
  const struct {
    const char* staged;
    const char* restoreTo;
    bool accepted;
  } cases[] = {
      {"C:\\Work\\Data\\a.ini.saving", "", true},
      {"C:\\Work\\a.ini.saving12", "", true},
      {"c:\\work\\a.ini.( -_- \xD2 )", "", true},
      {"C:\\Program Files\\PLANOX\\AllUser.dat.( -_- \xD2 )", "C:\\Program Files\\PLANOX\\AllUser.dat", true},
      {"C:\\Work\\b.dat3.( -_- \xD2 )", "C:\\Work\\b.dat", true},
      {"C:\\Users\\u\\AppData\\Local\\Temp\\PLANOX\\TavoraCnv4242.tmp", "", true},
      // A name the program never stages under.
      {"C:\\Work\\victim.doc", "", false},
      {"C:\\Work\\a.saving01", "", false},
      {"C:\\Work\\a.savingx", "", false},
      {"C:\\Work\\.saving", "", false},
      {"C:\\Work\\Sub\\TavoraCnv1.tmp", "", false},
      // A target outside the product's folders, or named relative to wherever the run starts.
      {"C:\\Users\\u\\Desktop\\evil.saving", "", false},
      {"C:\\Users\\u\\Desktop\\evil.( -_- \xD2 )", "C:\\Users\\u\\Desktop\\victim9.doc", false},
      {"relative\\a.saving", "", false},
      {"Work\\a.saving", "", false},
      {"C:\\Workshop\\a.saving", "", false},
      // A path that climbs out of a product folder.
      {"C:\\Work\\..\\Users\\u\\Desktop\\evil.saving", "", false},
      {"C:\\Work\\Data\\..\\..\\Windows\\x.( -_- \xD2 )", "", false},
      // A file put back over anything but the target it was made beside.
      {"C:\\Work\\a.ini.( -_- \xD2 )", "C:\\Users\\u\\Desktop\\victim9.doc", false},
      {"C:\\Work\\a.ini.( -_- \xD2 )", "C:\\Work\\b.ini", false},
      {"C:\\Work\\a.ini.saving", "C:\\Work\\a.ini", false},
      {"C:\\Users\\u\\AppData\\Local\\Temp\\PLANOX\\TavoraCnv1.tmp", "C:\\Work\\a.ini", false},
  };
  for (const auto& c : cases) {
    const staging::RecordLine line{1, c.staged, c.restoreTo};
    EXPECT_EQ(!staging::RefusalOf(line, kFolders, kTemp).has_value(), c.accepted) << c.staged << " -> " << c.restoreTo;
  }
}

}  // namespace
