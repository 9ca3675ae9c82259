// Names of the undo snapshots, which of them the folder keeps, and the record beside each.
#include <gtest/gtest.h>

#include "operations/undo_names.h"
#include "operations/undo_record.h"

namespace {

std::vector<std::string> Pairs(std::initializer_list<const char*> names) {
  std::vector<std::string> files;
  for (const char* name : names) {
    files.push_back(std::string(name) + ".mnt");
    files.push_back(std::string(name) + ".txt");
  }
  return files;
}

TEST(UndoNames, NewNamesSortAfterEveryExistingSnapshot) {
  const SnapshotTime now{2026, 3, 4, 5, 6, 7};
  const struct {
    std::vector<std::string> files;
    std::string expected;
  } cases[] = {
      {{}, "20260304-050607-00"},
      {{"other.mnt", "20260304-050607.mnt", "readme.txt"}, "20260304-050607-00"},  // not snapshot names
      {Pairs({"20260304-050606-03"}), "20260304-050607-00"},
      {Pairs({"20260304-050607-00"}), "20260304-050607-01"},  // the same second
      {{"20260304-050607-04.mnt"}, "20260304-050607-05"},     // a leftover half counts too
      {Pairs({"20260304-050607-00", "20260304-050607-01"}), "20260304-050607-02"},
      {Pairs({"20270101-000000-00"}), "20270101-000000-01"},  // a clock set back
  };
  for (const auto& c : cases) {
    const auto name = NextUndoSnapshotName(now, c.files);
    ASSERT_TRUE(name) << c.expected;
    EXPECT_EQ(*name, c.expected);
    EXPECT_TRUE(IsUndoSnapshotName(*name));
  }
  EXPECT_FALSE(NextUndoSnapshotName(now, Pairs({"20260304-050607-99"})));
}

TEST(UndoNames, LatestIsTheNewestCompletePair) {
  EXPECT_FALSE(LatestUndoSnapshot({}));
  EXPECT_FALSE(LatestUndoSnapshot({"20260304-050607-00.mnt"}));
  std::vector<std::string> files = Pairs({"20260101-000000-00", "20260304-050607-00"});
  files.push_back("20260304-050607-01.mnt");  // its record was never written
  files.push_back("20990101-000000-00.TXT");  // a record without its environment file
  EXPECT_EQ(LatestUndoSnapshot(files), "20260304-050607-00");
  // Extensions compare without regard to case, as the file system does.
  EXPECT_EQ(LatestUndoSnapshot({"20260304-050607-00.MNT", "20260304-050607-00.Txt"}), "20260304-050607-00");
}

TEST(UndoNames, RotationKeepsTheNewestFiveCompleteSnapshots) {
  std::vector<std::string> files = Pairs({"20260101-000000-00", "20260101-000000-01", "20260102-000000-00",
                                          "20260103-000000-00", "20260104-000000-00", "20260105-000000-00"});
  files.push_back("20251231-000000-00.txt");  // an old half
  files.push_back("20260106-000000-00.mnt");  // a newer half, left by a killed run
  files.push_back("notes.txt");
  const std::vector<std::string> expected = {"20251231-000000-00", "20260101-000000-00", "20260106-000000-00"};
  EXPECT_EQ(UndoSnapshotsToRemove(files, kUndoSnapshotsKept), expected);
  EXPECT_TRUE(UndoSnapshotsToRemove(Pairs({"20260101-000000-00"}), kUndoSnapshotsKept).empty());
}

TEST(UndoRecord, RoundTripsEveryKindOfLine) {
  UndoRecord record;
  record.operation = "restore";
  record.version = "6.00e";
  record.keptRegistry = {"\\System\\\\odd", "\\General\\tab\there\r\n100%"};
  record.frame = UndoHeldFile{"C:\\Users\\ソ\\USER.FRM", 1300000000};
  record.password = UndoHeldFile{"C:\\ProgramData\\USER.PWD", -5};
  record.files = {{"C:\\docs\\Data\\a.dat", 5, "Data\\a.dat"}};
  record.absent = {{"C:\\docs\\Data\\表ソ.dat", 5, "Data\\表ソ.dat"}, {"C:\\x\\USER.FRM", 3, "USER.FRM"}};
  const std::string text = record.Encode();
  EXPECT_EQ(text.find("\there\r"), std::string::npos) << "a name must not break its line";

  UndoRecord read;
  std::string error;
  ASSERT_TRUE(DecodeUndoRecord(text, read, error)) << error;
  EXPECT_EQ(read.operation, "restore");
  EXPECT_EQ(read.version, "6.00e");
  EXPECT_EQ(read.keptRegistry, record.keptRegistry);
  ASSERT_TRUE(read.frame && read.password);
  EXPECT_EQ(read.frame->path, record.frame->path);
  EXPECT_EQ(read.frame->modified, 1300000000);
  EXPECT_EQ(read.password->modified, -5);
  ASSERT_EQ(read.files.size(), 1u);
  EXPECT_EQ(read.files[0].path, "C:\\docs\\Data\\a.dat");
  EXPECT_EQ(read.files[0].folderType, 5);
  EXPECT_EQ(read.files[0].relative, "Data\\a.dat");
  ASSERT_EQ(read.absent.size(), 2u);
  EXPECT_EQ(read.absent[0].path, "C:\\docs\\Data\\表ソ.dat");
  EXPECT_EQ(read.absent[1].folderType, 3);
}

TEST(UndoRecord, RefusesWhatIsNotASoundRecord) {
  const std::string head = "Tavora undo record\t1\r\noperation\tinit\r\nversion\t6.00\r\n";
  const char* bad[] = {
      "",
      "Tavora undo record\t2\r\noperation\tinit\r\nversion\t6.00\r\n",  // another format
      "Tavora undo record\t1\r\nversion\t6.00\r\n",                     // no operation
      "Tavora undo record\t1\r\noperation\tinit\r\n",                   // no version
  };
  UndoRecord record;
  std::string error;
  for (const char* text : bad) EXPECT_FALSE(DecodeUndoRecord(text, record, error)) << text;
  const char* badLines[] = {
      "frame\tC:\\a.FRM\tsoon\r\n",                          // a time that is no number
      "password\tC:\\a.PWD\t1\tmore\r\n",                   // a field too many
      "file\tC:\\a.dat\t256\ta.dat\r\n",                      // a folder type out of range
      "file\tC:\\a.dat\r\n",                                  // fields missing
      "absent\t\t5\ta.dat\r\n",                               // an empty path
      "kept\t100%4\r\n",                                      // a broken escape
      "delete\tC:\\Windows\r\n",                              // an unknown line
      "operation\tundo\r\n",                                  // a second operation
  };
  for (const char* line : badLines) {
    EXPECT_FALSE(DecodeUndoRecord(head + line, record, error)) << line;
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_TRUE(record.files.empty() && record.operation.empty());
  }
  EXPECT_FALSE(DecodeUndoRecord(head + "frame\tC:\\a.FRM\t1\r\nframe\tC:\\b.FRM\t2\r\n", record, error));
  EXPECT_NE(error.find("line 5"), std::string::npos) << error;  // a second frame file
  EXPECT_FALSE(DecodeUndoRecord(head + std::string(kUndoRecordMaxBytes, 'x'), record, error));
  // Lines ending in LF alone are read too.
  EXPECT_TRUE(DecodeUndoRecord("Tavora undo record\t1\noperation\tinit\nversion\t6.00\n", record, error)) << error;
}

}  // namespace
