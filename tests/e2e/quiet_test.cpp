// /quiet: a command-line run that shows no window at all. What it would have said goes to
// Tavora_log.csv, a question takes its unattended answer, and the exit code tells how it ended,
// also when the log cannot be written.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/byte_io.h"
#include "driver/driver.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/installation.h"
#include "frame/frame_file.h"
#include "operations/manager/exit_code.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kVersionKey = Installation::VersionKey("6.00");

std::string FixtureProgram(const std::string& name) {
  std::string path = std::string("Z:") + FIXTURE_PROGRAM_DIR + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// An environment file whose saved frame data is damaged, so the set's frame data step fails.
void WriteDamagedFrameFile(const std::string& path) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.frame = MakeDamagedFrameFileImage();
  WriteEnvironmentFixture(path, fixture);
}

// A run watched from start to end: its exit code, and every window it showed meanwhile.
struct WatchedRun {
  std::optional<DWORD> code;
  std::vector<std::string> windows;
};

WatchedRun RunWatched(const std::string& program, const std::string& arguments) {
  e2e::Process tavora = e2e::Process::Start(program, arguments);
  WatchedRun run;
  // A window that appeared would wait for an answer: the run would not end by itself.
  e2e::WaitUntil([&] {
    for (HWND window : e2e::FindWindows(tavora))
      run.windows.push_back(e2e::ClassName(window) + " \"" + e2e::WindowText(window) + "\"");
    return !tavora.IsRunning();
  });
  run.code = tavora.WaitForExit(e2e::Duration(0));
  return run;
}

struct Case {
  const char* what;
  std::string arguments;  // %F: the environment file in the test's folder
  ExitCode code;
  std::vector<std::string> logLines;  // texts of lines the log holds, in order
  std::function<void(Installation&, const std::string& file)> setUp = nullptr;
  bool logWritable = true, productRunning = false;
  std::function<void()> check = nullptr;  // what the run must have done
};

// Version 6.00 with the basic part installed, its definition saving the System key only.
void InstallSystemOnly(Installation& installation) {
  installation.AddVersion("6.00");
  installation.WriteDefinition(
      "app 1\n"
      "group System default\n"
      "  reg \\System\n");
  installation.InstallBasicPart(Installation::ReadFile(FixtureProgram("Planox.exe")));
}

std::string Value() {
  std::string value;
  return Installation::GetString(kVersionKey + "\\System", "Name", value) ? value : "(none)";
}

// Saved with "saved", then changed: a set of registry data makes it "saved" again.
void SavedThenChanged(Installation& installation, const std::string& file) {
  installation.SetString(kVersionKey + "\\System", "Name", "saved");
  e2e::Process save = e2e::Process::Start(installation.ProgramPath(), "/func save /file \"" + file + "\"");
  ASSERT_EQ(save.WaitForExit(), DWORD{0});
  installation.SetString(kVersionKey + "\\System", "Name", "changed");
}

const std::string kRunning =
    "ﾒｯｾｰｼﾞ PLANOX 2014 が起動中のため、環境保守は実行できません。 PLANOX 2014 を終了してから、処理を実行してください。";

TEST(Quiet, NoWindowTheLogAndTheExitCode) {
  const Case cases[] = {
      {"the product running", "/quiet /chkpro yes /func save /file %F", ExitCode::kProductRunning, {kRunning}, nullptr,
       true, true},
      {"the product running, the log unwritable", "/quiet /chkpro yes /func save /file %F", ExitCode::kProductRunning,
       {}, nullptr, false, true},
      {"an initialise: the quiet run asked for it", "/quiet /func init", ExitCode::kSuccess,
       {"ﾒｯｾｰｼﾞ PLANOX 2014 の環境情報を初期化します。 よろしいですか？ 応答:はい"},
       [](Installation& i, const std::string&) { i.SetString(kVersionKey + "\\System", "Name", "before"); }, true,
       false, [] { EXPECT_EQ(Value(), "(none)"); }},
      {"a failing step", "/quiet /func restore /file %F /restore f", ExitCode::kStepFailed,
       {"ﾒｯｾｰｼﾞ 環境情報（フレームデータ）の設定中にエラーが発生しました。 処理を中止します。"},
       [](Installation&, const std::string& file) { WriteDamagedFrameFile(file); }},
      {"a set, the log unwritable", "/quiet /func restore /file %F /restore r", ExitCode::kLogUnwritable, {},
       SavedThenChanged, false, false, [] { EXPECT_EQ(Value(), "saved"); }},
      {"a set that needs the wizard's page", "/quiet /func restore /restore r", ExitCode::kUsageError, {}},
      {"no function", "/quiet", ExitCode::kUsageError, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation installation(e2e::CurrentTestName());
    InstallSystemOnly(installation);
    const std::string file = installation.TestFolder() + "env.mnt";
    if (c.setUp) c.setUp(installation, file);
    const std::string log = installation.UserDocumentFolder() + "Tavora_log.csv";
    // A folder where the log would be: it cannot be opened.
    if (!c.logWritable) {
      ASSERT_TRUE(CreateDirectoryW(win::Wide(log).c_str(), nullptr));
    }
    std::optional<e2e::Process> product;
    if (c.productRunning) {
      product = e2e::Process::Start(installation.InstallFakeProduct("XPLANOX.EXE"));
      ASSERT_TRUE(e2e::WaitUntil([] { return !e2e::FindProcesses("XPLANOX.EXE").empty(); }));
    }
    std::string arguments = c.arguments;
    if (const std::size_t at = arguments.find("%F"); at != std::string::npos) arguments.replace(at, 2, "\"" + file + "\"");

    const WatchedRun run = RunWatched(installation.ProgramPath(), arguments);
    EXPECT_TRUE(run.windows.empty()) << arguments << ": " << run.windows.front();
    ASSERT_TRUE(run.code) << "did not end by itself: " << arguments;
    EXPECT_EQ(*run.code, static_cast<DWORD>(c.code)) << arguments;

    const std::string content = c.logWritable ? Installation::ReadFile(log) : std::string();
    std::size_t from = 0;
    for (const std::string& line : c.logLines) {
      const std::size_t at = content.find("," + line + "\r\n", from);
      EXPECT_NE(at, std::string::npos) << line << "\n" << content;
      if (at != std::string::npos) from = at;
    }
    if (c.logWritable && c.logLines.empty()) {
      EXPECT_EQ(content.find("ﾒｯｾｰｼﾞ"), std::string::npos) << content;
    }
    if (c.check) c.check();
  }
}

}  // namespace

namespace {

const std::string kAlreadyRunning = "環境保守は既に実行中です。\n\n実行中の環境保守を終了してから、処理を実行してください。";

// One run at a time for a user: a second run started while the first waits at its question is
// refused before it changes anything (in the wizard with a box, under /quiet in the log), and the
// first then completes.
TEST(OneRunAtATime, ASecondRunWhileOneRunsIsRefusedAndTheFirstCompletes) {
  Installation installation(e2e::CurrentTestName());
  InstallSystemOnly(installation);
  installation.SetString(kVersionKey + "\\System", "Name", "before");
  const std::string file = installation.TestFolder() + "env.mnt";
  const std::string log = installation.UserDocumentFolder() + "Tavora_log.csv";

  e2e::Process first = e2e::Process::Start(installation.ProgramPath(), "/func init");
  auto question = e2e::WaitForMessageBox(first, "PLANOX 2014 環境保守");
  ASSERT_TRUE(question);
  const auto registryBefore = Installation::RegistryState();

  const WatchedRun quiet = RunWatched(installation.ProgramPath(), "/quiet /func save /file \"" + file + "\"");
  EXPECT_TRUE(quiet.windows.empty()) << quiet.windows.front();
  ASSERT_TRUE(quiet.code);
  EXPECT_EQ(*quiet.code, static_cast<DWORD>(ExitCode::kAlreadyRunning));
  EXPECT_FALSE(Installation::FileExists(file));
  std::string expected = kAlreadyRunning;
  for (std::size_t at; (at = expected.find('\n')) != std::string::npos;) expected.replace(at, 1, " ");
  while (expected.find("  ") != std::string::npos) expected.replace(expected.find("  "), 2, " ");
  EXPECT_NE(Installation::ReadFile(log).find(",ﾒｯｾｰｼﾞ " + expected + "\r\n"), std::string::npos)
      << Installation::ReadFile(log);

  e2e::Process wizard = e2e::Process::Start(installation.ProgramPath(), "");
  auto refusal = e2e::WaitForMessageBox(wizard, "PLANOX 2014 環境保守");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->Text(), kAlreadyRunning);
  EXPECT_EQ(refusal->Icon(), e2e::MessageIcon::exclamation);
  EXPECT_TRUE(refusal->Press(IDOK));
  EXPECT_EQ(wizard.WaitForExit(), static_cast<DWORD>(ExitCode::kAlreadyRunning));
  EXPECT_EQ(Installation::RegistryState(), registryBefore);

  EXPECT_TRUE(question->Press(IDYES));  // a run with parameters says no more
  EXPECT_EQ(first.WaitForExit(), DWORD{0});
  EXPECT_EQ(Value(), "(none)");
}

}  // namespace
