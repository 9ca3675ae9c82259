// Returning the environment to the state right after installation: the user's frame file goes,
// the version's registry key is rebuilt keeping three values, and the file data of the
// initialisation file that the product ships is set.
#include <windows.h>

#include "core/text.h"
#include "operations/tavora_manage_win.h"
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
  return dialog.DoModal() ? dialog.PathName() : std::string();
}

bool TavoraManage::InitializeEnvironment() {
  // Every destination is resolved from what the registry names now: the reset below removes
  // "System Work Path" with the version key, before the file data step sets folder type 0. The
  // snapshot, the file data step and a preview thus name the same paths.
  const PinnedWorkFolder pin(*this);
  // Nothing changes unless what the initialise may change has been saved to take it back.
  if (!TakeInitSnapshot()) return false;
  operationStarted = true;
  Progress().BeginStep(ProgressStep::Registry, 0);
  // Each step goes on after a failed one, as the user has been told; the exit code keeps it.
  const bool frameDeleted = DeleteFrameFile();
  const bool registryReset = ResetProductRegistry();
  const bool initFileSet = ApplyInitFile();
  if (!frameDeleted || !registryReset || !initFileSet) RecordExit(ExitCode::kStepFailed);
  return true;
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

bool TavoraManage::ApplyInitFile() {
  if (initFile.empty()) return true;
  if (CheckEnvironmentFile(initFile, "", fileVersionText) == -1) {
    ShowMessage("初期化ファイルが未対応のバージョンです。\n", MB_ICONERROR);
    return false;
  }
  TavoraLogFile logFile;
  TavoraLogFile* log = OpenLogFile(logFile) ? &logFile : nullptr;
  zentorRestore = false;
  try {
    return RestoreFileData(initFile, true, log);
  } catch (const std::exception&) {
    return false;  // the library's standard error or the archive's end of data
  }
}
