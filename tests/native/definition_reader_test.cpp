#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/definition_data.h"
#include "definition/definition_writer.h"
#include "fixtures/temp_dir.h"
#include "productlibs/std_head.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::vector<std::string> Registry(const TavoraDataManage& model, std::uint16_t number) {
  std::vector<std::string> out;
  model.GetRegistryItems(number, out, -1, -1);
  return out;
}

std::vector<std::string> Children(const TavoraDataManage& model, std::uint16_t number, const char* parent) {
  std::vector<std::string> out;
  model.GetChildGroups(number, parent ? std::optional<std::string_view>(parent) : std::nullopt, -1, out);
  return out;
}

bool Read(TavoraDataManage& model, std::string_view description) {
  return model.ReadDefinitionBytes(BuildDefinitionFile(description));
}

TEST(DefinitionReader, ReadsAFileIntoTheModel) {
  TempDir dir;
  const std::string path = dir.File("ソフト.tvv");
  ASSERT_TRUE(WriteDefinitionFile(path, R"(
app 1 -FrameToolBarPos FrameDataHide
group "基本 設定" default
  group パス default force
    reg "HKCU\Software\ソフト"
    file UserAppData "Settings\*.ini"
    file 5 "Settings\*.INI"
  group Empty
app 2 JointBase -FrameGroup
group Drawing force
  file ProgramFiles Drawing.cfg
)"));
  TavoraDataManage model;
  ASSERT_TRUE(model.ReadDefinitionFile(path));
  EXPECT_THAT(model.GetAppNumbers(), ElementsAre(1, 2));

  const AplData& basic = *model.FindApp(1);
  EXPECT_TRUE(basic.FrameGroup && basic.FrameToolBar && basic.FrameShortCut && basic.FrameRightClick);
  EXPECT_FALSE(basic.FrameToolBarPos);
  EXPECT_TRUE(basic.FrameDataHide);
  EXPECT_TRUE(basic.Password);
  EXPECT_THAT(Children(model, 1, nullptr), ElementsAre("基本 設定"));
  EXPECT_THAT(Children(model, 1, "基本 設定"), ElementsAre("パス", "Empty"));
  const GroupData& paths = *model.FindGroup(1, "パス");
  EXPECT_TRUE(paths.Selected);
  EXPECT_TRUE(paths.Force);
  EXPECT_FALSE(model.IsGroupSelected(1, "empty"));
  EXPECT_THAT(paths.registryItems, ElementsAre("HKCU\\Software\\ソフト"));
  EXPECT_THAT(paths.fileItems, ElementsAre(FileDataItem{"Settings\\*.ini", FolderType::UserAppData},
                                           FileDataItem{"Settings\\*.INI", FolderType::UserDocument}));

  EXPECT_FALSE(model.GetFrameFlag(2, kFrameKindScreen));
  EXPECT_FALSE(model.FindApp(2)->Password);
  EXPECT_EQ(model.GetJointBaseApp(), 2);
  std::vector<FileDataItem> files;
  model.GetFileItems(2, files, -1, 1);
  EXPECT_THAT(files, ElementsAre(FileDataItem{"Drawing.cfg", FolderType::ProgramFiles}));
}

TEST(DefinitionReader, HeadAndEndRecordAloneGiveAnEmptyModel) {
  const std::vector<std::uint8_t> bytes = BuildDefinitionFile("");
  ASSERT_EQ(bytes.size(), 72u);
  BFL_StdHead head;
  std::copy_n(bytes.begin(), 64, head.bytes.begin());
  EXPECT_TRUE(bfileCheckHead(head, kFileKindEnvironment));
  TavoraDataManage model;
  EXPECT_TRUE(model.ReadDefinitionBytes(bytes));
  EXPECT_TRUE(model.Apps().empty());
}

TEST(DefinitionReader, MissingFileFails) {
  TempDir dir;
  TavoraDataManage model;
  EXPECT_FALSE(model.ReadDefinitionFile(dir.File("none.tvv")));
}

TEST(DefinitionReader, StopsAtTheEndRecordAndSkipsFillersAndUnknownRecords) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, R"(
app 1
filler
group g
record 3 "unknown type"
record 0x14 "file kind with high bits"
record 0x12 "group with high bits"
reg r
end
group after
reg after
)"));
  EXPECT_THAT(Children(model, 1, nullptr), ElementsAre("g", "group with high bits"));
  EXPECT_THAT(Registry(model, 1), ElementsAre("r"));
  EXPECT_EQ(model.FindGroup(1, "after"), nullptr);
}

TEST(DefinitionReader, TruncatedFilesFailAndKeepWhatWasRead) {
  const std::vector<std::uint8_t> full = BuildDefinitionFile("app 2\ngroup g\nreg first\nreg second\n");
  // 64 head, app record 64..76, group 76..86, "first" 86..100, "second" 100..115, end 115..123.
  const struct {
    std::size_t length;
    std::vector<std::string> kept;
  } cases[] = {
      {0, {}},   {63, {}},         {64, {}},         {70, {}},
      {74, {}},  {80, {}},         {95, {}},         {100, {"first"}},
      {108, {"first"}},            {115, {"first", "second"}},
      {119, {"first", "second"}},
  };
  ASSERT_EQ(full.size(), 123u);
  for (const auto& c : cases) {
    TavoraDataManage model;
    EXPECT_FALSE(model.ReadDefinitionBytes({full.begin(), full.begin() + c.length})) << c.length;
    EXPECT_EQ(Registry(model, 2), c.kept) << c.length;
  }
}

TEST(DefinitionReader, RecordsBeforeTheFirstApplicationGoToApplicationZero) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, "group early\nreg r\napp 1\ngroup g\n"));
  const AplData* zero = model.FindApp(0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(model.Apps().front().get(), zero);
  EXPECT_TRUE(zero->FrameGroup && zero->FrameToolBarPos);
  EXPECT_FALSE(zero->Password);
  EXPECT_THAT(Registry(model, 0), ElementsAre("r"));
}

TEST(DefinitionReader, RepeatedGroupNamesSendTheirItemsToTheFirstGroup) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, R"(
app 1
group Main
  group Leaf
    reg one
group Other
  group LEAF
    reg two
)"));
  EXPECT_THAT(Children(model, 1, "other"), IsEmpty());
  EXPECT_THAT(model.FindGroup(1, "leaf")->registryItems, ElementsAre("one", "two"));
}

TEST(DefinitionReader, ItemsRightAfterAnApplicationRecordAreDropped) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, "app 1\ngroup g\nreg one\napp 2\nreg stray\nfile 1 stray.dat\ngroup h\nreg two\n"));
  EXPECT_THAT(Registry(model, 1), ElementsAre("one"));
  EXPECT_THAT(Registry(model, 2), ElementsAre("two"));
}

TEST(DefinitionReader, ApplicationFlagsFollowTheLatestRecordExceptJointBase) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, R"(
app 1 JointBase -Password
app 3 Password JointBase
group a
app 4 JointBase
app 3 flags=0
group b
)"));
  EXPECT_EQ(model.Apps().size(), 3u);
  EXPECT_FALSE(model.FindApp(1)->JointBase);
  EXPECT_FALSE(model.GetPassword());
  const AplData& three = *model.FindApp(3);
  EXPECT_FALSE(three.Password);  // bit 6 only counts for the basic part
  EXPECT_TRUE(three.JointBase);  // stays set though the second record clears it
  EXPECT_FALSE(three.FrameGroup || three.FrameToolBar || three.FrameShortCut || three.FrameRightClick ||
               three.FrameToolBarPos || three.FrameDataHide);
  EXPECT_FALSE(model.FindApp(4)->JointBase);  // only the first equipment that asks gets it
  EXPECT_EQ(model.GetJointBaseApp(), 3);
  EXPECT_THAT(Children(model, 3, nullptr), ElementsAre("a", "b"));
}

TEST(DefinitionReader, OnlyTheBasicPartCountsAsJointBaseCandidateWhenAlone) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, "app 1 JointBase\napp 2\n"));
  EXPECT_EQ(model.GetJointBaseApp(), 0);
}

TEST(DefinitionReader, ApplicationNumbersAscendWhateverTheirFileOrder) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, "app 5\napp 1\napp 2\n"));
  EXPECT_THAT(model.GetAppNumbers(), ElementsAre(1, 2, 5));
}

TEST(DefinitionReader, IndentsThatJumpHangUnderTheLatestShallowerGroup) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, R"(
app 1
group first indent=2
group second indent=0
group deep indent=3
  group sibling indent=3
group child indent=1
group grandchild indent=9
app 2
group top indent=5
group below indent=6
)"));
  EXPECT_THAT(Children(model, 1, nullptr), ElementsAre("first", "second"));
  EXPECT_THAT(Children(model, 1, "second"), ElementsAre("deep", "sibling", "child"));
  EXPECT_THAT(Children(model, 1, "child"), ElementsAre("grandchild"));
  EXPECT_THAT(Children(model, 2, nullptr), ElementsAre("top"));
  EXPECT_THAT(Children(model, 2, "top"), ElementsAre("below"));
}

TEST(DefinitionReader, OddPayloadLengthsNeverOverrunAndKeepTheRecordsInStep) {
  const std::string longName(300, 'n');
  // 254 single bytes and then "ア": its trail byte would be the 256th byte, so it is cut whole.
  const std::string cutCharacter = std::string(254, 'p') + "アxyz";
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, "record 1 hex=0700\n"  // short: number 7, flags zero
                          "group \"" + longName + "\"\n"
                          "reg \"" + cutCharacter + "\"\n"
                          "record 1 hex=08001F00FFFF\n"  // long: number 8, flags 0x1F
                          "group g\nrecord 5 hex=414243\n"));  // text without its zero
  const AplData& seven = *model.FindApp(7);
  EXPECT_FALSE(seven.FrameGroup || seven.FrameToolBarPos);
  const GroupData* group = model.FindGroup(7, longName.substr(0, 255));
  ASSERT_NE(group, nullptr);
  EXPECT_THAT(group->registryItems, ElementsAre(std::string(254, 'p')));
  EXPECT_TRUE(model.FindApp(8)->FrameToolBarPos);
  EXPECT_FALSE(model.FindApp(8)->FrameDataHide);
  EXPECT_THAT(Registry(model, 8), ElementsAre("ABC"));
}

TEST(DefinitionReader, FolderTypeComesFromFlagBitsTwoToNine) {
  TavoraDataManage model;
  ASSERT_TRUE(Read(model, "app 1\ngroup g\nrecord 4 flags=0xFC17 \"a.dat\"\nrecord 4 flags=0x3FC \"b.dat\"\n"));
  EXPECT_THAT(model.FindGroup(1, "g")->fileItems,
              ElementsAre(FileDataItem{"a.dat", FolderType::UserDocument}, FileDataItem{"b.dat", FolderType{255}}));
}

TEST(DefinitionWriter, WritesTheRecordLayout) {
  const std::vector<std::uint8_t> bytes =
      BuildDefinitionFile("app 2 flags=0x81\ngroup G default force\n  group H\n    file 3 a\n    reg r\nfiller\n");
  const std::vector<std::uint8_t> records(bytes.begin() + 64, bytes.end());
  const std::vector<std::uint8_t> expected = {
      1, 0,    0, 0,    4, 0, 0, 0,    2, 0, 0x81, 0,  // application 2, flags 0x81
      2, 0,    0, 0,    2, 0, 3, 0,    'G', 0,         // group, indent 0, default and force
      2, 0,    1, 0,    2, 0, 0, 0,    'H', 0,         // group, indent 1
      4, 0,    0, 0,    2, 0, 12, 0,   'a', 0,         // file item, folder type 3 in bits 2-9
      5, 0,    0, 0,    2, 0, 0, 0,    'r', 0,         // registry item
      0, 0x80, 0, 0,    0, 0, 0, 0,                    // filler
      0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,              // end
  };
  EXPECT_EQ(records, expected);
}

TEST(DefinitionWriter, RejectsDescriptionsItCannotUnderstand) {
  for (const char* bad : {"app", "app 70000", "app 1 Unknown", "group g bogus", "file Somewhere a.dat",
                          "reg \"unclosed", "frobnicate", "record 2 hex=ABC"}) {
    EXPECT_THROW(BuildDefinitionFile(std::string("app 1\n") + bad), std::invalid_argument) << bad;
  }
  try {
    BuildDefinitionFile("app 1\n\n# comment\nbad");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("line 4"));
  }
}

// The description of a file read is the file: its text, built again, reads into the same model
// (and describes the same). Names that no word can hold come as records of their bytes.
TEST(DefinitionDescription, DescribesWhatWasReadInTheFormTheWriterReads) {
  const std::string source =
      "app 1 -FrameToolBarPos\n"
      "group \"Basic settings\" default\n"
      "  group \x83\x5C\x83\x74\x83\x67 default force\n"  // ソフト: its first trail byte is a backslash's
      "    file UserAppData \"Settings\\*.ini\"\n"
      "    file 7 odd.cfg\n"
      "    reg \\System\\Colors\n"
      "  group \"#hash\"\n"
      "    reg \"\"\n"
      "app 2 JointBase FrameDataHide -FrameGroup\n"
      "group Drawing force\n"
      "  record 2 indent=1 hex=612262002200\n"  // a"b, then bytes after the zero"
      "    record 5 hex=09746162006D6F726500\n";  // a tab, and bytes after the zero
  TavoraDataManage first;
  ASSERT_TRUE(Read(first, source));
  const std::string described = DescribeDefinition(first);
  EXPECT_EQ(described,
            "app 1 -FrameToolBarPos\n"
            "group \"Basic settings\" default\n"
            "  group \x83\x5C\x83\x74\x83\x67 default force\n"
            "    file UserAppData Settings\\*.ini\n"
            "    file 7 odd.cfg\n"
            "    reg \\System\\Colors\n"
            "  group \"#hash\"\n"
            "    reg \"\"\n"
            "app 2 -FrameGroup FrameDataHide JointBase\n"
            "group Drawing force\n"
            "  record 2 indent=1 flags=0 hex=61226200\n"
            "    record 5 hex=0974616200\n");
  TavoraDataManage second;
  ASSERT_TRUE(Read(second, described));
  EXPECT_EQ(DescribeDefinition(second), described);
  EXPECT_EQ(BuildDefinitionFile(described), BuildDefinitionFile(DescribeDefinition(second)));
}

}  // namespace
