#include "app/command_line.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace {

struct Outcome {
  std::int32_t mode = 0;
  std::string file;
  std::uint32_t restoreKinds = 0, skipSaveKinds = 0;
  bool equipment1 = false, commandLine = false, checkRunning = false, versionShift = false, preview = false, quiet = false;
  ExitCode exit = ExitCode::kSuccess;
  std::vector<std::string> versions;  // codes handed to SelectVersion, in order
  HistoryRequest history;
};

Outcome ParseArguments(const std::vector<std::string>& args) {
  ManageState state;
  Outcome o;
  CSysCommandLineInfo info(state, o.history, [&](const std::string& code) { o.versions.push_back(code); });
  ParseCommandLine(info, args);
  o.mode = state.mode;
  o.file = state.environmentFile;
  o.restoreKinds = state.restoreKinds;
  o.skipSaveKinds = state.skipSaveKinds;
  o.equipment1 = state.selectedEquipments[0];
  o.commandLine = state.commandLine;
  o.checkRunning = state.checkRunning;
  o.versionShift = state.versionShift;
  o.preview = state.preview;
  o.quiet = state.quiet;
  o.exit = state.exitCode;
  for (int i = 1; i < kEquipmentCount; ++i) EXPECT_FALSE(state.selectedEquipments[i]);
  return o;
}

// The arguments of `commandLine` split at its spaces.
Outcome Parse(const std::string& commandLine) {
  std::vector<std::string> args;
  for (std::size_t pos = 0; pos < commandLine.size();) {
    std::size_t space = commandLine.find(' ', pos);
    if (space == std::string::npos) space = commandLine.size();
    if (space > pos) args.push_back(commandLine.substr(pos, space - pos));
    pos = space + 1;
  }
  return ParseArguments(args);
}

TEST(CommandLine, Grammar) {
  struct Case {
    const char* args;
    std::int32_t mode;
    const char* file;
    std::uint32_t restore, nsave;
    bool equipment1, commandLine, checkRunning;
  } cases[] = {
      {"", 0, "", 0, 0, false, false, false},
      {"/func init", 1, "", 0, 0, true, true, false},
      {"/func Save /file D:\\Env\\A.MNT", 2, "d:\\env\\a.mnt", 0, 0, true, true, false},
      {"-FUNC RESTORE", 3, "", 0, 0, true, true, false},
      {"/func Undo", 4, "", 0, 0, true, true, false},
      {"/restore fri", 0, "", 13, 0, true, true, false},
      {"/restore p", 0, "", 0, 0, true, true, false},
      {"/restore f r", 0, "", 5, 0, true, true, false},
      {"/func init save", 2, "", 0, 0, true, true, false},
      {"/chkpro no", 0, "", 0, 0, true, true, false},
      {"/chkpro YES", 0, "", 0, 0, true, true, true},
      {"/x 1 /func save /file a.mnt", 2, "a.mnt", 0, 0, true, true, false},
      {"/func other", 0, "", 0, 0, false, true, false},
      {"/chkpro", 0, "", 0, 0, false, true, false},
      {"stray", 0, "", 0, 0, true, true, false},
      {"/nsave xi", 0, "", 0, 8, true, true, false},
      {"/nsave r", 0, "", 0, 0, true, true, false},
      {"/equip 3", 0, "", 0, 0, true, true, false},
      {"/file a.mnt /bogus b.mnt", 0, "a.mnt", 0, 0, true, true, false},
  };
  for (const auto& c : cases) {
    Outcome o = Parse(c.args);
    EXPECT_EQ(o.mode, c.mode) << c.args;
    EXPECT_EQ(o.file, c.file) << c.args;
    EXPECT_EQ(o.restoreKinds, c.restore) << c.args;
    EXPECT_EQ(o.skipSaveKinds, c.nsave) << c.args;
    EXPECT_EQ(o.equipment1, c.equipment1) << c.args;
    EXPECT_EQ(o.commandLine, c.commandLine) << c.args;
    EXPECT_EQ(o.checkRunning, c.checkRunning) << c.args;
  }
}

// A command line with something it does not understand runs as before, and only its exit code
// tells of the mistake.
TEST(CommandLine, UsageErrorsAreRecordedAndChangeNothingElse) {
  const struct {
    const char* args;
    bool usageError;
  } cases[] = {
      {"/func restore /file a.mnt /restore fri /preview", false},
      {"/func init /preview", false},
      {"/func save /file a.mnt /nsave i /chkpro yes /vershift no /equip 3 /ver 6.00", false},
      {"-FUNC RESTORE /restore f r", false},
      {"/func init save", false},
      {"/chkpro", false},
      {"/func other", true},
      {"/x 1 /func save /file a.mnt", true},
      {"stray /func save", true},
      {"/restore p", true},
      {"/restore frx", true},
      {"/nsave r", true},
      {"/chkpro maybe", true},
      {"/vershift 1", true},
      {"/preview yes", true},
      {"/quiet /func init", false},
      {"/func init /quiet now", true},
  };
  for (const auto& c : cases) {
    const Outcome o = Parse(c.args);
    EXPECT_EQ(o.exit, c.usageError ? ExitCode::kUsageError : ExitCode::kSuccess) << c.args;
  }
  // The same run as without the mistake.
  const Outcome wrong = Parse("/x 1 /func save /file a.mnt /restore frx");
  const Outcome right = Parse("/func save /file a.mnt /restore fr");
  EXPECT_EQ(wrong.mode, right.mode);
  EXPECT_EQ(wrong.file, right.file);
  EXPECT_EQ(wrong.restoreKinds, right.restoreKinds);
  EXPECT_EQ(wrong.equipment1, right.equipment1);
}

TEST(CommandLine, PreviewAndQuietAreKeysWithoutValue) {
  EXPECT_TRUE(Parse("/func restore /file a.mnt /restore fri /PREVIEW").preview);
  EXPECT_TRUE(Parse("-preview /func init").preview);
  EXPECT_FALSE(Parse("/func init").preview);
  const Outcome o = Parse("/preview /func restore /file a.mnt");
  EXPECT_EQ(o.mode, kModeRestore);
  EXPECT_EQ(o.file, "a.mnt");
  const Outcome quiet = Parse("/QUIET /func restore /file a.mnt /restore f /preview");
  EXPECT_TRUE(quiet.quiet);
  EXPECT_TRUE(quiet.preview);
  EXPECT_EQ(quiet.restoreKinds, 1u);
  EXPECT_FALSE(Parse("/func init").quiet);
}

// The history's functions and keys: /func history, /func schedule [/off], and /history <when>
// with a set; each of them elsewhere is a usage error, and the last /func still wins.
TEST(CommandLine, HistoryFunctionsAndKeys) {
  const struct {
    const char* args;
    HistoryRequest::Function function;
    std::int32_t mode;
    bool off;
    const char* when;  // the text kept, nullptr for none that reads as a time
    bool usageError;
  } cases[] = {
      {"/func history", HistoryRequest::kRun, kModeNone, false, nullptr, false},
      {"/quiet /func History /ver 6.00", HistoryRequest::kRun, kModeNone, false, nullptr, false},
      {"/func schedule", HistoryRequest::kSchedule, kModeNone, false, nullptr, false},
      {"/func schedule /off", HistoryRequest::kSchedule, kModeNone, true, nullptr, false},
      {"/OFF /func SCHEDULE", HistoryRequest::kSchedule, kModeNone, true, nullptr, false},
      {"/func history /func save /file a.mnt", HistoryRequest::kNone, kModeSave, false, nullptr, false},
      {"/func save /file a.mnt /func history", HistoryRequest::kRun, kModeNone, false, nullptr, true},
      {"/func restore /history latest", HistoryRequest::kNone, kModeRestore, false, "latest", false},
      {"/func restore /history LATEST /restore r", HistoryRequest::kNone, kModeRestore, false, "latest", false},
      {"/func restore /history 2024-03-05", HistoryRequest::kNone, kModeRestore, false, "2024-03-05", false},
      {"/func restore /history 2024-03-05 14:30", HistoryRequest::kNone, kModeRestore, false, "2024-03-05 14:30", false},
      {"/history 2024-02-29 /func restore /preview", HistoryRequest::kNone, kModeRestore, false, "2024-02-29", false},
      {"/func restore /history 2023-02-29", HistoryRequest::kNone, kModeRestore, false, nullptr, true},
      {"/func restore /history 2024-03-05 24:00", HistoryRequest::kNone, kModeRestore, false, nullptr, true},
      {"/func restore /history yesterday", HistoryRequest::kNone, kModeRestore, false, nullptr, true},
      {"/func restore /history 14:30", HistoryRequest::kNone, kModeRestore, false, nullptr, true},
      {"/func restore /history 2024-03-05 14:30 15:00", HistoryRequest::kNone, kModeRestore, false, nullptr, true},
      {"/func restore /history latest /file a.mnt", HistoryRequest::kNone, kModeRestore, false, "latest", true},
      {"/func save /history latest", HistoryRequest::kNone, kModeSave, false, "latest", true},
      {"/func history /history latest", HistoryRequest::kRun, kModeNone, false, "latest", true},
      {"/func history /off", HistoryRequest::kRun, kModeNone, true, nullptr, true},
      {"/func schedule /off now", HistoryRequest::kSchedule, kModeNone, true, nullptr, true},
      {"/func history /file a.mnt", HistoryRequest::kRun, kModeNone, false, nullptr, true},
  };
  for (const auto& c : cases) {
    const Outcome o = Parse(c.args);
    EXPECT_EQ(o.history.function, c.function) << c.args;
    EXPECT_EQ(o.mode, c.mode) << c.args;
    EXPECT_EQ(o.history.off, c.off) << c.args;
    EXPECT_EQ(o.history.when.has_value(), c.when != nullptr) << c.args;
    if (c.when) {
      EXPECT_EQ(o.history.whenText, c.when) << c.args;
    }
    EXPECT_EQ(o.exit, c.usageError ? ExitCode::kUsageError : ExitCode::kSuccess) << c.args;
  }
  // The day is read as its end, a time as the end of its minute, given quoted (one argument) or
  // split at its space.
  const Outcome day = Parse("/func restore /history 2024-03-05");
  ASSERT_TRUE(day.history.when);
  EXPECT_EQ(SecondsOf(day.history.when->end), SecondsOf(LocalTime{2024, 3, 5, 23, 59, 59}));
  for (const Outcome& minute : {Parse("/func restore /history 2024-03-05 14:30"),
                                ParseArguments({"/func", "restore", "/history", "2024-03-05 14:30"})}) {
    ASSERT_TRUE(minute.history.when);
    EXPECT_EQ(SecondsOf(minute.history.when->end), SecondsOf(LocalTime{2024, 3, 5, 14, 30, 59}));
    EXPECT_EQ(minute.exit, ExitCode::kSuccess);
  }
}

TEST(CommandLine, VersionIsSelectedAtParseTimeInLowerCase) {
  Outcome o = Parse("/ver 6.00E /ver 1.00 /vershift Yes");
  EXPECT_EQ(o.versions, (std::vector<std::string>{"6.00e", "1.00"}));
  EXPECT_TRUE(o.versionShift);
  EXPECT_FALSE(Parse("/vershift no").versionShift);
}

TEST(CommandLine, LowerCasingKeepsDoubleByteCharacters) {
  // "ア" is 83 41: its trail byte must not become 0x61.
  Outcome o = Parse("/file C:\\ア\\X.MNT");
  EXPECT_EQ(o.file, "c:\\ア\\x.mnt");
}

}  // namespace
