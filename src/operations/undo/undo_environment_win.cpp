// The undo: the newest snapshot that no undo has set back yet, set back. Everything is read and
// checked (the record names only paths the undone run could have written), and every file staged
// beside its destination, before anything changes; the undo then takes a snapshot of its own,
// makes the version key what the snapshot holds in one pass, removes the files the undone
// operation created and puts the staged files in place. Only then does its own snapshot count:
// an undo that is interrupted or fails leaves the same snapshot to set back for the next one.
#include "operations/undo/undo_environment_win.h"

#include <windows.h>

#include <exception>
#include <set>
#include <utility>

#include "core/binary_file.h"
#include "core/file_name_set.h"
#include "core/text.h"
#include "operations/manager/environment_file_kind.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/staging/file_delay_copy.h"
#include "operations/undo/undo_files_win.h"
#include "operations/undo/undo_kept_files_win.h"
#include "operations/undo/undo_names.h"
#include "operations/undo/undo_record.h"
#include "operations/undo/undo_record_check.h"
#include "operations/undo/undo_registry_win.h"
#include "operations/undo/undo_snapshot_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/registry_section.h"
#include "productlibs/std_head.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "win/hold_point.h"
#include "win/interruption_point.h"
#include "win/wait_cursor.h"
#include "win/wide.h"

namespace {

bool ReadTextFile(const std::string& path, std::size_t limit, std::string& out) {
  BinaryFile file;
  if (!file.Open(path, BinaryFile::Mode::Read)) return false;
  const std::int64_t size = file.Size();
  if (size < 0 || static_cast<std::uint64_t>(size) > limit) return false;
  out.resize(static_cast<std::size_t>(size));
  return out.empty() || file.ReadExact(out.data(), out.size());
}

// The string a snapshot's registry data holds for `name` in the key `path` (below the version
// key), empty when it holds none.
std::string SnapshotString(const std::vector<RegistryKeyRecord>& keys, const std::string& path,
                           const std::string& name) {
  for (const RegistryKeyRecord& key : keys) {
    if (!text::EqualNoCase(key.path, path)) continue;
    for (const RegistryValueRecord& value : key.values) {
      if (!text::EqualNoCase(value.name, name) || !win::IsStringType(value.type)) continue;
      const std::string data(value.data.begin(), value.data.end());
      return data.substr(0, data.find('\0'));
    }
  }
  return {};
}

// The folders a record of the snapshot whose registry data is `keys` may name.
UndoRecordFolders UndoRecordFoldersFor(TavoraManage& manage, const std::vector<RegistryKeyRecord>& keys) {
  // The work folder the registry names now, and the one the snapshot names: the run resolved
  // folder type 0 before it changed anything, so from the snapshot's value, which an initialise
  // has removed since and the undo is about to write back. The snapshot's value counts only
  // where it is the one folder type 0 reads (the normal edition's version key).
  std::vector<std::string> snapshotWork;
  if (!manage.editionE) {
    const std::string then = SnapshotString(keys, "\\EQUIPMENT\\BASE", "System Work Path");
    if (!then.empty()) snapshotWork.push_back(text::WithTrailingBackslash(then));
  }
  UndoRecordFolders folders;
  const std::string now = manage.ReadSystemWorkPath(true);
  if (!now.empty()) folders.ofType[0].push_back(manage.FolderOfType(0, text::WithTrailingBackslash(now)));
  for (const std::string& work : snapshotWork) folders.ofType[0].push_back(manage.FolderOfType(0, work));
  for (int type = 1; type < 6; ++type) folders.ofType[type].push_back(manage.FolderOfType(type, {}));
  // The frame and password folders, and the application data folders a set writes new ones into.
  folders.frame = {manage.GetVersionedFolder(true), BGB_sCSys.Folder(SystemFolder::UserAppDataFolder)};
  folders.password = {manage.GetVersionedFolder(false), BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder)};
  if (manage.version.code == "1.00") {  // this version keeps both in the work folder
    folders.frame.insert(folders.frame.end(), snapshotWork.begin(), snapshotWork.end());
    folders.password.insert(folders.password.end(), snapshotWork.begin(), snapshotWork.end());
  }
  return folders;
}

// One undo: the snapshot it sets back, what its record says, and the undo's own snapshot of what
// it changes, which counts as an undo done only once the undo has completed; on every other way
// out it is dropped.
struct UndoRun {
  explicit UndoRun(TavoraManage& manage) : manage(manage) {}
  ~UndoRun() { DropPendingSnapshot(manage, own); }
  UndoRun(const UndoRun&) = delete;
  UndoRun& operator=(const UndoRun&) = delete;

  TavoraManage& manage;
  // The snapshot set back: the files it keeps by a second name are removed once the undo has
  // completed, when their content is in place.
  std::string setBack;
  std::string environmentPath, recordPath;
  UndoRecord record;
  bool recordRead = false;
  std::string recordError;
  std::set<std::string> queuedBefore;  // the delayed copies held before the undo staged its own
  TakenSnapshot own;
};

// Finds the snapshot to set back and reads its record; the version it names becomes the one set
// back. False when there is none, or its version is not installed (each said so); the undo's log
// is opened in `logFile` either way.
bool ChooseSnapshot(TavoraManage& manage, UndoRun& run, TavoraLogFile& logFile, TavoraLogFile*& log) {
  const std::string folder = manage.UndoFolder();
  const std::optional<std::string> latest =
      folder.empty() ? std::nullopt : UndoSnapshotToSetBack(ListUndoFolder(manage));
  if (!latest) {
    log = manage.OpenLogFile(logFile) ? &logFile : nullptr;
    BFL_CTavoraUtil::LogOutput(log, "元に戻すｽﾅｯﾌﾟｼｮｯﾄがありません " + folder);
    manage.RecordExit(ExitCode::kNothingDone);
    if (!manage.commandLine) manage.ShowMessage("元に戻す環境情報がありません。", MB_ICONINFORMATION);
    return false;
  }
  manage.operationStarted = true;
  run.environmentPath = folder + *latest + kUndoEnvironmentExtension;
  run.recordPath = folder + *latest + kUndoRecordExtension;

  // The record names the version the snapshot was taken of: that version is the one set back.
  std::string recordText;
  run.recordRead = ReadTextFile(run.recordPath, kUndoRecordMaxBytes, recordText) &&
                   DecodeUndoRecord(recordText, run.record, run.recordError);
  if (run.recordRead && run.record.version != manage.SelectedVersionCode() &&
      !manage.SelectVersion(run.record.version)) {
    log = manage.OpenLogFile(logFile) ? &logFile : nullptr;
    BFL_CTavoraUtil::LogOutput(log, "ｽﾅｯﾌﾟｼｮｯﾄのﾊﾞｰｼﾞｮﾝがありません " + run.record.version + " " + run.recordPath);
    manage.RecordExit(ExitCode::kNotInstalled);
    return false;
  }
  log = manage.OpenLogFile(logFile) ? &logFile : nullptr;
  BFL_CTavoraUtil::LogOutput(log, "元に戻す " + run.environmentPath);
  run.queuedBefore = manage.delayedCopies.Origins();
  run.setBack = *latest;
  return true;
}

// The snapshot's record read, of this computer, and its environment file this program's own, of
// this version; its head. Throws UndoRefusal otherwise.
BFL_StdHead CheckSnapshot(TavoraManage& manage, const UndoRun& run) {
  if (!run.recordRead) throw UndoRefusal{"record: " + (run.recordError.empty() ? run.recordPath : run.recordError)};
  if (const std::optional<std::string> other = RefusalForComputer(run.record, ThisComputerName()))
    throw UndoRefusal{*other, true};
  std::string fileVersion;
  if (manage.CheckEnvironmentFile(run.environmentPath, "", fileVersion) != kEnvironmentCurrent)
    throw UndoRefusal{"not an environment file of this version"};
  BFL_StdHead head;
  if (!bfileGetStdHeader(run.environmentPath, nullptr, head, 0) || head.ProductCode() != kEnvironmentProductCode)
    throw UndoRefusal{"not an environment file of this program"};
  return head;
}

// The prepare phase: everything read and checked, and every file staged beside its destination,
// before anything changes. False, after its message, when the snapshot is refused; whatever was
// staged is taken away again.
bool PrepareSetBack(TavoraManage& manage, UndoRun& run, std::vector<RegistryKeyRecord>& keys, TavoraLogFile* log) {
  try {
    const BFL_StdHead head = CheckSnapshot(manage, run);
    // The registry data, read whole before anything is deleted.
    keys = ReadSnapshotRegistry(run.environmentPath, manage.version.appKeyPath);
    // Every path the record names lies where the undone run could have written, before any is
    // touched, staged beside or deleted.
    const std::optional<std::string> outside = FindPathOutsideTheProduct(run.record, UndoRecordFoldersFor(manage, keys));
    if (outside)
      throw UndoRefusal{"a path outside the product's folders: " + *outside};
    StageSnapshotFiles(manage, run.setBack, run.environmentPath, head, run.record);
  } catch (const UndoRefusal& refusal) {
    manage.delayedCopies.DiscardExcept(run.queuedBefore);
    BFL_CTavoraUtil::LogOutput(log, "ｽﾅｯﾌﾟｼｮｯﾄ読込みｴﾗｰ " + run.environmentPath + " " + refusal.reason);
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    if (!manage.commandLine)
      manage.ShowMessage(refusal.otherComputer
                             ? "元に戻すための環境情報は別のコンピュータで作成されたため、元に戻せません。\n\n" + run.environmentPath
                             : "元に戻すための環境情報が壊れているため、元に戻せません。\n\n" + run.environmentPath,
                         MB_ICONERROR);
    return false;
  } catch (const std::exception&) {
    manage.delayedCopies.DiscardExcept(run.queuedBefore);
    BFL_CTavoraUtil::LogOutput(log, "ｽﾅｯﾌﾟｼｮｯﾄ読込みｴﾗｰ " + run.environmentPath);
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    return false;
  }
  return true;
}

// The undo's own snapshot: of everything it is about to change. It stays pending until the undo
// has completed. False, with what was staged taken away, when it cannot be taken.
bool TakeOwnSnapshot(TavoraManage& manage, UndoRun& run, TavoraLogFile* log) {
  const UndoRecord& record = run.record;
  SnapshotTargets targets;
  auto held = [](const UndoHeldFile& file, std::uint8_t type) {
    return UndoTarget{file.path, type, text::FileNameOf(file.path)};
  };
  if (record.frame) targets.unknown.push_back(held(*record.frame, 3));
  if (record.password) targets.unknown.push_back(held(*record.password, 2));
  targets.unknown.insert(targets.unknown.end(), record.files.begin(), record.files.end());
  targets.unknown.insert(targets.unknown.end(), record.linked.begin(), record.linked.end());
  targets.unknown.insert(targets.unknown.end(), record.absent.begin(), record.absent.end());
  if (TakeUndoSnapshot(manage, kUndoOperation, run.environmentPath, targets, log, run.own, true)) return true;
  manage.delayedCopies.DiscardExcept(run.queuedBefore);
  return false;
}

// The apply phase up to the delayed copies: the version key made what the snapshot holds, the
// files the undone run created deleted; the files staged are logged, to be put in place next.
bool SetBack(TavoraManage& manage, const UndoRun& run, const std::vector<RegistryKeyRecord>& keys, TavoraLogFile* log) {
  bool ok = SetVersionKeyBack(manage.version.appKeyPath, keys, run.record.keptRegistry, log);
  if (!RemoveCreatedFiles(run.record, log)) ok = false;
  for (const DelayCopyEntry* entry : manage.delayedCopies.Entries())
    if (!run.queuedBefore.count(FileNameKey(entry->conversion.GetOrgPath())))
      BFL_CTavoraUtil::LogOutput(log, entry->conversion.GetOrgPath());
  return ok;
}

// The steps of an undo up to the delayed copies; true when all went well.
bool SetBackSnapshot(TavoraManage& manage, UndoRun& run) {
  TavoraLogFile logFile;
  TavoraLogFile* log = nullptr;
  if (!ChooseSnapshot(manage, run, logFile, log)) return false;
  std::vector<RegistryKeyRecord> keys;
  if (!PrepareSetBack(manage, run, keys, log) || !TakeOwnSnapshot(manage, run, log)) return false;
  win::InterruptionPoint("undo-snapshot");
  return SetBack(manage, run, keys, log);
}

}  // namespace

bool UndoLatest(TavoraManage& manage) {
  win::HoldPoint("undo");
  UndoRun run(manage);
  bool setBack = false;
  {
    win::WaitCursor wait;
    setBack = SetBackSnapshot(manage, run);  // its log is closed when it returns
  }
  if (!run.own.pending) return false;  // refused: nothing was changed
  // The staged files go in place now, so that the undo counts as done only once they are.
  const bool placed = manage.RunDelayedCopiesAndLogFailures();
  if (setBack && placed && FinishPendingSnapshot(manage, run.own)) {
    // The snapshot set back is done with: its kept files' content is in place now.
    RemoveKeptFilesOf(manage, run.setBack);
    return true;
  }
  DropPendingSnapshot(manage, run.own);
  manage.RecordExit(ExitCode::kStepFailed);
  return false;
}
