// The environment's history with the real Tavora.exe: the history run adds a point only when
// something changed and thins the points, the folder a value or a policy names, a set from any
// point, a run killed at chosen moments, and the run registered to run by itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/binary_file.h"
#include "driver/driver.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/installation.h"
#include "history/point_names.h"
#include "mnt_reader.h"
#include "operations/manager/exit_code.h"
#include "win/interruption_point.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kVersionKey = Installation::VersionKey("6.00");
const std::string kTavoraKey = "Software\\VEVUDAZ\\Tavora";
const std::string kPolicyKey = "Software\\Policies\\VEVUDAZ\\Tavora";
constexpr auto ReadAll = Installation::ReadFile;
constexpr auto Exists = Installation::FileExists;

std::string FixtureProgram(const std::string& name) {
  std::string path = std::string("Z:") + FIXTURE_PROGRAM_DIR + "/" + name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The name of a point taken `days` days before today at `hour`:00, by the local clock.
std::string PointDaysAgo(int days, int hour) {
  SYSTEMTIME today{};
  GetLocalTime(&today);
  today.wHour = 12;
  today.wMinute = today.wSecond = today.wMilliseconds = 0;
  FILETIME noon{};
  SystemTimeToFileTime(&today, &noon);
  ULARGE_INTEGER ticks{{noon.dwLowDateTime, noon.dwHighDateTime}};
  ticks.QuadPart -= static_cast<ULONGLONG>(days) * 86400ULL * 10000000ULL;
  const FILETIME then{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME day{};
  FileTimeToSystemTime(&then, &day);
  char name[32];
  std::snprintf(name, sizeof name, "%04u%02u%02u-%02d0000-00.mnt", day.wYear, day.wMonth, day.wDay, hour);
  return name;
}

// An environment variable the programs started meanwhile see.
struct ScopedVariable {
  ScopedVariable(const char* name, const char* value) : name_(win::Wide(name)) {
    SetEnvironmentVariableW(name_.c_str(), win::Wide(value).c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), nullptr); }
  std::wstring name_;
};

class HistoryTest : public ::testing::Test {
 protected:
  HistoryTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group General default\n"
        "  reg \\General\n"
        "group Files default\n"
        "  file UserDocument \"Data\\*.dat\"\n");
    installation_.InstallBasicPart(ReadAll(FixtureProgram("Planox.exe")));
    installation_.SetString(kVersionKey + "\\System", "Name", "first");
    installation_.SetFrameName("6.00", "USER.FRM");
    Installation::WriteFile(installation_.UserAppDataFolder(), "USER.FRM", Bytes(MakeSampleFrameFileImage()));
    data_ = installation_.UserDocumentFolder() + "Data\\";
    Installation::WriteFile(data_, "a.dat", "first a");
    Installation::WriteFile(data_, "b.dat", "first b");
    folder_ = installation_.UserLocalAppDataFolder() + "History\\6.00\\";
    ForgetPolicy();
  }
  ~HistoryTest() override { ForgetPolicy(); }

  static void ForgetPolicy() {
    win::DeleteKeyTree(HKEY_LOCAL_MACHINE, kPolicyKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Policies\\VEVUDAZ");  // only when nothing else is left in it
  }

  DWORD Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    const std::optional<DWORD> code = tavora.WaitForExit();
    EXPECT_TRUE(code) << "did not end by itself: " << arguments;
    return code.value_or(~DWORD{0});
  }
  DWORD History() { return Run("/quiet /func history"); }
  DWORD RunInterruptedAt(const std::string& point) {
    ScopedVariable variable("TAVORA_INTERRUPT_AT", point.c_str());
    return History();
  }

  // The names in `folder`, sorted.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(folder)), error))
      names.push_back(win::Narrow(entry.path().filename().wstring()));
    std::sort(names.begin(), names.end());
    return names;
  }
  // The points of `folder`: its names that are named as points, each a whole environment file.
  std::vector<std::string> Points(const std::string& folder) const {
    std::vector<std::string> points;
    for (const std::string& name : Names(folder)) {
      if (!history::PointTimeOf(name)) continue;
      const MntFileReport report = ReadMntFile(folder + name);
      EXPECT_TRUE(report.Sound()) << name << ": " << (report.problems.empty() ? "" : report.problems[0]);
      points.push_back(name);
    }
    return points;
  }
  std::vector<std::string> Points() const { return Points(folder_); }

  std::string Log() const { return ReadAll(installation_.UserDocumentFolder() + "Tavora_log.csv"); }
  bool Logged(const std::string& line) const { return Log().find("," + line + "\r\n") != std::string::npos; }

  std::string Value(const std::string& name = "Name") const {
    std::string value;
    return Installation::GetString(kVersionKey + "\\System", name, value) ? value : "(none)";
  }

  Installation installation_;
  std::string data_, folder_;
};

// A point for the first run, none while nothing changed, then one more for each change: a
// registry value, a file (its time alone), the frame file.
TEST_F(HistoryTest, APointOnlyWhenSomethingChanged) {
  EXPECT_EQ(History(), DWORD{0});
  std::vector<std::string> points = Points();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(Logged("履歴追加 " + folder_ + points[0])) << Log();

  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points().size(), 1u);
  EXPECT_TRUE(Logged("履歴変更なし " + folder_ + points[0])) << Log();

  installation_.SetString(kVersionKey + "\\System", "Name", "second");
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points().size(), 2u);

  BinaryFile file;
  ASSERT_TRUE(file.Open(data_ + "b.dat", BinaryFile::Mode::ReadWrite));
  ASSERT_TRUE(file.SetModifiedTime(1500000000));
  file.Close();
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points().size(), 3u);

  Installation::WriteFile(installation_.UserAppDataFolder(), "USER.FRM", Bytes(MakeCustomisedFrameFileImage()));
  EXPECT_EQ(History(), DWORD{0});
  points = Points();
  EXPECT_EQ(points.size(), 4u);
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points(), points) << "nothing changed since";
  EXPECT_EQ(Names(folder_), points) << "nothing staged is left";
}

// Points named at chosen ages beside the newest: the rule keeps every point of the week, the
// newest of each older day and week; the budget then takes the oldest; a stranger stays.
TEST_F(HistoryTest, ThinningByTheRuleThenByTheBudget) {
  ASSERT_EQ(History(), DWORD{0});
  const std::vector<std::string> first = Points();
  ASSERT_EQ(first.size(), 1u);
  const std::string point = ReadAll(folder_ + first[0]);
  const std::string yesterday = PointDaysAgo(1, 8), morning = PointDaysAgo(10, 8), evening = PointDaysAgo(10, 20),
                    weeks = PointDaysAgo(100, 12), old = PointDaysAgo(300, 12);
  for (const std::string& name : {yesterday, morning, evening, weeks, old}) Installation::WriteFile(folder_, name, point);
  Installation::WriteFile(folder_, PointDaysAgo(400, 12), "a stranger's file named as a point");
  Installation::WriteFile(folder_, "notes.txt", "the user's");

  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Names(folder_),
            (std::vector<std::string>{PointDaysAgo(400, 12), weeks, evening, yesterday, first[0], "notes.txt"}));
  EXPECT_TRUE(Logged("履歴削除 " + folder_ + morning + " (間引き)")) << Log();
  EXPECT_TRUE(Logged("履歴削除 " + folder_ + old + " (間引き)")) << Log();
  EXPECT_EQ(ReadAll(folder_ + "notes.txt"), "the user's");

  // A budget of 0 MB leaves the newest alone, and the stranger.
  installation_.SetDword(kTavoraKey, "History Budget MB", 0);
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{PointDaysAgo(400, 12), first[0], "notes.txt"}));
  EXPECT_TRUE(Logged("履歴削除 " + folder_ + weeks + " (容量超過)")) << Log();
}

// "History Folder" of the user moves the points, the policy's wins over it, and a folder that is
// no full path is refused without writing anything.
TEST_F(HistoryTest, TheFolderValueAndThePolicyOverIt) {
  const std::string mine = installation_.TestFolder() + "Mine";
  installation_.SetString(kTavoraKey, "History Folder", mine);
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points(mine + "\\6.00\\").size(), 1u);
  EXPECT_FALSE(Exists(folder_));

  const std::string office = installation_.TestFolder() + "Office\\";
  ASSERT_TRUE(win::RegistryKey::Create(HKEY_LOCAL_MACHINE, kPolicyKey).SetString("History Folder", office));
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points(office + "6.00\\").size(), 1u) << "a first point there";
  EXPECT_EQ(Points(mine + "\\6.00\\").size(), 1u);

  ASSERT_TRUE(win::RegistryKey::Create(HKEY_LOCAL_MACHINE, kPolicyKey).SetString("History Folder", "relative\\path"));
  EXPECT_EQ(History(), static_cast<DWORD>(ExitCode::kStepFailed));
  EXPECT_TRUE(Logged("履歴ﾌｫﾙﾀﾞｴﾗｰ History Folder がフルパスではありません: relative\\path")) << Log();
  EXPECT_FALSE(Exists(installation_.ProgramFolder() + "relative"));
}

// Points of two days: a set from a day takes the newest point of that day or before, latest the
// newest, a day before every point nothing; the kinds, the preview and the undo as for a file.
TEST_F(HistoryTest, ASetFromAnyPoint) {
  ASSERT_EQ(History(), DWORD{0});
  installation_.SetString(kVersionKey + "\\System", "Name", "second");
  Installation::WriteFile(data_, "a.dat", "second a");
  ASSERT_EQ(History(), DWORD{0});
  const std::vector<std::string> taken = Points();
  ASSERT_EQ(taken.size(), 2u);
  const std::string march1 = "20240301-120000-00.mnt", march5 = "20240305-090000-00.mnt";
  ASSERT_TRUE(MoveFileW(win::Wide(folder_ + taken[0]).c_str(), win::Wide(folder_ + march1).c_str()));
  ASSERT_TRUE(MoveFileW(win::Wide(folder_ + taken[1]).c_str(), win::Wide(folder_ + march5).c_str()));
  installation_.SetString(kVersionKey + "\\System", "Name", "now");
  Installation::WriteFile(data_, "a.dat", "now a");

  // Registry only, from the end of 3 March: the point of 1 March.
  EXPECT_EQ(Run("/quiet /func restore /history 2024-03-03 /restore r"), DWORD{0});
  EXPECT_EQ(Value(), "first");
  EXPECT_EQ(ReadAll(data_ + "a.dat"), "now a");
  EXPECT_TRUE(Logged("履歴から設定 " + folder_ + march1)) << Log();
  // The undo takes it back like any other set.
  EXPECT_EQ(Run("/quiet /func undo"), DWORD{0});
  EXPECT_EQ(Value(), "now");

  // Files only, from the newest point.
  EXPECT_EQ(Run("/quiet /func restore /history latest /restore i"), DWORD{0});
  EXPECT_EQ(ReadAll(data_ + "a.dat"), "second a");
  EXPECT_EQ(Value(), "now");

  // The preview of a set from a time changes nothing and says what the set would.
  EXPECT_EQ(Run("/quiet /func restore /history \"2024-03-05 09:00\" /restore r /preview"),
            static_cast<DWORD>(ExitCode::kPreviewFoundChanges));
  EXPECT_EQ(Value(), "now");
  const std::string report = ReadAll(installation_.UserDocumentFolder() + "Tavora_preview.csv");
  EXPECT_NE(report.find(",\"registry changed " + kVersionKey + "\\System\\Name = \"\"now\"\" -> \"\"second\"\"\"\r\n"),
            std::string::npos)
      << report;

  // Before every point: nothing set, the set's code for a file it cannot use.
  const auto registry = Installation::RegistryState();
  EXPECT_EQ(Run("/quiet /func restore /history 2024-02-29 /restore fri"),
            static_cast<DWORD>(ExitCode::kEnvironmentFileUnusable));
  EXPECT_EQ(Installation::RegistryState(), registry);
  EXPECT_EQ(ReadAll(data_ + "a.dat"), "second a");
  EXPECT_TRUE(Logged("履歴ﾎﾟｲﾝﾄなし 2024-02-29 " + folder_)) << Log();
  EXPECT_EQ(Run("/quiet /func restore /history 2024-02-30 /restore r"), static_cast<DWORD>(ExitCode::kUsageError));
  EXPECT_EQ(Installation::RegistryState(), registry);
}

// A run killed before its point is in place leaves no point but a staged file, which the next
// run takes away; killed after, it leaves the whole point; killed while it thins, the next run
// thins the rest. Each next run works.
TEST_F(HistoryTest, ARunKilledAtChosenMomentsLeavesNoHalfPoint) {
  ASSERT_EQ(History(), DWORD{0});
  ASSERT_EQ(Points().size(), 1u);

  installation_.SetString(kVersionKey + "\\System", "Name", "second");
  {
    // Killed while it reads a file of its file data.
    e2e::HoldAt hold("save-file:2");
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/quiet /func history");
    ASSERT_TRUE(hold.WaitUntilHeld());
    tavora.Kill();
  }
  EXPECT_EQ(Points().size(), 1u);
  EXPECT_EQ(RunInterruptedAt("save-staged"), win::kInterruptedExitCode);
  EXPECT_EQ(Points().size(), 1u);
  EXPECT_EQ(Names(folder_).size(), 2u) << "the point staged whole beside its place";
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points().size(), 2u);
  EXPECT_EQ(Names(folder_), Points()) << "the staged file taken away";

  installation_.SetString(kVersionKey + "\\System", "Name", "third");
  EXPECT_EQ(RunInterruptedAt("history-point-added"), win::kInterruptedExitCode);
  EXPECT_EQ(Points().size(), 3u);
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points().size(), 3u) << "nothing changed since the point the killed run added";

  const std::string point = ReadAll(folder_ + Points()[0]);
  for (int days : {300, 301}) Installation::WriteFile(folder_, PointDaysAgo(days, 12), point);
  EXPECT_EQ(RunInterruptedAt("history-point-removed"), win::kInterruptedExitCode);
  EXPECT_EQ(Points().size(), 4u) << "one of the two old points removed";
  EXPECT_EQ(History(), DWORD{0});
  EXPECT_EQ(Points().size(), 3u);
}

// The wizard's set-from-file page lists the points newest first, each with its time and what
// changed since the point before; a point chosen there goes through the data selection tree
// item by item, as a file does.
TEST_F(HistoryTest, TheWizardListsThePointsAndAChosenOneGoesThroughTheTree) {
  ASSERT_EQ(History(), DWORD{0});
  installation_.SetString(kVersionKey + "\\System", "Name", "second");
  ASSERT_EQ(History(), DWORD{0});
  Installation::WriteFile(data_, "a.dat", "third a, longer");
  ASSERT_EQ(History(), DWORD{0});
  const std::vector<std::string> taken = Points();
  ASSERT_EQ(taken.size(), 3u);
  const char* const names[] = {"20240301-090000-00.mnt", "20240302-093015-00.mnt", "20240303-180000-00.mnt"};
  for (std::size_t i = 0; i < taken.size(); ++i)
    ASSERT_TRUE(MoveFileW(win::Wide(folder_ + taken[i]).c_str(), win::Wide(folder_ + names[i]).c_str()));
  installation_.SetString(kVersionKey + "\\System", "Name", "now");
  Installation::WriteFile(data_, "a.dat", "now a");

  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath());
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(tavora, 1008);  // set
  ASSERT_TRUE(at.page);
  const e2e::ListView list(e2e::FindControl(at.page, 1051));
  const std::vector<std::vector<std::string>> expected = {
      {"2024/03/03 18:00", "ﾌｧｲﾙ 1"}, {"2024/03/02 09:30", "ﾚｼﾞｽﾄﾘ 1"}, {"2024/03/01 09:00", "最初の履歴"}};
  EXPECT_TRUE(e2e::WaitUntil([&] { return list.Rows(2) == expected; })) << list.Rows(2).size();
  EXPECT_TRUE(e2e::IsChecked(at.page, 1049)) << "a file, until a point is chosen";
  ASSERT_TRUE(list.ClickRow(1));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::IsChecked(at.page, 1050); }));
  EXPECT_FALSE(e2e::TakeScreenshot(at.sheet.Handle(), e2e::CurrentTestName() + ".history_list").empty());

  // The point of 2 March through the tree: its System group, not its files.
  ASSERT_TRUE(at.sheet.Next());
  const HWND selection = at.sheet.WaitForPageOtherThan(at.page);
  ASSERT_TRUE(selection);
  const e2e::TreeView tree(e2e::FindControl(selection, 1035));
  ASSERT_TRUE(e2e::WaitUntil([&] { return tree.Find({"<基本>", "Files"}) != nullptr; }));
  ASSERT_TRUE(tree.ClickCheckBox(tree.Find({"<基本>", "Files"})));
  EXPECT_EQ(tree.State(tree.Find({"<基本>", "Files"})), e2e::CheckState::unchecked);
  EXPECT_EQ(tree.State(tree.Find({"<基本>", "System"})), e2e::CheckState::checked);
  ASSERT_TRUE(at.sheet.Finish());
  auto done = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(done);
  done->Press(IDOK);
  EXPECT_EQ(tavora.WaitForExit(), DWORD{0});
  EXPECT_EQ(Value(), "second");
  EXPECT_EQ(ReadAll(data_ + "a.dat"), "now a");
}

const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class HistoryScheduleTest : public ::testing::Test {
 protected:
  HistoryScheduleTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("5.00");
    installation_.AddVersion("6.00");
    installation_.WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
    Forget();
  }
  ~HistoryScheduleTest() override { Forget(); }

  static void Forget() {
    for (const char* name : {"Tavora History 6.00", "Tavora History 5.00"})
      win::RegistryKey::Open(HKEY_CURRENT_USER, kRunKey, KEY_SET_VALUE).DeleteValue(name);
  }

  DWORD Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    return tavora.WaitForExit().value_or(~DWORD{0});
  }

  std::string Log() const { return ReadAll(installation_.UserDocumentFolder() + "Tavora_log.csv"); }

  Installation installation_;
};

// /func schedule writes the Run value of the version (and says in the log whether a daily task
// was registered too: Wine's Task Scheduler keeps no task's program, so here it is not);
// /off removes it and leaves another version's.
TEST_F(HistoryScheduleTest, ScheduleAndOff) {
  EXPECT_EQ(Run("/quiet /func schedule"), DWORD{0});
  std::string value;
  ASSERT_TRUE(Installation::GetString(kRunKey, "Tavora History 6.00", value));
  EXPECT_EQ(value, "\"" + installation_.ProgramPath() + "\" /quiet /func history /ver 6.00");
  EXPECT_NE(Log().find(",履歴自動実行登録 ﾛｸﾞｵﾝ時 Tavora History 6.00\r\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find(",履歴自動実行 毎日の登録なし the Task Scheduler did not keep"), std::string::npos) << Log();

  EXPECT_EQ(Run("/func schedule /ver 5.00"), DWORD{0}) << "no window after a success";
  ASSERT_TRUE(Installation::GetString(kRunKey, "Tavora History 5.00", value));
  EXPECT_EQ(value, "\"" + installation_.ProgramPath() + "\" /quiet /func history /ver 5.00");

  EXPECT_EQ(Run("/quiet /func schedule /off"), DWORD{0});
  EXPECT_FALSE(Installation::GetString(kRunKey, "Tavora History 6.00", value));
  EXPECT_TRUE(Installation::GetString(kRunKey, "Tavora History 5.00", value));
  EXPECT_NE(Log().find(",履歴自動実行解除 ﾛｸﾞｵﾝ時 Tavora History 6.00\r\n"), std::string::npos) << Log();
  EXPECT_EQ(Run("/quiet /func schedule /off"), DWORD{0}) << "nothing left to remove";

  EXPECT_EQ(Run("/quiet /func history /off"), static_cast<DWORD>(ExitCode::kUsageError));
  EXPECT_EQ(Run("/quiet /func schedule /ver 7.00"), static_cast<DWORD>(ExitCode::kNotInstalled));
  EXPECT_FALSE(Installation::GetString(kRunKey, "Tavora History 7.00", value));
}

}  // namespace
