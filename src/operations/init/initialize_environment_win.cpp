// Returning the environment to the state right after installation: the user's frame file goes,
// the version's registry key is rebuilt keeping three values, and the file data of the
// initialisation file that the product ships is set. As a set does, it prepares first (the
// initialisation file checked whole and its files staged beside their targets), takes the undo
// snapshot, and only then deletes, rebuilds and puts the staged files in place.
//
// This file holds the order. Each step keeps its prepare, apply and preview in a file of its own:
// delete_frame_file_win.cpp, reset_product_registry_win.cpp, init_file_data_win.cpp (whose staged
// files are put in place as a set's are).
#include "operations/init/initialize_environment_win.h"

#include <windows.h>

#include <exception>
#include <memory>

#include "core/text.h"
#include "operations/init/delete_frame_file_win.h"
#include "operations/init/init_file_data_win.h"
#include "operations/init/reset_product_registry_win.h"
#include "operations/manager/environment_file_kind.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/restore_environment_win.h"
#include "operations/set/restore_file_data_win.h"
#include "operations/set/set_format_win.h"
#include "operations/staging/file_delay_copy.h"
#include "operations/undo/undo_snapshot_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_find_win.h"
#include "productlibs/log_file.h"
#include "productlibs/system_object.h"
#include "win/file_dialog.h"
#include "win/main_window.h"

namespace {

constexpr const char* kInitFilePattern = "Tavora*.imt";

}  // namespace

std::string ChooseInitFile(bool mayAsk) {
  const std::string& folder = BGB_sCSys.Folder(SystemFolder::ProgramFolder);
  LFileFind find;
  std::string found, chosen;
  int count = 0;
  // The file system's pattern also matches longer extensions through short names: only ".imt"
  // itself counts.
  while (lfileFindFileAll(find, folder + kInitFilePattern, kFindFilesOnly, found) == kFindFound) {
    if (text::EqualNoCase(text::ExtensionOf(found), ".imt")) {
      ++count;
      chosen = found;
    }
  }
  lfileFindFileAllEnd(find);
  if (count <= 1) return count == 1 ? chosen : std::string();
  if (!mayAsk) return {};
  win::FileDialog dialog(true, "imt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         text::Format("設定ファイル (%s)|%s||", kInitFilePattern, kInitFilePattern), win::MainWindow());
  dialog.SetInitialFolder(folder);
  dialog.SetTitle("定義ファイルを選択してください");
  // A choice CP932 cannot name exactly is no file of ours: none chosen.
  return dialog.DoModal() ? dialog.PathName().value_or(std::string()) : std::string();
}

bool InitializeEnvironment(TavoraManage& manage) {
  // Every destination is resolved from what the registry names now: the reset below removes
  // "System Work Path" with the version key, before the file data is put in place. The
  // snapshot, the file data step and a preview thus name the same paths.
  const TavoraManage::PinnedWorkFolder pin(manage);
  const std::string& initFile = manage.initFile;
  // The log is written when there are files to set.
  TavoraLogFile logFile;
  TavoraLogFile* log = !initFile.empty() && manage.OpenLogFile(logFile) ? &logFile : nullptr;
  // The initialisation file is read and checked whole, and its files staged, before anything is
  // deleted: a file that cannot be used refuses the initialise with nothing changed.
  // The entries' layout follows the file's version.
  const int kind =
      initFile.empty() ? kEnvironmentUnusable : manage.CheckEnvironmentFile(initFile, "", manage.fileVersionText);
  manage.zentorRestore = false;
  OpenedEnvironmentFile opened;
  const std::unique_ptr<SetFormat> format = MakeSetFormat(manage, initFile, false);
  SetRun run{initFile, opened, *format, log, {}};
  if (!PrepareInitFile(manage, run, kind)) {
    DiscardPrepared(manage, run.plan);
    return false;
  }
  // Nothing changes unless what the initialise may change has been saved to take it back.
  TakenSnapshot snapshot;
  if (!TakeInitSnapshot(manage, run.plan.targets, log, snapshot)) {
    DiscardPrepared(manage, run.plan);
    return false;
  }
  run.plan.folders.Keep();
  MarkAbsentDestinations(manage, snapshot.absentTargets);
  manage.operationStarted = true;
  manage.Progress().BeginStep(ProgressStep::Registry, 0);
  // Each step goes on after a failed one; the exit code and the message keep it.
  std::string failures;
  const std::string frameFile = manage.GetFrameFilePath();
  if (!DeleteFrameFile(manage)) failures += "\n" + frameFile;
  if (!ResetProductRegistry(manage)) failures += "\n" + manage.version.appKeyPath;
  const std::vector<DelayCopyFailure> notPlaced = PutStagedFilesInPlace(manage, run);
  if (failures.empty() && notPlaced.empty()) return true;
  manage.RecordExit(ExitCode::kStepFailed);
  if (!manage.commandLine) {
    std::string message = "環境情報の初期化中にエラーが発生しました。";
    if (!failures.empty()) message += "\n\n次の項目を初期化できませんでした。" + failures;
    if (!notPlaced.empty()) message += "\n\n" + FilesNotPlacedMessage("初期化ファイルの内容を設定できませんでした。", notPlaced);
    else message += "\n\nこの処理の前の状態には、元に戻す機能で戻すことができます。";
    manage.ShowMessage(message, MB_ICONERROR);
  }
  return false;
}
