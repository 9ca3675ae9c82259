// Tavora.exe at start-up: the checks that refuse to run, each message read and answered through
// its window, and the runs that end without a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/driver.h"
#include "definition/definition_writer.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/installation.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";
const std::string kNotInstalled = "PLANOX 2014 がインストールされていません。\nこのツールは使用できません。";
const std::string kRunning =
    "PLANOX 2014 が起動中のため、環境保守は実行できません。\n\nPLANOX 2014 を終了してから、処理を実行してください。";
const std::string kVersionMissing =
    "メンテナンス対象となる PLANOX 2014 がインストールされていません。\n\nこのツールは使用できません。";
const std::string kDefinitionUnreadable = "設定用定義ファイルの読み込みに失敗しました。\n終了します。";

std::string DefinitionBytes() {
  const auto bytes = BuildDefinitionFile(
      "app 1\n"
      "group System default\n"
      "  reg \\System\n");
  return std::string(bytes.begin(), bytes.end());
}

// Starts Tavora.exe, expects one message box with `text` and `icon`, presses OK and expects the
// program to end.
void ExpectRefusal(const Installation& installation, const std::string& arguments, const std::string& text,
                   e2e::MessageIcon icon) {
  e2e::Process tavora = e2e::Process::Start(installation.ProgramPath(), arguments);
  auto box = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(box) << "no message box for: " << arguments;
  EXPECT_EQ(box->Text(), text);
  EXPECT_EQ(box->Icon(), icon);
  e2e::TakeScreenshot(box->Handle(), e2e::CurrentTestName());
  EXPECT_TRUE(box->Press(IDOK));
  EXPECT_TRUE(tavora.WaitForExit()) << "still running after the message: " << arguments;
}

// Starts Tavora.exe and expects it to end by itself without showing a window.
void ExpectSilentEnd(const Installation& installation, const std::string& arguments) {
  e2e::Process tavora = e2e::Process::Start(installation.ProgramPath(), arguments);
  EXPECT_TRUE(tavora.WaitForExit()) << "did not end by itself: " << arguments;
}

TEST(StartUp, ProductNotInstalled) {
  Installation installation(e2e::CurrentTestName());
  installation.WriteDefinitionFile(DefinitionBytes());
  // No product key at all, with and without parameters.
  ExpectRefusal(installation, "", kNotInstalled, e2e::MessageIcon::exclamation);
  ExpectRefusal(installation, "/func save /file C:\\a.mnt", kNotInstalled, e2e::MessageIcon::exclamation);
  // Only subkeys that are no versions: third character from the end 'T', or shorter than 4.
  installation.AddKey(std::string(Installation::kBaseKey) + "6T00");
  installation.AddKey(std::string(Installation::kBaseKey) + "6.0");
  ExpectRefusal(installation, "", kNotInstalled, e2e::MessageIcon::exclamation);
}

TEST(StartUp, ProductRunning) {
  Installation installation(e2e::CurrentTestName());
  installation.AddVersion("6.00");
  installation.WriteDefinitionFile(DefinitionBytes());
  e2e::Process product = e2e::Process::Start(installation.InstallFakeProduct("XPLANOX.EXE"));
  ASSERT_TRUE(e2e::WaitUntil([] { return !e2e::FindProcesses("XPLANOX.EXE").empty(); }));

  ExpectRefusal(installation, "", kRunning, e2e::MessageIcon::exclamation);
  ExpectRefusal(installation, "/chkpro yes", kRunning, e2e::MessageIcon::exclamation);
  // Parameters without /chkpro yes: the processes are not looked at, and the save runs.
  const std::string saved = installation.TestFolder() + "running.mnt";
  ExpectSilentEnd(installation, "/chkpro no /func save /file " + saved);
  EXPECT_NE(GetFileAttributesW(win::Wide(saved).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(StartUp, VersionNotInstalled) {
  Installation installation(e2e::CurrentTestName());
  installation.AddVersion("5.00");
  installation.WriteDefinitionFile(DefinitionBytes());
  ExpectRefusal(installation, "", kVersionMissing, e2e::MessageIcon::exclamation);
}

TEST(StartUp, DefinitionFileUnreadable) {
  Installation installation(e2e::CurrentTestName());
  installation.AddVersion("6.00");
  // None beside the program.
  ExpectRefusal(installation, "", kDefinitionUnreadable, e2e::MessageIcon::stop);
  ExpectSilentEnd(installation, "/func other");
  // Two of them: not exactly one, so none is taken.
  installation.WriteDefinitionFile(DefinitionBytes(), "Tavora.tvv");
  installation.WriteDefinitionFile(DefinitionBytes(), "Second.tvv");
  ExpectRefusal(installation, "", kDefinitionUnreadable, e2e::MessageIcon::stop);
  ExpectSilentEnd(installation, "/func other");
}

// A folder whose name ends in .tvv is no definition file: the one file beside it is used.
TEST(StartUp, AFolderNamedLikeADefinitionFileDoesNotCount) {
  Installation installation(e2e::CurrentTestName());
  installation.AddVersion("6.00");
  installation.WriteDefinitionFile(DefinitionBytes());
  ASSERT_TRUE(CreateDirectoryW(win::Wide(installation.ProgramFolder() + "Backup.tvv").c_str(), nullptr));
  const std::string saved = installation.TestFolder() + "saved.mnt";
  ExpectSilentEnd(installation, "/func save /file \"" + saved + "\"");
  EXPECT_NE(GetFileAttributesW(win::Wide(saved).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(StartUp, MissingVersionKeyEndsWithoutAWindow) {
  Installation installation(e2e::CurrentTestName());
  installation.AddVersion("6.00");
  installation.WriteDefinitionFile(DefinitionBytes());
  // A save for a version without a registry key ends at once.
  ExpectSilentEnd(installation, "/func save /ver 5.00 /file C:\\a.mnt");
  // The E edition lists its versions under its own base key. Its 6.00 has no key, and the
  // default version looked up in the E edition's base key is missing too: nothing to work on.
  installation.AddKey("Software\\VEVUDAZ\\QuorilE\\5.00");
  ExpectSilentEnd(installation, "/func init /ver 6.00e");
}

// A version asked for on the command line whose key is missing is never replaced by another:
// every run ends without a window and leaves the installed 6.00 (and its log) alone. The E
// edition's base key lists 6.00, but the E edition keeps no key for it.
TEST(StartUp, MissingAskedVersionNeverFallsBackToAnother) {
  Installation installation(e2e::CurrentTestName());
  installation.AddVersion("6.00");
  installation.AddKey(std::string(Installation::kBaseKeyE) + "6.00");
  installation.WriteDefinitionFile(DefinitionBytes());
  installation.SetString(Installation::VersionKey("6.00") + "\\System", "Name", "installed");
  installation.SetFrameName("6.00", "kept.FRM");
  // The base part's program, so that a set that went on would really set equipment 1.
  {
    std::ifstream in(std::filesystem::path(win::Wide(installation.ProgramPath())), std::ios::binary);
    Installation::WriteFile(installation.ProgramFolder(), "Planox.exe",
                            std::string(std::istreambuf_iterator<char>(in), {}));
  }
  EnvironmentFixture fixture;
  RegistrySection registry;
  registry.appKeyPath = Installation::VersionKey("5.00");
  registry.keys.push_back({"", {}});
  registry.keys.push_back({"\\System", {{"Name", REG_SZ, {'f', 'i', 'l', 'e', 0}}}});
  fixture.registry = registry;
  const std::string file = installation.TestFolder() + "env.mnt";
  WriteEnvironmentFixture(file, fixture);
  const std::string saved = installation.TestFolder() + "saved.mnt";

  const std::string quotedFile = " /file \"" + file + "\"", quotedSaved = " /file \"" + saved + "\"";
  const std::string runs[] = {
      "/func restore /ver 5.00 /restore r" + quotedFile, "/func init /ver 5.00",
      "/func save /ver 5.00" + quotedSaved,              "/func restore /ver 6.00e /restore r" + quotedFile,
      "/func init /ver 6.00e",                           "/func save /ver 6.00e" + quotedSaved,
  };
  for (const std::string& arguments : runs) {
    ExpectSilentEnd(installation, arguments);
    std::string value;
    EXPECT_TRUE(Installation::GetString(Installation::VersionKey("6.00") + "\\System", "Name", value) &&
                value == "installed")
        << arguments << ": " << value;
    EXPECT_TRUE(Installation::GetString(Installation::VersionKey("6.00") + "\\General", "Frame Name", value))
        << arguments;
    EXPECT_EQ(GetFileAttributesW(win::Wide(installation.UserDocumentFolder() + "Tavora_log.csv").c_str()),
              INVALID_FILE_ATTRIBUTES)
        << arguments;
    EXPECT_EQ(GetFileAttributesW(win::Wide(saved).c_str()), INVALID_FILE_ATTRIBUTES) << arguments;
  }
}

}  // namespace
