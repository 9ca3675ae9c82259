// Names of the undo snapshots, which of them an undo sets back and the folder keeps, the record
// beside each, and what a record may name.
#include <gtest/gtest.h>

#include "operations/undo/undo_names.h"
#include "operations/undo/undo_record.h"
#include "operations/undo/undo_record_check.h"

namespace {

// A snapshot of this program: both files, its record naming `operation`.
void Own(std::vector<UndoFolderEntry>& entries, const std::string& name, const std::string& operation = "restore") {
  entries.push_back({name + ".mnt", true, true, ""});
  entries.push_back({name + ".txt", true, true, operation});
}

std::vector<UndoFolderEntry> Snapshots(std::initializer_list<const char*> names) {
  std::vector<UndoFolderEntry> entries;
  for (const char* name : names) Own(entries, name);
  return entries;
}

// A name in the folder that is no file of this program: a foreign or empty file, or a folder.
UndoFolderEntry Stranger(const std::string& name, bool file = true) { return {name, file, false, ""}; }
// A file of this program without its pair (an environment file, or a record naming `operation`).
UndoFolderEntry Half(const std::string& name, const std::string& operation = "") {
  return {name, true, true, operation};
}

TEST(UndoNames, NewNamesSortAfterEverySnapshotAndTakeNoNameInUse) {
  const SnapshotTime now{2026, 3, 4, 5, 6, 7};
  const struct {
    const char* what;
    std::vector<UndoFolderEntry> entries;
    std::string expected;
  } cases[] = {
      {"an empty folder", {}, "20260304-050607-00"},
      {"names of no snapshot",
       {Stranger("other.mnt"), Stranger("20260304-050607.mnt"), Stranger("readme.txt")},
       "20260304-050607-00"},
      {"an older snapshot", Snapshots({"20260304-050606-03"}), "20260304-050607-00"},
      {"one of the same second", Snapshots({"20260304-050607-00"}), "20260304-050607-01"},
      {"two of the same second", Snapshots({"20260304-050607-00", "20260304-050607-01"}), "20260304-050607-02"},
      {"a clock set back", Snapshots({"20270101-000000-00"}), "20270101-000000-01"},
      {"a snapshot dated in the future, at the end of its second",
       Snapshots({"20991231-235959-99"}),
       "20991231-235960-00"},
      {"a folder with the next snapshot's name", {Stranger("20260304-050607-00.mnt", false)}, "20260304-050607-01"},
      {"an empty file dated in the future", {Stranger("20991231-235959-99.txt")}, "20260304-050607-00"},
      {"a half left by a killed run", {Half("20260304-050607-00.mnt")}, "20260304-050607-01"},
      {"a record staged aside", {Stranger("20260304-050607-00.txt.saving")}, "20260304-050607-01"},
  };
  for (const auto& c : cases) {
    const auto name = NextUndoSnapshotName(now, c.entries);
    ASSERT_TRUE(name) << c.what;
    EXPECT_EQ(*name, c.expected) << c.what;
    EXPECT_TRUE(IsUndoSnapshotName(*name)) << c.what;
  }
  EXPECT_FALSE(NextUndoSnapshotName(now, Snapshots({"99999999-999999-99"}))) << "no name sorts after it";
}

TEST(UndoNames, RepeatedUndosWalkBackNewestFirst) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> snapshots;  // name, operation
    std::optional<std::string> expected;
  } cases[] = {
      {"none", {}, std::nullopt},
      {"one set", {{"20260101-000000-00", "restore"}}, "20260101-000000-00"},
      {"the newest first", {{"20260101-000000-00", "init"}, {"20260102-000000-00", "restore"}}, "20260102-000000-00"},
      {"after one undo, the one before",
       {{"20260101-000000-00", "init"}, {"20260102-000000-00", "restore"}, {"20260103-000000-00", "undo"}},
       "20260101-000000-00"},
      {"every snapshot set back",
       {{"20260101-000000-00", "init"}, {"20260102-000000-00", "restore"}, {"20260103-000000-00", "undo"},
        {"20260104-000000-00", "undo"}},
       std::nullopt},
      {"a set after an undo comes first, then what the undo left",
       {{"20260101-000000-00", "init"}, {"20260102-000000-00", "restore"}, {"20260103-000000-00", "undo"},
        {"20260104-000000-00", "restore"}, {"20260105-000000-00", "undo"}},
       "20260101-000000-00"},
      {"undos of snapshots rotated out", {{"20260103-000000-00", "undo"}, {"20260104-000000-00", "restore"}},
       "20260104-000000-00"},
  };
  for (const auto& c : cases) {
    std::vector<UndoFolderEntry> entries;
    for (const auto& [name, operation] : c.snapshots) Own(entries, name, operation);
    EXPECT_EQ(UndoSnapshotToSetBack(entries), c.expected) << c.what;
  }

  // An undo that did not complete (its record never came into place) and strangers count for nothing.
  std::vector<UndoFolderEntry> entries = Snapshots({"20260101-000000-00"});
  entries.push_back(Half("20260102-000000-00.mnt"));
  entries.push_back(Half("20260103-000000-00.mnt"));
  entries.push_back(Stranger("20260103-000000-00.txt"));
  entries.push_back(Stranger("20991231-235959-99.txt"));
  entries.push_back(Stranger("20991231-235959-99.mnt"));
  entries.push_back(Half("20991231-235959-98.txt", "undo"));  // its environment file a folder
  entries.push_back(Stranger("20991231-235959-98.mnt", false));
  EXPECT_EQ(UndoSnapshotToSetBack(entries), "20260101-000000-00");
  // A record of this program makes the file beside it its snapshot's, whatever that holds: the
  // undo checks it, and refuses a damaged one rather than pass over it to an older snapshot.
  entries.push_back(Stranger("20260104-000000-00.mnt"));
  entries.push_back(Half("20260104-000000-00.txt", "restore"));
  EXPECT_EQ(UndoSnapshotToSetBack(entries), "20260104-000000-00");
  // Extensions compare without regard to case, as the file system does.
  EXPECT_EQ(UndoSnapshotToSetBack({Half("20260304-050607-00.MNT"), Half("20260304-050607-00.Txt", "init")}),
            "20260304-050607-00");
}

TEST(UndoNames, RotationKeepsTheNewestFiveSetsWithTheUndosAfterThemAndOnlyRemovesItsOwnFiles) {
  std::vector<UndoFolderEntry> entries;
  Own(entries, "20251230-000000-00");
  Own(entries, "20251231-000000-00", "undo");  // an undo older than the fifth newest set
  for (const char* name : {"20260101-000000-00", "20260101-000000-01", "20260102-000000-00", "20260103-000000-00",
                           "20260104-000000-00"})
    Own(entries, name);
  Own(entries, "20260104-000000-01", "undo");
  Own(entries, "20260105-000000-00");
  entries.push_back(Half("20251229-000000-00.txt", "restore"));  // an old half
  entries.push_back(Half("20260106-000000-00.mnt"));              // a newer half, left by a killed run
  entries.push_back(Half("20260107-000000-00.mnt"));              // the snapshot being written
  entries.push_back(Stranger("20260107-000000-00.txt"));          // someone else's file beside it
  entries.push_back(Stranger("20260108-000000-00.mnt"));          // a foreign file of a snapshot's name
  entries.push_back(Stranger("20200101-000000-00.txt"));
  entries.push_back(Stranger("notes.txt"));
  const std::vector<std::string> expected = {"20251229-000000-00.txt", "20251230-000000-00.mnt", "20251230-000000-00.txt",
                                             "20251231-000000-00.mnt", "20251231-000000-00.txt", "20260101-000000-00.mnt",
                                             "20260101-000000-00.txt", "20260106-000000-00.mnt"};
  EXPECT_EQ(UndoFilesToRemove(entries, kUndoSnapshotsKept, "20260107-000000-00"), expected);
  // A half whose record waits beside its place belongs to a run under way: kept, whatever its age.
  entries.push_back(Half("20251228-000000-00.mnt"));
  entries.push_back(Stranger("20251228-000000-00.txt.saving"));
  EXPECT_EQ(UndoFilesToRemove(entries, kUndoSnapshotsKept, "20260107-000000-00"), expected);
  // Without one being written, its own half goes too, and only that half.
  const std::vector<std::string> all = UndoFilesToRemove(entries, kUndoSnapshotsKept);
  EXPECT_EQ(all.back(), "20260107-000000-00.mnt");
  EXPECT_TRUE(UndoFilesToRemove(Snapshots({"20260101-000000-00"}), kUndoSnapshotsKept).empty());

  // The folders of files a snapshot keeps by a second name go with it, and nothing else.
  const std::vector<std::string> kept = {
      "20251230-000000-00",  // a snapshot rotated out
      "20260101-000000-01",  // one kept
      "20260107-000000-00",  // the one being written
      "20251228-000000-00",  // one a run under way needs
      "20260106-000000-00",  // a half left by a killed run
      "20260109-000000-00",  // no snapshot at all: a killed run's
      "notes", "20251230-000000-00.x", "20251230-000000-0"};
  EXPECT_EQ(UndoKeptFoldersToRemove(entries, kept, kUndoSnapshotsKept, "20260107-000000-00"),
            (std::vector<std::string>{"20251230-000000-00", "20260106-000000-00", "20260109-000000-00"}));
  // A folder of its own per snapshot, and in it one per kUndoKeptFilesPerFolder files.
  EXPECT_EQ(UndoKeptFilePath("20260101-000000-00", 1), "20260101-000000-00\\0\\1");
  EXPECT_EQ(UndoKeptFilePath("20260101-000000-00", kUndoKeptFilesPerFolder), "20260101-000000-00\\0\\64");
  EXPECT_EQ(UndoKeptFilePath("20260101-000000-00", kUndoKeptFilesPerFolder + 1), "20260101-000000-00\\1\\65");
}

TEST(UndoRecord, RoundTripsEveryKindOfLine) {
  UndoRecord record;
  record.operation = "restore";
  record.version = "6.00e";
  record.source = "C:\\Users\\ソ\\100% env.mnt";
  record.computer = "WS-0123";
  record.keptRegistry = {"\\System\\\\odd", "\\General\\tab\there\r\n100%"};
  record.frame = UndoHeldFile{"C:\\Users\\ソ\\USER.FRM", 1300000000};
  record.password = UndoHeldFile{"C:\\ProgramData\\USER.PWD", -5};
  record.files = {{"C:\\docs\\Data\\a.dat", 5, "Data\\a.dat"}};
  record.linked = {{"C:\\docs\\Data\\b.dat", 5, "Data\\b.dat"}, {"C:\\w\\c.dat", 0, "c.dat"}};
  record.absent = {{"C:\\docs\\Data\\表ソ.dat", 5, "Data\\表ソ.dat"}, {"C:\\x\\USER.FRM", 3, "USER.FRM"}};
  const std::string text = record.Encode();
  EXPECT_EQ(text.find("\there\r"), std::string::npos) << "a name must not break its line";

  UndoRecord read;
  std::string error;
  ASSERT_TRUE(DecodeUndoRecord(text, read, error)) << error;
  EXPECT_EQ(read.operation, "restore");
  EXPECT_EQ(read.version, "6.00e");
  EXPECT_EQ(read.source, record.source);
  EXPECT_EQ(read.computer, "WS-0123");
  EXPECT_EQ(read.keptRegistry, record.keptRegistry);
  ASSERT_TRUE(read.frame && read.password);
  EXPECT_EQ(read.frame->path, record.frame->path);
  EXPECT_EQ(read.frame->modified, 1300000000);
  EXPECT_EQ(read.password->modified, -5);
  ASSERT_EQ(read.files.size(), 1u);
  EXPECT_EQ(read.files[0].path, "C:\\docs\\Data\\a.dat");
  EXPECT_EQ(read.files[0].folderType, 5);
  EXPECT_EQ(read.files[0].relative, "Data\\a.dat");
  ASSERT_EQ(read.linked.size(), 2u);
  EXPECT_EQ(read.linked[1].path, "C:\\w\\c.dat");
  EXPECT_EQ(read.linked[1].folderType, 0);
  ASSERT_EQ(read.absent.size(), 2u);
  EXPECT_EQ(read.absent[0].path, "C:\\docs\\Data\\表ソ.dat");
  EXPECT_EQ(read.absent[1].folderType, 3);

  // The first bytes of the file tell a record of this program, and its operation.
  std::string operation;
  EXPECT_TRUE(IsUndoRecordStart(text.substr(0, kUndoRecordStartBytes), operation));
  EXPECT_EQ(operation, "restore");
  for (const std::string& other : {std::string(), std::string("Tavora undo record\t12\r\n"), std::string("notes\r\n")})
    EXPECT_FALSE(IsUndoRecordStart(other, operation)) << other;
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
      "source\t\r\n",                                        // a source without its path
      "computer\t\r\n",                                       // an empty computer name
  };
  for (const char* line : badLines) {
    EXPECT_FALSE(DecodeUndoRecord(head + line, record, error)) << line;
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_TRUE(record.files.empty() && record.operation.empty());
  }
  EXPECT_FALSE(DecodeUndoRecord(head + "frame\tC:\\a.FRM\t1\r\nframe\tC:\\b.FRM\t2\r\n", record, error));
  EXPECT_NE(error.find("line 5"), std::string::npos) << error;  // a second frame file
  EXPECT_FALSE(DecodeUndoRecord(head + "source\tC:\\a.mnt\r\nsource\tC:\\b.mnt\r\n", record, error));
  EXPECT_FALSE(DecodeUndoRecord(head + std::string(kUndoRecordMaxBytes, 'x'), record, error));
  // Lines ending in LF alone are read too, and a record written before the source line existed.
  EXPECT_TRUE(DecodeUndoRecord("Tavora undo record\t1\noperation\tinit\nversion\t6.00\n", record, error)) << error;
  EXPECT_TRUE(record.source.empty());
}

TEST(UndoRecordCheck, ARecordNamesOnlyWhatTheRunCouldHaveWritten) {
  UndoRecordFolders folders;
  folders.ofType[0] = {"C:\\Work\\", "D:\\Old work\\"};
  folders.ofType[3] = {"C:\\App\\PLANOX\\110\\"};
  folders.ofType[5] = {"C:\\Docs\\PLANOX\\"};
  folders.ofType[4] = {"Relative\\"};  // a folder that is no full path holds nothing
  folders.frame = {"C:\\App\\PLANOX\\110\\", "C:\\App\\PLANOX\\"};
  folders.password = {"C:\\Common\\PLANOX\\"};
  const struct {
    const char* what;
    UndoTarget target;
    bool accepted;
  } files[] = {
      {"an entry of its folder", {"C:\\Docs\\PLANOX\\Data\\a.dat", 5, "Data\\a.dat"}, true},
      {"in another case", {"c:\\docs\\planox\\DATA\\A.dat", 5, "Data\\a.dat"}, true},
      {"either work folder", {"D:\\Old work\\a.dat", 0, "a.dat"}, true},
      {"a set's new frame file", {"C:\\App\\PLANOX\\NEW.FRM", 3, "NEW.FRM"}, true},
      {"a climbing relative path", {"C:\\Windows\\win.ini", 5, "..\\..\\Windows\\win.ini"}, false},
      {"a path that is not its folder and relative path", {"C:\\Users\\u\\Desktop\\doc.txt", 5, "doc.txt"}, false},
      {"another entry's relative path", {"C:\\Docs\\PLANOX\\Data\\a.dat", 5, "Data\\b.dat"}, false},
      {"the folder of another type", {"C:\\Work\\a.dat", 5, "a.dat"}, false},
      {"a relative folder", {"Relative\\a.dat", 4, "a.dat"}, false},
      {"an unknown folder type", {"C:\\Work\\a.dat", 7, "a.dat"}, false},
      {"a device name", {"C:\\Docs\\PLANOX\\NUL", 5, "NUL"}, false},
      {"a frame file in a subfolder", {"C:\\App\\PLANOX\\sub\\NEW.FRM", 3, "sub\\NEW.FRM"}, false},
      {"a plain name as another folder type", {"C:\\App\\PLANOX\\NEW.FRM", 5, "NEW.FRM"}, false},
  };
  for (const auto& c : files) {
    for (const char* kind : {"file", "linked", "absent"}) {
      UndoRecord record;
      (kind[0] == 'f' ? record.files : kind[0] == 'l' ? record.linked : record.absent).push_back(c.target);
      const std::optional<std::string> outside = FindPathOutsideTheProduct(record, folders);
      EXPECT_EQ(!outside, c.accepted) << c.what << " (" << kind << ")";
      if (outside) {
        EXPECT_EQ(*outside, c.target.path) << c.what;
      }
    }
  }
  const struct {
    const char* what;
    std::string frame, password;
    bool accepted;
  } held[] = {
      {"both in their folders", "C:\\App\\PLANOX\\USER.FRM", "C:\\Common\\PLANOX\\USER.PWD", true},
      {"a frame file elsewhere", "C:\\Users\\u\\Desktop\\notes.txt", "C:\\Common\\PLANOX\\USER.PWD", false},
      {"a frame file climbing out", "C:\\App\\PLANOX\\..\\..\\x.FRM", "C:\\Common\\PLANOX\\USER.PWD", false},
      {"a password file in the frame folder", "C:\\App\\PLANOX\\USER.FRM", "C:\\App\\PLANOX\\USER.PWD", false},
  };
  for (const auto& c : held) {
    UndoRecord record;
    record.frame = UndoHeldFile{c.frame, 0};
    record.password = UndoHeldFile{c.password, 0};
    EXPECT_EQ(!FindPathOutsideTheProduct(record, folders), c.accepted) << c.what;
  }
}

// A snapshot holds the files of the computer it was taken on: set back only there.
TEST(UndoRecordCheck, ASnapshotIsSetBackOnlyOnTheComputerItWasTakenOn) {
  const struct {
    const char* recorded;
    const char* here;
    bool accepted;
  } cases[] = {
      {"WS-0123", "WS-0123", true},
      {"ws-0123", "WS-0123", true},
      {"WS-0999", "WS-0123", false},
      {"", "WS-0123", false},  // an older record: taken on an unknown computer
      {"WS-0123", "", false},  // this computer's name cannot be read
  };
  for (const auto& c : cases) {
    UndoRecord record;
    record.computer = c.recorded;
    EXPECT_EQ(!RefusalForComputer(record, c.here), c.accepted) << c.recorded << " on " << c.here;
  }
}

}  // namespace
