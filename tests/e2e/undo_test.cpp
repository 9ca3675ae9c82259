// Undo: a set or an initialise is taken back from the safety snapshot taken before it, repeated
// undos walk back through the snapshots, an interrupted undo leaves the way back, the snapshot
// folder keeps the newest five and tolerates strangers, and a snapshot that cannot be written,
// read or trusted changes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/binary_file.h"
#include "core/text.h"
#include "definition/definition_writer.h"
#include "driver/driver.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/installation.h"
#include "mnt_reader.h"
#include "operations/manager/exit_code.h"
#include "operations/undo/undo_record.h"
#include "resource_ids.h"
#include "win/file_time.h"
#include "win/interruption_point.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";
const std::string kVersionKey = Installation::VersionKey("6.00");
constexpr auto ReadAll = Installation::ReadFile;
constexpr auto Exists = Installation::FileExists;

std::string FixtureProgram(const std::string& name) {
  std::string path = std::string("Z:") + FIXTURE_PROGRAM_DIR + "/" + name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::int64_t ModifiedTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win::Wide(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  return win::FileTimeToSeconds(data.ftLastWriteTime);
}

void SetModifiedTime(const std::string& path, std::int64_t seconds) {
  BinaryFile file;
  ASSERT_TRUE(file.Open(path, BinaryFile::Mode::ReadWrite)) << path;
  ASSERT_TRUE(file.SetModifiedTime(seconds));
}

std::string Value(const std::string& key, const std::string& name) {
  std::string value;
  return Installation::GetString(key, name, value) ? value : "(none)";
}

class UndoTest : public ::testing::Test {
 protected:
  UndoTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group General default\n"
        "  reg \\General\n"
        "group Files default\n"
        "  file UserDocument \"Data\\*.dat\"\n");
    // The basic part's program with its frame defaults, and the equipment library name list.
    installation_.InstallBasicPart(ReadAll(FixtureProgram("Planox.exe")));
    file_ = installation_.TestFolder() + "env.mnt";
    data_ = installation_.UserDocumentFolder() + "Data\\";
    undoFolder_ = installation_.UserLocalAppDataFolder() + "Undo\\";
  }

  // Runs Tavora.exe and gives its exit code.
  DWORD Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    const std::optional<DWORD> code = tavora.WaitForExit();
    EXPECT_TRUE(code) << "did not end by itself: " << arguments;
    return code.value_or(~DWORD{0});
  }
  DWORD Set(const std::string& kinds = "fri") { return Run("/func restore /file \"" + file_ + "\" /restore " + kinds); }
  DWORD Undo() { return Run("/func undo"); }
  // An environment variable the programs started meanwhile see (none for a null value).
  struct ScopedVariable {
    ScopedVariable(const char* name, const char* value) : name_(win::Wide(name)) {
      SetEnvironmentVariableW(name_.c_str(), value ? win::Wide(value).c_str() : nullptr);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), nullptr); }
    std::wstring name_;
  };
  // Runs Tavora.exe so that it ends at `point` as a kill would end it there; gives its exit code.
  DWORD RunInterruptedAt(const std::string& point, const std::string& arguments) {
    ScopedVariable variable("TAVORA_INTERRUPT_AT", point.c_str());
    return Run(arguments);
  }
  // Answers Yes to the initialise's question; the program runs in `workFolder` (empty: its own).
  DWORD Initialise(const std::string& workFolder = "") {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func init", workFolder);
    auto box = e2e::WaitForMessageBox(tavora, kCaption);
    EXPECT_TRUE(box);
    if (!box) return ~DWORD{0};
    box->Press(IDYES);
    return tavora.WaitForExit().value_or(~DWORD{0});
  }

  std::string Log() const { return ReadAll(installation_.UserDocumentFolder() + "Tavora_log.csv"); }

  // The names in `folder`, sorted (none when it is not there).
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(folder)), error))
      names.push_back(win::Narrow(entry.path().filename().wstring()));
    std::sort(names.begin(), names.end());
    return names;
  }
  // The snapshot folder's file names, sorted.
  std::vector<std::string> SnapshotFiles() const { return Names(undoFolder_); }

  // A user's environment saved into file_, then changed: what the set will change back.
  void SaveThenChange() {
    installation_.SetString(kVersionKey + "\\System", "Name", "saved");
    installation_.SetString(kVersionKey + "\\System", "Added by the set", "from the file");
    installation_.SetString(kVersionKey + "\\System", "Randam ID", "from the file");
    installation_.SetFrameName("6.00", "USER.FRM");
    Installation::WriteFile(installation_.UserAppDataFolder(), "USER.FRM", Bytes(MakeCustomisedFrameFileImage()));
    Installation::WriteFile(data_, "a.dat", "saved a");
    Installation::WriteFile(data_, "b.dat", "saved b");
    Run("/func save /file \"" + file_ + "\"");
    ASSERT_TRUE(Exists(file_));

    installation_.SetString(kVersionKey + "\\System", "Name", "before the set");
    e2e::Process reg = e2e::Process::Start("C:\\windows\\system32\\reg.exe",
                                           "delete \"HKCU\\" + kVersionKey + "\\System\" /v \"Added by the set\" /f");
    ASSERT_TRUE(reg.WaitForExit());
    e2e::Process id = e2e::Process::Start("C:\\windows\\system32\\reg.exe",
                                          "delete \"HKCU\\" + kVersionKey + "\\System\" /v \"Randam ID\" /f");
    ASSERT_TRUE(id.WaitForExit());
    ASSERT_TRUE(WriteSampleFrameFile(installation_.UserAppDataFolder() + "USER.FRM"));
    frameBefore_ = ReadAll(installation_.UserAppDataFolder() + "USER.FRM");
    Installation::WriteFile(data_, "a.dat", "before the set");
    SetModifiedTime(data_ + "a.dat", 1400000000);
    std::filesystem::remove(std::filesystem::path(win::Wide(data_ + "b.dat")));
  }

  void ExpectAsBeforeTheSet(const std::string& setFrameName) {
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "before the set");
    EXPECT_EQ(Value(kVersionKey + "\\System", "Added by the set"), "(none)");
    EXPECT_EQ(ReadAll(data_ + "a.dat"), "before the set");
    EXPECT_EQ(ModifiedTime(data_ + "a.dat"), 1400000000);
    EXPECT_FALSE(Exists(data_ + "b.dat"));
    EXPECT_EQ(Value(kVersionKey + "\\General", "Frame Name"), "USER.FRM");
    EXPECT_TRUE(ReadAll(installation_.UserAppDataFolder() + "USER.FRM") == frameBefore_);
    if (setFrameName != "USER.FRM") {
      EXPECT_FALSE(Exists(installation_.UserAppDataFolder() + setFrameName));
    }
  }

  static std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

  // A snapshot pair as this program writes one, setting back the environment saved in file_ (or,
  // before any save, an empty one of this version).
  void WriteOwnSnapshot(const std::string& name) {
    if (!Exists(file_)) WriteEnvironmentFixture(file_, EnvironmentFixture{});
    Installation::WriteFile(undoFolder_, name + ".mnt", ReadAll(file_));
    Installation::WriteFile(undoFolder_, name + ".txt",
                            "Tavora undo record\t1\r\noperation\trestore\r\nversion\t6.00\r\ncomputer\t" +
                                ComputerName() + "\r\n");
  }

  static std::string ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &length) ? win::Narrow(std::wstring(name, length)) : std::string();
  }

  Installation installation_;
  std::string file_, data_, undoFolder_, frameBefore_;
};

TEST_F(UndoTest, RepeatedUndosWalkBackNewestFirst) {
  SaveThenChange();
  Set();
  // The set's result.
  EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "saved");
  EXPECT_EQ(Value(kVersionKey + "\\System", "Added by the set"), "from the file");
  EXPECT_EQ(ReadAll(data_ + "b.dat"), "saved b");
  const std::string setFrameName = Value(kVersionKey + "\\General", "Frame Name");
  const std::string setFrame = ReadAll(installation_.UserAppDataFolder() + setFrameName);
  ASSERT_FALSE(setFrame.empty()) << setFrameName;
  ASSERT_FALSE(setFrame == frameBefore_);

  // The snapshot is an environment file mntcheck finds sound, with its record beside it.
  const std::vector<std::string> afterSet = SnapshotFiles();
  ASSERT_EQ(afterSet.size(), 2u);
  const MntFileReport report = ReadMntFile(undoFolder_ + afterSet[0]);
  EXPECT_TRUE(report.Sound()) << (report.problems.empty() ? "" : report.problems[0]);

  // A change between two sets: the first undo goes back to it, the second to before the first set.
  installation_.SetString(kVersionKey + "\\System", "Name", "between the sets");
  Set();
  ASSERT_EQ(Value(kVersionKey + "\\System", "Name"), "saved");
  EXPECT_EQ(Undo(), 0u);
  EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "between the sets");
  EXPECT_EQ(Value(kVersionKey + "\\General", "Frame Name"), setFrameName);
  EXPECT_TRUE(ReadAll(installation_.UserAppDataFolder() + setFrameName) == setFrame);

  EXPECT_EQ(Undo(), 0u);
  ExpectAsBeforeTheSet(setFrameName);
  EXPECT_NE(Log().find("ﾚｼﾞｽﾄﾘ削除 " + kVersionKey + "\\System\\Added by the set"), std::string::npos) << Log();
  // The installation's identifier the set gave is kept, as a set keeps an existing one.
  EXPECT_EQ(Value(kVersionKey + "\\System", "Randam ID"), "from the file");
  EXPECT_NE(Log().find("ﾚｼﾞｽﾄﾘ保持 " + kVersionKey + "\\System\\Randam ID"), std::string::npos) << Log();

  // Every snapshot has been set back: a further undo has nothing to do.
  EXPECT_EQ(Undo(), 1u);
  ExpectAsBeforeTheSet(setFrameName);
}

// Snapshots that an older version left in the roaming application data are moved, once, into
// the local folder where this one keeps them, and are set back from there.
TEST_F(UndoTest, SnapshotsLeftInTheRoamingFolderMoveToTheLocalOne) {
  SaveThenChange();
  Set();
  const std::string setFrameName = Value(kVersionKey + "\\General", "Frame Name");
  const std::vector<std::string> files = SnapshotFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string roaming = installation_.UserAppDataFolder() + "Undo\\";
  ASSERT_TRUE(CreateDirectoryW(win::Wide(roaming).c_str(), nullptr));
  for (const std::string& name : files)
    ASSERT_TRUE(MoveFileW(win::Wide(undoFolder_ + name).c_str(), win::Wide(roaming + name).c_str())) << name;
  Installation::WriteFile(roaming, "notes.txt", "the user's");  // not this program's: left there

  EXPECT_EQ(Undo(), 0u);
  ExpectAsBeforeTheSet(setFrameName);
  EXPECT_FALSE(Exists(roaming + files[0]));
  EXPECT_FALSE(Exists(roaming + files[1]));
  EXPECT_EQ(ReadAll(roaming + "notes.txt"), "the user's");
  EXPECT_TRUE(Exists(undoFolder_ + files[0]));
}

// An undo killed at any moment after its own snapshot leaves the way back: its snapshot never
// counts, so the next undo sets back the same snapshot, and no undo after it undoes the undo.
TEST_F(UndoTest, AnInterruptedUndoLeavesTheWayBack) {
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Installation::WriteFile(data_, "a.dat", "saved a");
  SetModifiedTime(data_ + "a.dat", 1300000000);
  Run("/func save /file \"" + file_ + "\"");
  installation_.SetString(kVersionKey + "\\System", "Name", "before the set");
  Installation::WriteFile(data_, "a.dat", "before the set");
  SetModifiedTime(data_ + "a.dat", 1400000000);

  const struct {
    const char* point;
    std::string fileAfterTheKill;  // a.dat, which is the undo's only file to put back
  } points[] = {
      {"undo-snapshot", "saved a"},         // right after its own snapshot: nothing changed yet
      {"delayed-copy-moved", "before the set"},  // its file has just been moved into place
  };
  for (const auto& p : points) {
    EXPECT_EQ(Set("ri"), 0u) << p.point;
    ASSERT_EQ(ReadAll(data_ + "a.dat"), "saved a") << p.point;
    EXPECT_EQ(RunInterruptedAt(p.point, "/func undo"), win::kInterruptedExitCode) << p.point;
    EXPECT_EQ(ReadAll(data_ + "a.dat"), p.fileAfterTheKill) << p.point;
    // A file put back has its time already, not the time of the move.
    EXPECT_EQ(ModifiedTime(data_ + "a.dat"), p.fileAfterTheKill == "saved a" ? 1300000000 : 1400000000) << p.point;

    EXPECT_EQ(Undo(), 0u) << p.point;
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "before the set") << p.point;
    EXPECT_EQ(ReadAll(data_ + "a.dat"), "before the set") << p.point;
    EXPECT_EQ(ModifiedTime(data_ + "a.dat"), 1400000000) << p.point;
    EXPECT_EQ(Undo(), 1u) << p.point << ": the set was the only run to undo";
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "before the set") << p.point;
    EXPECT_FALSE(Exists(data_ + "a.dat.( -_- \xD2 )")) << p.point;
  }
}

// The files a set replaces are kept by a second name beside the snapshot folder where links can be
// made, and compressed into the snapshot where they cannot; either way the undo gives each back
// with its content and time, and the files of the snapshot it set back go.
TEST_F(UndoTest, ReplacedFilesComeBackWhetherKeptByLinkOrByCopy) {
  const std::string keptFolder = installation_.UserLocalAppDataFolder() + "UndoKept\\";
  // The names in the kept-files folder: a folder per snapshot that keeps files.
  auto keptFiles = [&] { return Names(keptFolder); };
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Installation::WriteFile(data_, "a.dat", "saved a");
  Installation::WriteFile(data_, "b.dat", "saved b");
  Run("/func save /file \"" + file_ + "\"");
  for (const bool links : {true, false}) {
    const char* what = links ? "by link" : "by copy";
    std::filesystem::remove_all(std::filesystem::path(win::Wide(undoFolder_)));
    std::filesystem::remove_all(std::filesystem::path(win::Wide(keptFolder)));
    Installation::WriteFile(data_, "a.dat", "the user's a");
    SetModifiedTime(data_ + "a.dat", 1400000000);
    Installation::WriteFile(data_, "b.dat", std::string(100000, 'b'));
    SetModifiedTime(data_ + "b.dat", 1400000100);
    SetFileAttributesW(win::Wide(data_ + "b.dat").c_str(), FILE_ATTRIBUTE_READONLY);

    {
      ScopedVariable refuse("TAVORA_REFUSE_HARD_LINKS", links ? nullptr : "1");
      EXPECT_EQ(Set("ri"), 0u) << what;
    }
    ASSERT_EQ(ReadAll(data_ + "a.dat"), "saved a") << what;
    ASSERT_EQ(ReadAll(data_ + "b.dat"), "saved b") << what;
    const std::vector<std::string> snapshot = SnapshotFiles();
    ASSERT_EQ(snapshot.size(), 2u) << what;
    const std::string name = snapshot[0].substr(0, snapshot[0].size() - 4);
    const std::string record = ReadAll(undoFolder_ + name + ".txt");
    if (links) {
      // The read-only b.dat is copied: its second name could not be removed without its attribute.
      EXPECT_EQ(keptFiles(), std::vector<std::string>{name}) << what;
      EXPECT_EQ(ReadAll(keptFolder + name + "\\0\\1"), "the user's a") << what;
      EXPECT_FALSE(Exists(keptFolder + name + "\\0\\2")) << what;
      EXPECT_NE(record.find("\r\nlinked\t" + data_ + "a.dat\t"), std::string::npos) << record;
      EXPECT_NE(record.find("\r\nfile\t" + data_ + "b.dat\t"), std::string::npos) << record;
    } else {
      EXPECT_TRUE(keptFiles().empty()) << what;
      EXPECT_EQ(record.find("\r\nlinked\t"), std::string::npos) << record;
    }

    EXPECT_EQ(Undo(), 0u) << what;
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "saved") << what;
    EXPECT_EQ(ReadAll(data_ + "a.dat"), "the user's a") << what;
    EXPECT_EQ(ModifiedTime(data_ + "a.dat"), 1400000000) << what;
    EXPECT_EQ(ReadAll(data_ + "b.dat"), std::string(100000, 'b')) << what;
    EXPECT_EQ(ModifiedTime(data_ + "b.dat"), 1400000100) << what;
    EXPECT_EQ(GetFileAttributesW(win::Wide(data_ + "b.dat").c_str()) & FILE_ATTRIBUTE_READONLY,
              DWORD{FILE_ATTRIBUTE_READONLY})
        << what;
    // What the set-back snapshot kept is in place now; only the undo's own snapshot keeps files.
    for (const std::string& kept : keptFiles()) EXPECT_NE(kept, name) << what;
    EXPECT_EQ(Undo(), 1u) << what;
    SetFileAttributesW(win::Wide(data_ + "b.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// A set killed once it has kept the files it replaces, before or while it puts its own in place,
// leaves each file old or new, and the undo goes back to the state before it; the next undo has
// nothing left to do.
TEST_F(UndoTest, ASetKilledAfterItsSnapshotIsTakenBackByTheUndo) {
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Installation::WriteFile(data_, "a.dat", "saved a");
  Installation::WriteFile(data_, "b.dat", "saved b");
  Run("/func save /file \"" + file_ + "\"");
  for (const char* point : {"set-snapshot", "delayed-copy-moved"}) {
    installation_.SetString(kVersionKey + "\\System", "Name", "before the set");
    Installation::WriteFile(data_, "a.dat", "the user's a");
    SetModifiedTime(data_ + "a.dat", 1400000000);
    Installation::WriteFile(data_, "b.dat", "the user's b");
    SetModifiedTime(data_ + "b.dat", 1400000100);

    EXPECT_EQ(RunInterruptedAt(point, "/func restore /file \"" + file_ + "\" /restore ri"), win::kInterruptedExitCode)
        << point;
    for (const char* file : {"a.dat", "b.dat"}) {
      const std::string bytes = ReadAll(data_ + file);
      EXPECT_TRUE(bytes == std::string("the user's ") + file[0] || bytes == std::string("saved ") + file[0])
          << point << ": " << file << " is " << bytes;
    }
    EXPECT_EQ(Undo(), 0u) << point;
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "before the set") << point;
    EXPECT_EQ(ReadAll(data_ + "a.dat"), "the user's a") << point;
    EXPECT_EQ(ModifiedTime(data_ + "a.dat"), 1400000000) << point;
    EXPECT_EQ(ReadAll(data_ + "b.dat"), "the user's b") << point;
    EXPECT_EQ(ModifiedTime(data_ + "b.dat"), 1400000100) << point;
    EXPECT_EQ(Undo(), 1u) << point;
    EXPECT_EQ(ReadAll(data_ + "a.dat"), "the user's a") << point;
    EXPECT_EQ(ReadAll(data_ + "b.dat"), "the user's b") << point;
    EXPECT_FALSE(Exists(data_ + "a.dat.saving")) << point;
    EXPECT_FALSE(Exists(data_ + "b.dat.saving")) << point;
  }
}

// A set refused before it changes anything (an older-line file without its conversion table)
// leaves no snapshot: the undo still takes back the set before it.
TEST_F(UndoTest, ARefusedSetLeavesTheUndoToTheSetBeforeIt) {
  SaveThenChange();
  Set();
  const std::string setFrameName = Value(kVersionKey + "\\General", "Frame Name");
  const std::vector<std::string> afterSet = SnapshotFiles();
  ASSERT_EQ(afterSet.size(), 2u);

  const std::string older = installation_.TestFolder() + "older.mnt";
  WriteEnvironmentFixture(older, StandardLineFixture());
  e2e::Process refused = e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + older + "\" /restore fri");
  auto box = e2e::WaitForMessageBox(refused, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "変換テーブルが見つかりません。\n終了します。");
  box->Press(IDOK);
  EXPECT_EQ(refused.WaitForExit(), DWORD{7});
  EXPECT_EQ(SnapshotFiles(), afterSet);

  EXPECT_EQ(Undo(), 0u);
  ExpectAsBeforeTheSet(setFrameName);
}

TEST_F(UndoTest, InitialiseThenUndo) {
  installation_.SetString(kVersionKey + "\\System", "Other", "deleted by the initialise");
  installation_.SetDword(kVersionKey + "\\TEXT\\Deep", "Size", 12);
  installation_.SetFrameName("6.00", "USER.FRM");
  const std::string frame = Installation::WriteFile(installation_.UserAppDataFolder(), "USER.FRM", "frame bytes");
  Installation::WriteFile(data_, "a.dat", "user's a");
  EnvironmentFixture init;
  init.files = {{"Data\\a.dat", 5, 1300000000, {'i'}}, {"Data\\new.dat", 5, 1300000000, {'n'}}};
  WriteEnvironmentFixture(installation_.ProgramFolder() + "Tavora.imt", init);

  EXPECT_EQ(Initialise(), 0u);
  ASSERT_FALSE(Exists(frame));
  ASSERT_EQ(ReadAll(data_ + "new.dat"), "n");

  EXPECT_EQ(Undo(), 0u);
  EXPECT_EQ(Value(kVersionKey + "\\System", "Other"), "deleted by the initialise");
  std::uint32_t type = 0;
  std::string bytes;
  ASSERT_TRUE(Installation::GetValue(kVersionKey + "\\TEXT\\Deep", "Size", type, bytes));
  EXPECT_EQ(bytes, std::string("\x0C\0\0\0", 4));
  EXPECT_EQ(Value(kVersionKey + "\\General", "Frame Name"), "USER.FRM");
  EXPECT_EQ(ReadAll(frame), "frame bytes");
  EXPECT_EQ(ReadAll(data_ + "a.dat"), "user's a");
  EXPECT_FALSE(Exists(data_ + "new.dat"));
}

TEST_F(UndoTest, TheFolderKeepsTheNewestFive) {
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Run("/func save /file \"" + file_ + "\"");
  std::vector<std::string> old;
  for (int day = 1; day <= 6; ++day) {
    const std::string name = "2020010" + std::to_string(day) + "-120000-00";
    WriteOwnSnapshot(name);
    old.push_back(name);
  }
  // Files of others, one named like an old snapshot: rotation leaves them alone.
  Installation::WriteFile(undoFolder_, "20191231-120000-00.txt", "");
  Installation::WriteFile(undoFolder_, "notes.txt", "not a snapshot");
  // Files kept by a link go with their snapshot.
  const std::string kept = installation_.UserLocalAppDataFolder() + "UndoKept\\";
  Installation::WriteFile(kept, old[0] + "\\0\\1", "kept by the oldest");
  Installation::WriteFile(kept, old[5] + "\\0\\1", "kept by the newest");
  Installation::WriteFile(kept, "notes\\0\\1", "not a snapshot's");
  Run("/func restore /file \"" + file_ + "\" /restore r");
  EXPECT_FALSE(Exists(kept + old[0]));
  EXPECT_EQ(ReadAll(kept + old[5] + "\\0\\1"), "kept by the newest");
  EXPECT_EQ(ReadAll(kept + "notes\\0\\1"), "not a snapshot's");

  std::vector<std::string> expected = {"20191231-120000-00.txt"};
  for (int i = 2; i < 6; ++i) {
    expected.push_back(old[i] + ".mnt");
    expected.push_back(old[i] + ".txt");
  }
  std::vector<std::string> files = SnapshotFiles();
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(files.begin(), files.begin() + 9), expected);
  EXPECT_GT(files[9], old[5]);  // the new snapshot
  EXPECT_EQ(files[11], "notes.txt");
}

// Names in the undo folder that are not this program's snapshots never stop a set, and the set's
// snapshot is the one the next undo sets back.
TEST_F(UndoTest, StrangersInTheUndoFolderNeverStopARun) {
  SaveThenChange();
  const struct {
    const char* what;
    std::vector<std::string> files, folders;
    std::vector<std::string> ownSnapshots;
  } cases[] = {
      {"an empty record dated in the future", {"20991231-235959-99.txt"}, {}, {}},
      {"a snapshot dated in the future, at the last counter of its second", {}, {}, {"20991231-235959-99"}},
      {"a folder with the next snapshot's name", {}, {"20990101-000000-01.mnt"}, {"20990101-000000-00"}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(std::filesystem::path(win::Wide(undoFolder_)));
    for (const std::string& file : c.files) Installation::WriteFile(undoFolder_, file, "");
    for (const std::string& folder : c.folders)
      std::filesystem::create_directories(std::filesystem::path(win::Wide(undoFolder_ + folder)));
    for (const std::string& name : c.ownSnapshots) WriteOwnSnapshot(name);

    EXPECT_EQ(Set(), 0u) << c.what;
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "saved") << c.what;
    const std::string setFrameName = Value(kVersionKey + "\\General", "Frame Name");
    for (const std::string& name : c.files) EXPECT_TRUE(Exists(undoFolder_ + name)) << c.what;
    for (const std::string& name : c.folders) EXPECT_TRUE(Exists(undoFolder_ + name)) << c.what;
    EXPECT_EQ(Undo(), 0u) << c.what;
    ExpectAsBeforeTheSet(setFrameName);
  }
}

// A record is checked, not trusted: one that names a path the undone run could not have written
// is refused whole, and nothing changes.
TEST_F(UndoTest, ARecordNamingAPathOutsideTheProductOrAnotherComputerIsRefused) {
  SaveThenChange();
  EXPECT_EQ(Set(), 0u);
  const std::vector<std::string> files = SnapshotFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string recordPath = undoFolder_ + files[1];
  const std::string record = ReadAll(recordPath);
  const std::string victim = Installation::WriteFile(installation_.TestFolder(), "Desktop\\victim.txt", "the user's");
  // The record's line of `kind` for `path`.
  auto line = [&](const std::string& kind, const std::string& path) {
    const std::size_t at = record.find("\r\n" + kind + "\t" + path + "\t");
    if (at == std::string::npos) return std::string();
    return record.substr(at + 2, record.find("\r\n", at + 2) - at - 2);
  };
  // a.dat, replaced by the set, is kept by a second name beside the snapshot.
  const std::string absent = line("absent", data_ + "b.dat"), file = line("linked", data_ + "a.dat");
  const std::string frame = line("frame", installation_.UserAppDataFolder() + "USER.FRM");
  ASSERT_FALSE(absent.empty() || file.empty() || frame.empty()) << record;
  const struct {
    const char* what;
    std::string from, to;
  } edits[] = {
      {"an absent line naming a file elsewhere", absent, "absent\t" + victim + "\t5\tData\\b.dat"},
      {"an absent line climbing out", absent, "absent\t" + victim + "\t5\t..\\..\\Desktop\\victim.txt"},
      {"a linked line naming a file elsewhere", file, "linked\t" + victim + "\t5\tData\\a.dat"},
      {"a frame line naming a file elsewhere", frame, "frame\t" + victim + "\t1300000000"},
  };
  for (const auto& edit : edits) {
    std::string edited = record;
    edited.replace(edited.find(edit.from), edit.from.size(), edit.to);
    Installation::WriteFile(undoFolder_, files[1], edited);
    EXPECT_EQ(Undo(), static_cast<DWORD>(ExitCode::kEnvironmentFileUnusable)) << edit.what;
    EXPECT_EQ(ReadAll(victim), "the user's") << edit.what;
    EXPECT_FALSE(Exists(victim + ".( -_- \xD2 )")) << edit.what;
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "saved") << edit.what;
    EXPECT_EQ(ReadAll(data_ + "b.dat"), "saved b") << edit.what;
    const std::string refusal = "ｽﾅｯﾌﾟｼｮｯﾄ読込みｴﾗｰ " + undoFolder_ + files[0] + " a path outside the product's folders: ";
    EXPECT_NE(Log().find(refusal + victim), std::string::npos) << edit.what << "\n" << Log();
    EXPECT_EQ(SnapshotFiles(), files) << edit.what;
  }
  // A snapshot taken on another computer holds that computer's files; one whose record names no
  // computer (an older record) may have been too.
  const std::string computer = "computer\t" + ComputerName() + "\r\n";
  ASSERT_NE(record.find(computer), std::string::npos) << record;
  for (const std::string& other : {std::string("computer\tOTHER-PC\r\n"), std::string()}) {
    std::string edited = record;
    edited.replace(edited.find(computer), computer.size(), other);
    Installation::WriteFile(undoFolder_, files[1], edited);
    EXPECT_EQ(Undo(), static_cast<DWORD>(ExitCode::kEnvironmentFileUnusable)) << other;
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "saved") << other;
    EXPECT_EQ(ReadAll(data_ + "b.dat"), "saved b") << other;
    EXPECT_EQ(SnapshotFiles(), files) << other;
    const std::string refusal = "ｽﾅｯﾌﾟｼｮｯﾄ読込みｴﾗｰ " + undoFolder_ + files[0] + " taken on ";
    EXPECT_NE(Log().find(refusal + (other.empty() ? "an unknown computer" : "another computer: OTHER-PC")),
              std::string::npos)
        << Log();
  }
  // The record as written is set back.
  const std::string setFrameName = Value(kVersionKey + "\\General", "Frame Name");
  Installation::WriteFile(undoFolder_, files[1], record);
  EXPECT_EQ(Undo(), 0u);
  ExpectAsBeforeTheSet(setFrameName);
}

// An entry of folder type 0 goes to the work folder "System Work Path" names, also in an
// initialise, which removes that value with the version key: it is read before. A work folder
// that is no full path names no folder of the product: nothing is written in the folder the run
// was started from. The preview and the undo name the paths the initialise writes.
TEST_F(UndoTest, InitialiseSetsTheWorkFolderWhereverItIsStarted) {
  const std::string desktop = installation_.TestFolder() + "Desktop\\";
  const std::string work = installation_.TestFolder() + "Work\\";
  const std::string users = Installation::WriteFile(desktop, "a.dat", "the user's desktop file");
  Installation::WriteFile(desktop, "Work\\a.dat", "the user's other file");
  EnvironmentFixture init;
  init.files = {{"a.dat", 0, 1300000000, {'i', 'n', 'i', 't'}}};
  WriteEnvironmentFixture(installation_.ProgramFolder() + "Tavora.imt", init);
  const struct {
    const char* what;
    std::string workPath;
  } cases[] = {{"a full path", work}, {"a relative path", "Work"}};
  for (const auto& c : cases) {
    installation_.SetSystemWorkPath("6.00", c.workPath);
    const std::string workFile = Installation::WriteFile(work, "a.dat", "the work folder's file");
    SetModifiedTime(workFile, 1400000000);
    const bool full = c.workPath == work;

    e2e::Process preview = e2e::Process::Start(installation_.ProgramPath(), "/func init /preview", desktop);
    ASSERT_TRUE(preview.WaitForExit()) << c.what;
    const std::string report = ReadAll(installation_.UserDocumentFolder() + "Tavora_preview.csv");
    EXPECT_EQ(report.find(",file replaced " + workFile + "\r\n") != std::string::npos, full) << c.what << "\n" << report;
    EXPECT_EQ(report.find(",file refused a.dat\r\n") != std::string::npos, !full) << c.what << "\n" << report;

    EXPECT_EQ(Initialise(desktop), full ? 0u : static_cast<DWORD>(ExitCode::kStepFailed)) << c.what;
    EXPECT_EQ(ReadAll(users), "the user's desktop file") << c.what;
    EXPECT_EQ(ReadAll(desktop + "Work\\a.dat"), "the user's other file") << c.what;
    EXPECT_FALSE(Exists(desktop + "a.dat.( -_- \xD2 )")) << c.what;
    EXPECT_EQ(ReadAll(workFile), full ? "init" : "the work folder's file") << c.what;
    if (!full) {
      EXPECT_NE(Log().find("不正なﾊﾟｽのため設定しません a.dat"), std::string::npos) << Log();
    }
    EXPECT_EQ(Value(kVersionKey + "\\EQUIPMENT\\BASE", "System Work Path"), "(none)") << c.what;

    e2e::Process undo = e2e::Process::Start(installation_.ProgramPath(), "/func undo", desktop);
    EXPECT_EQ(undo.WaitForExit(), std::optional<DWORD>(0)) << c.what;
    EXPECT_EQ(Value(kVersionKey + "\\EQUIPMENT\\BASE", "System Work Path"), c.workPath) << c.what;
    EXPECT_EQ(ReadAll(workFile), "the work folder's file") << c.what;
    EXPECT_EQ(ModifiedTime(workFile), 1400000000) << c.what;
    EXPECT_EQ(ReadAll(users), "the user's desktop file") << c.what;
  }
}

// A snapshot folder that cannot be made (a file has its name): the set stops before it changes
// anything, and so does the wizard's initialise, which says why.
TEST_F(UndoTest, SnapshotThatCannotBeWrittenStopsTheOperation) {
  SaveThenChange();
  Installation::WriteFile(installation_.UserLocalAppDataFolder(), "Undo", "a file, not a folder");
  EXPECT_EQ(Set(), 8u);
  ExpectAsBeforeTheSet("USER.FRM");
  EXPECT_NE(Log().find("ｽﾅｯﾌﾟｼｮｯﾄ作成ｴﾗｰ " + undoFolder_), std::string::npos) << Log();

  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath());
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(tavora, IDC_FUNC_INIT);
  ASSERT_TRUE(at.page);
  const e2e::PropertySheetWindow& sheet = at.sheet;
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet.Buttons().finish; }));
  ASSERT_TRUE(sheet.Finish());
  auto question = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(question);
  question->Press(IDYES);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(question->Handle()); }));
  auto failure = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Text(), "元に戻すためのスナップショットを保存できませんでした。\n何も変更せずに処理を中止します。\n\n" + undoFolder_);
  EXPECT_EQ(failure->Icon(), e2e::MessageIcon::stop);
  failure->Press(IDOK);
  ASSERT_TRUE(tavora.WaitForExit());
  ExpectAsBeforeTheSet("USER.FRM");
}

// A file the set would replace that the snapshot cannot read (another program holds it without
// sharing) could not be taken back: the set stops before it changes anything.
TEST_F(UndoTest, FileTheSnapshotCannotReadStopsTheSet) {
  SaveThenChange();
  HANDLE lock = CreateFileW(win::Wide(data_ + "a.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Set(), 8u);
  CloseHandle(lock);
  ExpectAsBeforeTheSet("USER.FRM");
  EXPECT_NE(Log().find("ｽﾅｯﾌﾟｼｮｯﾄ作成ｴﾗｰ " + data_ + "a.dat"), std::string::npos) << Log();
  EXPECT_TRUE(SnapshotFiles().empty());
}

// A damaged or foreign snapshot is refused whole, and with no snapshot there is nothing to undo.
TEST_F(UndoTest, DamagedSnapshotOrNoneChangesNothing) {
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Installation::WriteFile(data_, "a.dat", "saved a");
  Run("/func save /file \"" + file_ + "\"");
  EXPECT_EQ(Undo(), 1u);
  EXPECT_NE(Log().find("元に戻すｽﾅｯﾌﾟｼｮｯﾄがありません"), std::string::npos) << Log();
  EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "saved");

  installation_.SetString(kVersionKey + "\\System", "Name", "before the set");
  Installation::WriteFile(data_, "a.dat", "before the set");
  {
    // a.dat compressed into the snapshot, so that a block of it can be damaged.
    ScopedVariable copies("TAVORA_REFUSE_HARD_LINKS", "1");
    Set();
  }
  ASSERT_EQ(Value(kVersionKey + "\\System", "Name"), "saved");
  const std::vector<std::string> files = SnapshotFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string snapshot = undoFolder_ + files[0];
  const std::string intact = ReadAll(snapshot);

  const struct {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"cut short", intact.substr(0, intact.size() - 7)},
      {"another product's file", std::string("PLXSTD") + intact.substr(6)},
      {"a block's bytes changed", intact.substr(0, intact.size() - 3) + "\xFF\xFF\xFF"},
  };
  for (const auto& damage : damages) {
    Installation::WriteFile(undoFolder_, files[0], damage.bytes);
    EXPECT_EQ(Undo(), 6u) << damage.what;
    EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "saved") << damage.what;
    EXPECT_EQ(ReadAll(data_ + "a.dat"), "saved a") << damage.what;
    EXPECT_NE(Log().find("ｽﾅｯﾌﾟｼｮｯﾄ読込みｴﾗｰ " + snapshot), std::string::npos) << damage.what << "\n" << Log();
    EXPECT_EQ(SnapshotFiles(), files) << damage.what << ": no snapshot of a refused undo";
    EXPECT_FALSE(Exists(data_ + "a.dat.( -_- \xD2 )")) << damage.what;
  }

  // A file kept by a second name that is no longer there.
  Installation::WriteFile(undoFolder_, files[0], intact);
  Installation::WriteFile(data_, "a.dat", "before the set");
  ASSERT_EQ(Set(), 0u);
  const std::vector<std::string> linked = SnapshotFiles();
  ASSERT_EQ(linked.size(), 4u);
  const std::string keptFile =
      installation_.UserLocalAppDataFolder() + "UndoKept\\" + linked[2].substr(0, linked[2].size() - 4) + "\\0\\1";
  ASSERT_EQ(ReadAll(keptFile), "before the set");
  ASSERT_TRUE(DeleteFileW(win::Wide(keptFile).c_str()));
  EXPECT_EQ(Undo(), 6u);
  EXPECT_EQ(ReadAll(data_ + "a.dat"), "saved a");
  EXPECT_NE(Log().find(" the kept file of " + data_ + "a.dat is missing: " + keptFile), std::string::npos) << Log();
  EXPECT_EQ(SnapshotFiles(), linked);
}

// Bytes that do not compress: a file whose staging takes a moment.
std::string Noise(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// The wizard's undo: its page names the snapshot the set left (when, which operation, from which
// file, what it holds), and Finish sets it back behind the progress window, then says so.
TEST_F(UndoTest, TheWizardsUndoPageNamesTheSnapshotAndFinishSetsItBack) {
  // A large file that the set replaces, kept by the snapshot and put back by the undo.
  Installation::WriteFile(data_, "big.dat", Noise(16u << 20, 1));
  SaveThenChange();
  const std::string bigBefore = Noise(16u << 20, 2);
  Installation::WriteFile(data_, "big.dat", bigBefore);
  ASSERT_EQ(Set(), 0u);
  const std::string setFrameName = Value(kVersionKey + "\\General", "Frame Name");
  const std::vector<std::string> files = SnapshotFiles();
  ASSERT_EQ(files.size(), 2u);
  UndoRecord record;
  std::string error;
  ASSERT_TRUE(DecodeUndoRecord(ReadAll(undoFolder_ + files[1]), record, error)) << error;
  // The command line's set names its file as the command line gave it, in lower case.
  EXPECT_TRUE(text::EqualNoCase(record.source, file_)) << record.source;
  const std::string name = files[0].substr(0, 18);
  const std::string when = name.substr(0, 4) + "/" + name.substr(4, 2) + "/" + name.substr(6, 2) + " " +
                           name.substr(9, 2) + ":" + name.substr(11, 2) + ":" + name.substr(13, 2);

  // The undo waits at its start, behind its progress window, until the test has seen it.
  e2e::HoldAt hold("undo");
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "");
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(tavora, IDC_FUNC_UNDO);
  ASSERT_TRUE(at.page);
  ASSERT_TRUE(e2e::WaitUntil([&] { return at.sheet.Buttons().finish; }));
  EXPECT_EQ(e2e::WindowText(at.sheet.Handle()), kCaption + " - 元に戻す");
  EXPECT_EQ(e2e::ControlText(at.page, IDC_UNDO_SNAPSHOT),
            "次の設定を行う前の状態に戻します。\n\n日時：" + when + "\n設定に使用したファイル：");
  EXPECT_EQ(e2e::ControlText(at.page, IDC_UNDO_SOURCE), record.source);
  const std::size_t held =
      record.files.size() + record.linked.size() + (record.frame ? 1 : 0) + (record.password ? 1 : 0);
  const std::string contents = e2e::ControlText(at.page, IDC_UNDO_CONTENTS);
  EXPECT_EQ(contents.rfind("戻す内容：\nレジストリ値 ", 0), 0u) << contents;
  EXPECT_EQ(contents.find("レジストリ値 0 個"), std::string::npos) << contents;
  EXPECT_NE(contents.find("\nファイル " + std::to_string(held) + " 個"), std::string::npos) << contents;
  ASSERT_FALSE(record.absent.empty());  // b.dat, which the set created
  EXPECT_NE(contents.find("\n削除するファイル " + std::to_string(record.absent.size()) + " 個"),
            std::string::npos)
      << contents;
  EXPECT_FALSE(e2e::TakeScreenshot(at.sheet.Handle(), e2e::CurrentTestName() + ".undo_page").empty());

  ASSERT_TRUE(at.sheet.Finish());
  ASSERT_TRUE(hold.WaitUntilHeld());
  EXPECT_TRUE(e2e::WaitForWindow(tavora, {"#32770", kCaption + " - 元に戻し中"}));
  hold.Release();
  std::optional<e2e::MessageBoxWindow> done = e2e::WaitForMessageBox(tavora, kCaption, e2e::Duration(120000));
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Text(), "PLANOX 2014 の環境情報を元に戻しました\n\n" + when + " に行った設定の前の状態です。");
  EXPECT_EQ(done->Icon(), e2e::MessageIcon::none);
  done->Press(IDOK);
  EXPECT_EQ(tavora.WaitForExit(), std::optional<DWORD>(0));
  ExpectAsBeforeTheSet(setFrameName);
  EXPECT_TRUE(ReadAll(data_ + "big.dat") == bigBefore);
}

// With nothing to set back the page says why, and Finish says it again and ends the wizard with
// nothing changed.
TEST_F(UndoTest, TheWizardsUndoPageWithNothingToUndo) {
  installation_.SetString(kVersionKey + "\\System", "Name", "as it is");
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "");
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(tavora, IDC_FUNC_UNDO);
  ASSERT_TRUE(at.page);
  ASSERT_TRUE(e2e::WaitUntil([&] { return at.sheet.Buttons().finish; }));
  const std::string reason =
      "元に戻す環境情報がありません。\n\n設定または初期化を行うと、その前の状態が保存され、元に戻せるようになります。";
  EXPECT_EQ(e2e::ControlText(at.page, IDC_UNDO_SNAPSHOT), reason);
  EXPECT_EQ(e2e::ControlText(at.page, IDC_UNDO_SOURCE), "");
  EXPECT_EQ(e2e::ControlText(at.page, IDC_UNDO_CONTENTS), "");
  ASSERT_TRUE(at.sheet.Finish());
  auto box = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), reason);
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::information);
  box->Press(IDOK);
  EXPECT_EQ(tavora.WaitForExit(), std::optional<DWORD>(1));
  EXPECT_EQ(Value(kVersionKey + "\\System", "Name"), "as it is");
  EXPECT_TRUE(SnapshotFiles().empty());
}

}  // namespace
