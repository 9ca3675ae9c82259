// Returning the environment to the state right after installation: the user's frame file goes,
// the version's registry key is rebuilt keeping three values, and the file data of the
// initialisation file that the product ships is set. As a set does, it prepares first (the
// initialisation file checked whole and its files staged beside their targets), takes the undo
// snapshot, and only then deletes, rebuilds and puts the staged files in place.
#include <windows.h>

#include <exception>
#include <memory>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/environment_file_kind.h"
#include "operations/file_delay_copy.h"
#include "operations/set_format_win.h"
#include "operations/tavora_manage_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/tavora_util.h"
#include "productlibs/file_find_win.h"
#include "productlibs/log_file.h"
#include "productlibs/system_object.h"
#include "win/file_dialog.h"
#include "win/main_window.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

constexpr const char* kInitFilePattern = "Tavora*.imt";

}  // namespace

std::string TavoraManage::ChooseInitFile(bool mayAsk) {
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

bool TavoraManage::InitializeEnvironment() {
  // Every destination is resolved from what the registry names now: the reset below removes
  // "System Work Path" with the version key, before the file data is put in place. The
  // snapshot, the file data step and a preview thus name the same paths.
  const PinnedWorkFolder pin(*this);
  // The log is written when there are files to set.
  TavoraLogFile logFile;
  TavoraLogFile* log = !initFile.empty() && OpenLogFile(logFile) ? &logFile : nullptr;
  // The initialisation file is read and checked whole, and its files staged, before anything is
  // deleted: a file that cannot be used refuses the initialise with nothing changed.
  // The entries' layout follows the file's version.
  const int kind = initFile.empty() ? kEnvironmentUnusable : CheckEnvironmentFile(initFile, "", fileVersionText);
  zentorRestore = false;
  OpenedEnvironmentFile opened;
  const std::unique_ptr<SetFormat> format = MakeSetFormat(*this, initFile, false);
  SetRun run{initFile, opened, *format, log, {}};
  if (!PrepareInitFile(run, kind)) {
    DiscardPrepared(run.plan);
    return false;
  }
  // Nothing changes unless what the initialise may change has been saved to take it back.
  if (!TakeInitSnapshot(run.plan.targets, log)) {
    DiscardPrepared(run.plan);
    return false;
  }
  run.plan.folders.Keep();
  MarkAbsentDestinations();
  operationStarted = true;
  Progress().BeginStep(ProgressStep::Registry, 0);
  // Each step goes on after a failed one; the exit code and the message keep it.
  std::string failures;
  const std::string frameFile = GetFrameFilePath();
  if (!DeleteFrameFile()) failures += "\n" + frameFile;
  if (!ResetProductRegistry()) failures += "\n" + version.appKeyPath;
  const std::vector<DelayCopyFailure> notPlaced = PutStagedFilesInPlace(log);
  if (failures.empty() && notPlaced.empty()) return true;
  RecordExit(ExitCode::kStepFailed);
  if (!commandLine) {
    std::string message = "環境情報の初期化中にエラーが発生しました。";
    if (!failures.empty()) message += "\n\n次の項目を初期化できませんでした。" + failures;
    if (!notPlaced.empty()) message += "\n\n" + FilesNotPlacedMessage("初期化ファイルの内容を設定できませんでした。", notPlaced);
    else message += "\n\nこの処理の前の状態には、元に戻す機能で戻すことができます。";
    ShowMessage(message, MB_ICONERROR);
  }
  return false;
}

bool TavoraManage::PrepareInitFile(SetRun& run, int kind) {
  if (initFile.empty()) return true;
  auto refuse = [&](const std::string& problem, const std::string& message) {
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    BFL_CTavoraUtil::LogOutput(run.log, "初期化ﾌｧｲﾙ読込みｴﾗｰ " + initFile + " " + problem);
    if (!commandLine) ShowMessage(message, MB_ICONERROR);
    return false;
  };
  if (kind == kEnvironmentUnusable) {
    // Shown whatever the run: the initialise stops here, with nothing changed.
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    BFL_CTavoraUtil::LogOutput(run.log, "初期化ﾌｧｲﾙ読込みｴﾗｰ " + initFile + " not an initialisation file of this version");
    ShowMessage("初期化ファイルが未対応のバージョンです。\n", MB_ICONERROR);
    return false;
  }
  const std::string unreadable = "初期化ファイルを読み込めないため、初期化できません。\n何も変更していません。\n\n" + initFile;
  std::string problem;
  if (!OpenEnvironmentFile(initFile, run.opened, problem, BinaryFile::Mode::ReadDenyWrite))
    return refuse(problem, unreadable);
  const NoFoldersMade noFolders(*this);
  run.plan.queuedBefore = delayedCopies.Origins();
  PrepareOutcome outcome = PrepareOutcome::Failed;
  try {
    outcome = PrepareFileData(run, true, problem);
  } catch (const std::exception&) {
    outcome = PrepareOutcome::Failed;  // the library's standard error or the archive's end of data
  }
  if (outcome == PrepareOutcome::Done) return true;
  if (outcome == PrepareOutcome::Damaged) return refuse(problem, unreadable);
  return refuse("its files cannot be staged (see above)",
                "初期化ファイルの内容を準備できないため、初期化できません。\n何も変更していません。\n\n" + initFile);
}

bool TavoraManage::DeleteFrameFile() {
  const std::string path = GetFrameFilePath();
  if (path.empty()) return true;
  return DeleteFileW(win::Wide(path).c_str()) != 0;
}

TavoraManage::InitialiseKeptValues TavoraManage::ReadInitialiseKeptValues() const {
  InitialiseKeptValues kept;
  const std::string systemKey = text::Format("%s\\%s", version.appKeyPath.c_str(), "System");
  const std::string generalKey = text::Format("%s\\%s", version.appKeyPath.c_str(), "General");
  RegGetString(systemKey, "Secret File Name", kept.secretFileName);
  if (!RegGetMultiString(systemKey, "Default Folder", kept.defaultFolder)) kept.defaultFolder.clear();
  RegGetString(generalKey, "Start Up Application", kept.startUpApplication);
  return kept;
}

bool TavoraManage::ResetProductRegistry() {
  if (version.code.empty() || version.appKeyPath.empty()) return false;  // no version key to rebuild
  const std::string systemKey = text::Format("%s\\%s", version.appKeyPath.c_str(), "System");
  const std::string generalKey = text::Format("%s\\%s", version.appKeyPath.c_str(), "General");
  const InitialiseKeptValues kept = ReadInitialiseKeptValues();
  const std::string& secretFileName = kept.secretFileName;
  const std::vector<std::string>& defaultFolder = kept.defaultFolder;
  const std::string& startUpApplication = kept.startUpApplication;

  RegDeleteTree(version.appKeyPath);
  // The key of the version initialised, and no other: recreating another version's key would
  // make that version look installed.
  const bool created = static_cast<bool>(win::RegistryKey::Create(HKEY_CURRENT_USER, version.appKeyPath));
  if (!created) RegDeleteTree(version.appKeyPath);
  // The kept values are written back even when the version key could not be made again: their
  // writers create the keys they need, and losing them would lose the user's settings.
  if (!secretFileName.empty()) RegSetString(secretFileName, systemKey, "Secret File Name");
  if (!defaultFolder.empty()) RegSetMultiString(defaultFolder, systemKey, "Default Folder");
  if (!startUpApplication.empty()) RegSetString(startUpApplication, generalKey, "Start Up Application");
  return created;
}
