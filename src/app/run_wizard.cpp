// The dispatch after start-up: the wizard, trimmed to the function the command line asked for,
// or that function's operation without any window when no page is left.
#include <windows.h>

#include "app/application.h"
#include "app/history_schedule.h"
#include "core/text.h"
#include "operations/history/history_point_choice_win.h"
#include "operations/history/history_run_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/init/initialize_environment_win.h"
#include "operations/preview/preview_win.h"
#include "operations/save/save_environment_win.h"
#include "operations/set/command_line_restore_win.h"
#include "operations/set/restore_environment_win.h"
#include "operations/undo/undo_environment_win.h"
#include "win/help.h"
#include "wizard/sys_property_sheet.h"
#include "wizard/wizard_rules.h"

namespace {

// The manager knows the sheet while it exists.
class SheetRegistration {
 public:
  explicit SheetRegistration(CSysPropertySheet* sheet) { g_manage.sheet = sheet; }
  ~SheetRegistration() { g_manage.sheet = nullptr; }
  SheetRegistration(const SheetRegistration&) = delete;
  SheetRegistration& operator=(const SheetRegistration&) = delete;
};

void OpenHelpContents() { theApp.HelpRequest(0, HELP_CONTENTS); }

// Runs the command line's function when it needs no page.
void RunWithoutWizard() {
  switch (g_manage.mode) {
    case kModeInitialize: {
      std::string product;
      g_manage.GetProductName(g_manage.version.code, product);
      // A quiet run asked for the initialise by name, with nobody there to confirm it: it goes on.
      if (g_manage.ShowMessage(text::Format("%s の環境情報を初期化します。\nよろしいですか？", product.c_str()),
                               MB_YESNO | MB_ICONQUESTION, IDYES) != IDYES) {
        g_manage.RecordExit(ExitCode::kNothingDone);
        return;
      }
      g_manage.initFile = ChooseInitFile(false);
      InitializeEnvironment(g_manage);
      break;
    }
    case kModeSave:
      SaveEnvironment(g_manage);
      break;
    case kModeRestore:
      RestoreEnvironment(g_manage);
      break;
    default:
      break;
  }
}

// A preview asks nothing and shows no page: it reports what the set or the initialise of this
// command line would change, and changes nothing.
void RunPreview() {
  switch (g_manage.mode) {
    case kModeRestore:
      if (g_manage.environmentFile.empty()) break;
      if (!PrepareCommandLineRestore(g_manage)) return;
      PreviewRestore(g_manage);
      return;
    case kModeInitialize:
      g_manage.initFile = ChooseInitFile(false);
      PreviewInitialize(g_manage);
      return;
    default:
      break;
  }
  g_manage.RecordExit(ExitCode::kUsageError);  // only a set from a named file or an initialise
}

}  // namespace

void RARARORUze::RunWizard() {
  if (g_manage.versionMissing) {
    g_manage.RecordExit(ExitCode::kNotInstalled);
    return;
  }
  // /history where no set from it can run: nothing runs.
  if (history_.refused) return;
  // The history run and its registration have no page.
  if (history_.function == HistoryRequest::kRun && !g_manage.preview) {
    RunHistory(g_manage);
    return;
  }
  if (history_.function == HistoryRequest::kSchedule && !g_manage.preview) {
    ScheduleHistoryRun(history_.off);
    return;
  }
  // A set from the history is a set from the file of the point chosen; its preview too.
  if (history_.when && !ChooseHistoryPoint(g_manage, *history_.when, history_.whenText)) return;
  if (g_manage.preview) {
    RunPreview();
    return;
  }
  // The undo has no page: it sets the latest snapshot back and ends.
  if (g_manage.mode == kModeUndo) {
    UndoLatest(g_manage);
    return;
  }

  CSysPropertySheet sheet(nullptr);
  SheetRegistration registration(&sheet);
  win::SetHelpHandler(OpenHelpContents);

  const int function = g_manage.mode;
  if (function != kModeNone) {
    sheet.SetFunction(function);
    sheet.RemovePage(&sheet.FuncSelPage());
  }
  switch (function) {
    case kModeInitialize:
      sheet.RemovePage(&sheet.InitPage());
      break;
    case kModeSave:
      if (!g_manage.environmentFile.empty()) sheet.RemovePage(&sheet.ToFilePage());
      break;
    case kModeRestore:
      sheet.RemovePage(&sheet.DataSelPage());
      if (!PrepareCommandLineRestore(g_manage)) return;
      if (!g_manage.environmentFile.empty()) sheet.RemovePage(&sheet.FromFilePage());
      break;
    default:
      break;
  }

  if (sheet.GetPageCount() == 0) {
    RunWithoutWizard();
    return;
  }
  // A quiet run shows no wizard: a function that needs a page (none, or a save or set without a
  // file) is a usage error there.
  if (g_manage.quiet) {
    g_manage.RecordExit(ExitCode::kUsageError);
    return;
  }

  // A command-line set without a file ends on the set-from-file page: its text says Finish.
  if (sheet.GetPage(sheet.GetPageCount() - 1) == &sheet.FromFilePage()) {
    CSysFromFilePage& page = sheet.FromFilePage();
    page.SetDescription(wizard::ReplaceDescriptionTail(
        page.Description(), g_manage.fromFileText.size(),
        "環境情報の設定を行なうには、右記の項目を設定してから、「完了」を押してください。"));
  }
  sheet.DoModal();
  // Cancel, or a wizard that ended before any operation began.
  if (!g_manage.operationStarted) g_manage.RecordExit(ExitCode::kNothingDone);
}
