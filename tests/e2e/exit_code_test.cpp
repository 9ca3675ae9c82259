// The exit code of each way a run ends, for scripts that run Tavora.exe unattended.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "definition/definition_writer.h"
#include "driver/driver.h"
#include "fixtures/installation.h"
#include "operations/manager/exit_code.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";

std::string DefinitionBytes() {
  const auto bytes = BuildDefinitionFile(
      "app 1\n"
      "group System default\n"
      "  reg \\System\n");
  return std::string(bytes.begin(), bytes.end());
}

// What the user does while the run waits: nothing, or answer its one message box or its wizard.
enum class Answer { none, messageOk, messageNo, wizardCancel };

struct Case {
  const char* what;
  std::string arguments;  // %F: a file in the test's folder, %D: another one
  Answer answer;
  ExitCode code;
  std::function<void(Installation&)> setUp = nullptr;  // beyond an installed 6.00 with a definition file
  bool installed = true, definition = true, productRunning = false;
};

std::string Expand(std::string text, const Installation& installation) {
  for (std::size_t at; (at = text.find("%F")) != std::string::npos;)
    text.replace(at, 2, "\"" + installation.TestFolder() + "env.mnt\"");
  for (std::size_t at; (at = text.find("%D")) != std::string::npos;)
    text.replace(at, 2, "\"" + installation.TestFolder() + "folder.mnt\"");
  return text;
}

void SaveFirst(Installation& installation) {
  // The update libraries' name list: a set reads it after the registry data.
  installation.WriteEquipmentLibraryNames();
  e2e::Process save = e2e::Process::Start(installation.ProgramPath(), Expand("/func save /file %F", installation));
  ASSERT_EQ(save.WaitForExit(), DWORD{0});
}

TEST(ExitCode, EachWayARunEnds) {
  const Case cases[] = {
      {"a save", "/func save /file %F", Answer::none, ExitCode::kSuccess},
      {"a set", "/func restore /file %F /restore r", Answer::none, ExitCode::kSuccess, SaveFirst},
      {"No at the initialise question", "/func init", Answer::messageNo, ExitCode::kNothingDone},
      {"the wizard cancelled", "", Answer::wizardCancel, ExitCode::kNothingDone},
      {"an unknown key, the save done all the same", "/func save /bogus /file %F", Answer::none,
       ExitCode::kUsageError},
      {"an unknown function", "/func other", Answer::wizardCancel, ExitCode::kUsageError},
      {"a preview of a save", "/func save /file %F /preview", Answer::none, ExitCode::kUsageError},
      {"no product", "/func save /file %F", Answer::messageOk, ExitCode::kNotInstalled, nullptr, false},
      {"a version without its key", "/func save /ver 5.00 /file %F", Answer::none, ExitCode::kNotInstalled},
      {"a set for a version without its key", "/func restore /ver 5.00 /file %F /restore r", Answer::none,
       ExitCode::kNotInstalled},
      {"the product running", "/chkpro yes /func save /file %F", Answer::messageOk, ExitCode::kProductRunning,
       nullptr, true, true, true},
      {"no definition file", "/func save /file %F", Answer::none, ExitCode::kDefinitionUnreadable, nullptr, true,
       false},
      {"a set of a missing file, silent on screen", "/func restore /file %F /restore r", Answer::none,
       ExitCode::kEnvironmentFileUnusable},
      {"a set of a file that is no environment file", "/func restore /file %F /restore r", Answer::none,
       ExitCode::kEnvironmentFileUnusable,
       [](Installation& i) { Installation::WriteFile(i.TestFolder(), "env.mnt", "text"); }},
      {"a save onto a folder", "/func save /file %D", Answer::none, ExitCode::kStepFailed,
       [](Installation& i) { CreateDirectoryW(win::Wide(i.TestFolder() + "folder.mnt").c_str(), nullptr); }},
      {"an initialise preview", "/func init /preview", Answer::none, ExitCode::kPreviewFoundChanges},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation installation(e2e::CurrentTestName());
    if (c.installed) installation.AddVersion("6.00");
    if (c.definition) installation.WriteDefinitionFile(DefinitionBytes());
    if (c.setUp) c.setUp(installation);
    std::optional<e2e::Process> product;
    if (c.productRunning) {
      product = e2e::Process::Start(installation.InstallFakeProduct("XPLANOX.EXE"));
      ASSERT_TRUE(e2e::WaitUntil([] { return !e2e::FindProcesses("XPLANOX.EXE").empty(); }));
    }
    const std::string arguments = Expand(c.arguments, installation);
    e2e::Process tavora = e2e::Process::Start(installation.ProgramPath(), arguments);
    switch (c.answer) {
      case Answer::none: break;
      case Answer::messageOk:
      case Answer::messageNo: {
        auto box = e2e::WaitForMessageBox(tavora, kCaption);
        ASSERT_TRUE(box) << arguments;
        ASSERT_TRUE(box->Press(c.answer == Answer::messageOk ? IDOK : IDNO));
        break;
      }
      case Answer::wizardCancel: {
        HWND sheet = e2e::WaitForWindow(tavora, {"#32770", kCaption + " - 作業項目の選択"});
        ASSERT_TRUE(sheet) << arguments;
        ASSERT_TRUE(e2e::PropertySheetWindow(sheet).Cancel());
        break;
      }
    }
    const auto code = tavora.WaitForExit();
    ASSERT_TRUE(code) << "did not end by itself: " << arguments;
    EXPECT_EQ(*code, static_cast<DWORD>(c.code)) << arguments;
    const bool saved = Installation::FileExists(installation.TestFolder() + "env.mnt");
    if (c.arguments == "/func save /bogus /file %F") {
      EXPECT_TRUE(saved) << "a usage error changes what the run does";
    }
    if (c.arguments == "/func save /file %F /preview") {
      EXPECT_FALSE(saved) << "a preview of a save saved";
    }
  }
}

}  // namespace
