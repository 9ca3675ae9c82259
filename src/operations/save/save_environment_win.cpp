// Saving the environment into one environment information file.
//
// The file is written under a staging name beside the target and put in place only when the
// whole save has succeeded: a save that fails never destroys the file that was at the target
// path, and leaves no staging file behind. So does a save the user cancels: it stops before its
// next step or file. The steps, in order: the registry data (save_registry_data_win.cpp), the
// frame file, the password file, the file data (save_file_data_win.cpp).
#include "operations/save/save_environment_win.h"

#include <windows.h>

#include <vector>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/save/file_items_win.h"
#include "operations/save/save_file_data_win.h"
#include "operations/save/save_registry_data_win.h"
#include "operations/staging/staging_record.h"
#include "productlibs/environment_file.h"
#include "productlibs/log_file.h"
#include "productlibs/tavora_util.h"
#include "win/handle.h"
#include "win/interruption_point.h"
#include "win/wait_cursor.h"
#include "win/wide.h"

namespace {

constexpr std::uint32_t kFirstHeaderSize = 80;  // the header with one section entry

// One save: the file it writes, and what it has to tell when it ends.
struct SaveRun {
  TavoraManage& manage;
  std::string file;  // the staged file beside the target, while the steps write it
  // Registry values and keys left out ("\System\name"): names the section's format or CP932
  // cannot hold.
  std::vector<std::string> registryLeftOut;
  std::vector<LeftOutFile> filesLeftOut;
  bool failureReported = false;  // the save's failure has been told
};

void DeleteQuietly(const std::string& path) { DeleteFileW(win::Wide(path).c_str()); }

// A message on one line of the log: each run of line breaks becomes one space.
std::string OneLine(const std::string& message) {
  std::string line;
  bool lineBreak = false;
  for (const char c : message) {  // CR and LF are never trail bytes of CP932
    if (c == '\r' || c == '\n') {
      lineBreak = !line.empty();
      continue;
    }
    if (lineBreak) line += ' ';
    lineBreak = false;
    line += c;
  }
  return line;
}

// A save that cannot go on: the wizard shows `message`, a run with parameters logs it (a step's
// own box has been shown already when `shown`). Always false.
bool SaveFailed(SaveRun& run, const std::string& message, bool shown = false) {
  TavoraManage& manage = run.manage;
  if (run.failureReported || manage.Progress().CancelRequested()) return false;
  run.failureReported = true;
  if (!manage.commandLine) {
    if (!shown) manage.ShowMessage(message, MB_ICONERROR);
    return false;
  }
  // A run with parameters leaves its reason in the log, whether it showed a box or not.
  TavoraLogFile log;
  if (manage.OpenLogFile(log)) BFL_CTavoraUtil::LogOutput(&log, "環境情報保存ｴﾗｰ " + OneLine(message));
  return false;
}

// A step that failed shows its own box, and the save ends with it.
bool StepFailed(SaveRun& run, const std::string& message) {
  run.manage.ShowMessage(message, MB_ICONERROR);
  return SaveFailed(run, message, true);
}

// Flushes the staged environment file to the disk, here on the save's own thread.
bool FlushStagedFile(const std::string& path) {
  win::FileHandle file(CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && FlushFileBuffers(file.Get());
}

// Tells which registry data and files the save could not hold or read and left out: a box in
// the wizard, the log in a run with parameters; either way the run ends with exit code 7.
void ReportLeftOut(SaveRun& run) {
  TavoraManage& manage = run.manage;
  if (run.registryLeftOut.empty() && run.filesLeftOut.empty()) return;
  // The file is sound, but it does not hold everything.
  manage.RecordExit(ExitCode::kStepFailed);
  if (manage.commandLine) {
    // A run with parameters never waits on a box after a success: the names go to the log.
    TavoraLogFile log;
    if (!manage.OpenLogFile(log)) return;
    for (const std::string& name : run.registryLeftOut)
      BFL_CTavoraUtil::LogOutput(&log, "ﾚｼﾞｽﾄﾘ未保存 " + manage.version.appKeyPath + name);
    for (const LeftOutFile& file : run.filesLeftOut)
      BFL_CTavoraUtil::LogOutput(&log, "ﾌｧｲﾙ未保存 " + file.path + " (" + file.reason + ")");
    return;
  }
  constexpr std::size_t kShown = 20;
  auto listed = [&](std::size_t count, const auto& line) {
    std::string list;
    for (std::size_t i = 0; i < count && i < kShown; ++i) list += "\n" + line(i);
    if (count > kShown) list += text::Format("\n... (%u)", static_cast<unsigned>(count));
    return list;
  };
  std::string message;
  if (!run.registryLeftOut.empty())
    message = "次のレジストリデータは名前を保存できないため、保存しませんでした。\n" +
              listed(run.registryLeftOut.size(), [&](std::size_t i) { return run.registryLeftOut[i]; });
  if (!run.filesLeftOut.empty())
    message += std::string(message.empty() ? "" : "\n\n") + "次のファイルは保存できないため、保存しませんでした。\n" +
               listed(run.filesLeftOut.size(), [&](std::size_t i) {
                 return run.filesLeftOut[i].path + " (" + run.filesLeftOut[i].reason + ")";
               });
  manage.ShowMessage(message, MB_ICONWARNING);
}

// The header and the registry data section.
bool SaveHeaderAndRegistry(SaveRun& run) {
  TavoraManage& manage = run.manage;
  manage.Progress().BeginStep(ProgressStep::Registry, 0);
  BinaryFile file;
  if (!file.Open(run.file, BinaryFile::Mode::Create))
    return SaveFailed(run, text::Format("保存先のフォルダにファイルを作成できないため、保存できません。\n%s\nｴﾗｰｺｰﾄﾞ = %lu",
                                        text::FolderOf(run.file).c_str(), static_cast<unsigned long>(GetLastError())));
  const std::string registryFailed = "環境情報（レジストリ）のファイルへの保存に失敗しました";
  if (!file.Seek(kFirstHeaderSize)) return SaveFailed(run, registryFailed);
  const std::int64_t registryBytes = SaveRegistryData(manage, file, run.registryLeftOut);
  if (registryBytes < 0) return StepFailed(run, registryFailed);
  EnvironmentHeader header;
  header.head = MakeEnvironmentHead(manage.version.code);
  header.sections.push_back(
      {static_cast<std::uint32_t>(SectionKind::RegistryData), 0, static_cast<std::uint32_t>(registryBytes)});
  const std::vector<std::uint8_t> bytes = header.Encode();
  if (!file.Seek(0) || !file.Write(bytes.data(), bytes.size()) || !file.Close()) return StepFailed(run, registryFailed);
  return true;
}

bool SaveEnvironmentSteps(SaveRun& run) {
  TavoraManage& manage = run.manage;
  ProgressSink& progress = manage.Progress();
  if (!SaveHeaderAndRegistry(run)) return false;
  if (progress.CancelRequested()) return false;
  progress.BeginStep(ProgressStep::Frame, 0);
  if (!SaveFrameData(manage, run.file)) return StepFailed(run, "環境情報（フレームデータ）のファイルへの保存に失敗しました");
  if (progress.CancelRequested()) return false;
  progress.BeginStep(ProgressStep::Password, 0);
  if (!SavePasswordFile(manage, run.file)) return StepFailed(run, "環境情報（パスワード）のファイルへの保存に失敗しました");
  if (progress.CancelRequested()) return false;
  if (!(manage.skipSaveKinds & kDataFiles)) {
    TavoraFileDelayCopy allUserCopies;
    BackupAllUserFile(allUserCopies);
    const bool filesSaved = SaveFileData(manage, run.file, run.filesLeftOut);
    allUserCopies.RunDelayCopies();
    if (!filesSaved && progress.CancelRequested()) return false;  // stopped, not failed: no message
    if (!filesSaved) return StepFailed(run, "環境情報（ファイルデータ）のファイルへの保存に失敗しました");
  }
  return true;
}

bool SaveEnvironmentInPlace(SaveRun& run) {
  TavoraManage& manage = run.manage;
  win::WaitCursor wait;
  const std::string target = manage.environmentFile;
  const std::string folder = text::FolderOf(target);
  const DWORD folderAttributes = GetFileAttributesW(win::Wide(folder.empty() ? "." : folder).c_str());
  if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return SaveFailed(run, "保存先のフォルダがありません。\n" + folder);
  // Windows refuses to open a read-only file for writing, and so does this save (the move below
  // would replace it regardless).
  const DWORD attributes = GetFileAttributesW(win::Wide(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return SaveFailed(run, target + " はフォルダのため、保存できません。");
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return SaveFailed(run, target + " は読み取り専用のため、保存できません。");
  const std::string staged = staging::NameBeside(target);
  staging::Note(staged);
  run.file = staged;
  bool saved = false;
  try {
    saved = SaveEnvironmentSteps(run);
  } catch (const std::exception&) {
    saved = SaveFailed(run, "環境情報のファイルへの保存に失敗しました");
  }
  // The staged bytes reach the disk here, on the save's thread, before the move: a move over a
  // file whose replacement is still only in memory makes the file system write it out within
  // the rename, which holds every window of the program meanwhile under some systems.
  if (saved && !FlushStagedFile(staged))
    saved = SaveFailed(run, text::Format("環境情報のファイルへの保存に失敗しました。\n%s\nｴﾗｰｺｰﾄﾞ = %lu", target.c_str(),
                                         static_cast<unsigned long>(GetLastError())));
  // A run killed here leaves the whole file staged and the target as it was.
  if (saved) win::InterruptionPoint("save-staged");
  if (saved && !MoveFileExW(win::Wide(staged).c_str(), win::Wide(target).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    saved = SaveFailed(run, text::Format("%s を置き換えられないため、保存できません。\n他のプログラムが使用していないか確認してください。\nｴﾗｰｺｰﾄﾞ = %lu",
                                         target.c_str(), static_cast<unsigned long>(GetLastError())));
  if (!saved) DeleteQuietly(staged);
  if (saved) ReportLeftOut(run);
  return saved;
}

}  // namespace

bool SaveEnvironment(TavoraManage& manage) {
  manage.operationStarted = true;
  SaveRun run{manage, manage.environmentFile, {}, {}, false};
  const bool saved = SaveEnvironmentInPlace(run);
  // A save the user stopped did nothing, and failed at nothing.
  if (!saved && !manage.Progress().CancelRequested()) {
    manage.RecordExit(ExitCode::kStepFailed);
    if (!run.failureReported) SaveFailed(run, "環境情報の保存に失敗しました");
  } else if (!saved) {
    manage.RecordExit(ExitCode::kNothingDone);
  }
  return saved;
}

bool SaveFrameData(TavoraManage& manage, const std::string& file) {
  std::string path;
  if (manage.FindFrameFile(path) == win::RegistryRead::Failed) return false;  // unreadable is not "none"
  if (path.empty()) return true;
  return bfltavoraSaveFile(file, path, static_cast<std::uint32_t>(SectionKind::FrameData)) != 0;
}

bool SavePasswordFile(TavoraManage& manage, const std::string& file) {
  std::string path;
  // A password file we cannot name is not "none".
  if (manage.FindPasswordFile(path) == win::RegistryRead::Failed) return false;
  if (path.empty()) return true;
  return bfltavoraSaveFile(file, path, static_cast<std::uint32_t>(SectionKind::PasswordFile)) != 0;
}
