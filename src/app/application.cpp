#include "app/application.h"

#include <windows.h>
#include <htmlhelp.h>
#include <shellapi.h>

#include <algorithm>

#include "app/inexact_names.h"
#include "core/text.h"
#include "definition/definition_data.h"
#include "operations/manager/running_product_check.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/manager/unattended_message.h"
#include "operations/protected_values/force_handlers.h"
#include "operations/undo/undo_snapshot_win.h"
#include "productlibs/system_object.h"
#include "productlibs/version.h"
#include "win/handle.h"
#include "win/unattended.h"
#include "win/wide.h"

RARARORUze theApp;

std::vector<std::string> ProgramArguments(std::vector<std::string>& inexact) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return args;
  win::LocalMemory owner(argv);
  for (int i = 1; i < count; ++i) {
    args.push_back(win::Narrow(argv[i]));
    if (!win::RepresentableInCp932(argv[i])) inexact.push_back(args.back());
  }
  return args;
}

namespace {

// Reads the definition file once, into a model of its own, to prove it usable.
bool ProveDefinitionFileReadable(bool oldVersion) {
  TavoraDataManage data;
  const std::string path = data.LocateDefinitionFile("Tavora.exe", oldVersion);
  const bool read = !path.empty() && data.ReadDefinitionFile(path);
  data.ClearModel();
  return read;
}

// A run with a name CP932 cannot hold exactly stops here, before it reads or writes anything. Its
// line goes at the end of the log (a run stopped before it starts adds to the log, never replaces
// it); the log cannot be written when the documents folder is the name refused.
void RefuseToStart(const InexactName& name) {
  g_manage.NoteForLog(name.logLine);
  if (g_manage.quiet) g_manage.NoteForLog(UnattendedMessageLogText(name.message, ""));
  else g_manage.ShowMessage(name.message, MB_ICONERROR);
  g_manage.RecordExit(ExitCode::kNameNotRepresentable);
  g_manage.EndRun();
}

const std::string& DisplayName() {
  static const std::string none;
  return g_manage.products.empty() ? none : g_manage.products.back().second;
}

}  // namespace

bool RARARORUze::StartUpChecksPass(int installedCount, const std::vector<std::string>& installed) {
  if (installedCount < 0) {
    // The product's key is there but cannot be read: saying "not installed" would mislead.
    g_manage.ShowMessage(text::Format("%s のレジストリ情報を読み込めません。\nこのツールは使用できません。",
                                      DisplayName().c_str()),
                         MB_ICONWARNING);
    g_manage.RecordExit(ExitCode::kNotInstalled);
    return false;
  }
  if (installed.empty()) {
    g_manage.ShowMessage(text::Format("%s がインストールされていません。\nこのツールは使用できません。", DisplayName().c_str()),
                         MB_ICONWARNING);
    g_manage.RecordExit(ExitCode::kNotInstalled);
    return false;
  }

  // Without parameters the running check is always made, here and before each operation.
  if (!g_manage.commandLine) g_manage.checkRunning = true;
  if (g_manage.checkRunning) {
    switch (FindProcessByName("PLANOX")) {
      case kProcessRunning:
        g_manage.ShowMessage(DisplayName() + " が起動中のため、" + "環境保守は実行できません。\n\n" + DisplayName() +
                                 " を終了してから、処理を実行してください。",
                             MB_ICONWARNING);
        g_manage.RecordExit(ExitCode::kProductRunning);
        return false;
      case kProcessUnknown:
        g_manage.ShowMessage(g_manage.productExe + " が起動していないことを確認して、実行してください。", MB_ICONINFORMATION);
        break;
      case kProcessNotRunning:
        break;
    }
  }

  // A save for a version without a registry key ends without a message.
  if (g_manage.mode == kModeSave && g_manage.versionMissing) {
    g_manage.RecordExit(ExitCode::kNotInstalled);
    return false;
  }

  // Only a version that was never asked for is filled in: a version asked for whose key is
  // missing (in either edition) stays missing, and RunWizard then ends the run without touching
  // any other version.
  if (g_manage.version.code.empty() && !g_manage.versionMissing && !g_manage.products.empty())
    g_manage.SelectVersion(g_manage.products.back().first);

  if (!g_manage.commandLine &&
      std::find(installed.begin(), installed.end(), g_manage.version.code) == installed.end()) {
    g_manage.ShowMessage("メンテナンス対象となる " + DisplayName() + " がインストールされていません。\n\n" +
                             "このツールは使用できません。",
                         MB_ICONWARNING);
    g_manage.RecordExit(ExitCode::kNotInstalled);
    return false;
  }
  return true;
}

bool RARARORUze::InitInstance() {
  // The product library: path data, then the system object.
  BGB_fSystemSetting = 1;
  BGB_sCSys.PathData().InitPathData(1);
  bgblsysCreate();
  BGB_fSystemSetting = 1;

  g_manage.LoadProductData();
  RegisterForceHandlers();

  CSysCommandLineInfo info(g_manage, history_, [](const std::string& code) { g_manage.SelectVersion(code); });
  std::vector<std::string> inexactArguments;
  ParseCommandLine(info, ProgramArguments(inexactArguments));
  // From here on a quiet run shows no window: every message goes to the log.
  if (g_manage.quiet)
    win::SetUnattended([](const std::string& text, UINT flags, int answer) {
      g_manage.LogUnattendedMessage(text, flags, answer);
    });

  // Before anything is looked at or changed: a second run would share the staged files, the
  // temporary folder and the undo snapshots of the one under way.
  runLock_ = win::RunLock::Take();
  if (!runLock_) {
    g_manage.ShowMessage("環境保守は既に実行中です。\n\n実行中の環境保守を終了してから、処理を実行してください。", MB_ICONWARNING);
    g_manage.RecordExit(ExitCode::kAlreadyRunning);
    return false;
  }
  if (const std::optional<InexactName> inexact = FirstInexactName(inexactArguments)) {
    RefuseToStart(*inexact);
    return false;
  }

  std::vector<std::string> installed;
  const int installedCount = g_manage.GetInstalledVersions(installed);
  if (!StartUpChecksPass(installedCount, installed)) return false;

  helpFilePath_ = BGB_sCSys.Folder(SystemFolder::HelpFolder) + "tavora.CHM";

  const bool oldVersion = g_manage.commandLine && !g_manage.version.code.empty() &&
                          IsOldVersion(g_manage.version.code);
  if (!ProveDefinitionFileReadable(oldVersion)) {
    if (!g_manage.commandLine) g_manage.ShowMessage("設定用定義ファイルの読み込みに失敗しました。\n終了します。", MB_ICONERROR);
    g_manage.RecordExit(ExitCode::kDefinitionUnreadable);
    return false;
  }
  // What a run that was killed staged beside destinations is cleaned up before anything new
  // (not by a preview, which changes nothing), and the snapshots older versions kept in the
  // roaming profile are moved into the undo folder.
  if (!g_manage.preview) {
    g_manage.CleanUpInterruptedRuns();
    MoveRoamingSnapshots(g_manage);
  }
  RunWizard();
  g_manage.EndRun();
  return false;
}

int RARARORUze::ExitInstance() {
  binitSysExitFree();
  // The process's exit code tells a script how the run ended (the table is in docs/administration.md).
  return static_cast<int>(g_manage.RunExitCode());
}

void RARARORUze::HelpRequest(unsigned long, unsigned int) {
  HtmlHelpW(nullptr, win::Wide(helpFilePath_).c_str(), HH_DISPLAY_TOC, 0);
}
