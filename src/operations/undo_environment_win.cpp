// The undo: the newest snapshot that no undo has set back yet, set back. Everything is read and
// checked (the record names only paths the undone run could have written), and every file staged
// beside its destination, before anything changes; the undo then takes a snapshot of its own,
// makes the version key what the snapshot holds in one pass, removes the files the undone
// operation created and puts the staged files in place. Only then does its own snapshot count:
// an undo that is interrupted or fails leaves the same snapshot to set back for the next one.
#include <windows.h>

#include <exception>
#include <set>
#include <utility>

#include "core/binary_file.h"
#include "core/file_name_set.h"
#include "core/text.h"
#include "operations/environment_file_kind.h"
#include "operations/staging_record.h"
#include "operations/tavora_manage_win.h"
#include "operations/undo_names.h"
#include "operations/undo_record.h"
#include "operations/undo_record_check.h"
#include "operations/undo_registry_win.h"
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

// Why a snapshot cannot be set back.
struct Refusal {
  std::string reason;
  bool otherComputer = false;  // a sound snapshot, of another computer
};

bool ReadTextFile(const std::string& path, std::size_t limit, std::string& out) {
  BinaryFile file;
  if (!file.Open(path, BinaryFile::Mode::Read)) return false;
  const std::int64_t size = file.Size();
  if (size < 0 || static_cast<std::uint64_t>(size) > limit) return false;
  out.resize(static_cast<std::size_t>(size));
  return out.empty() || file.ReadExact(out.data(), out.size());
}

// Whether the entry path `relative` is the end of `path`, whole components of it.
bool EndsWithEntryPath(const std::string& path, const std::string& relative) {
  if (relative.empty() || relative.size() > path.size()) return false;
  const std::string head = path.substr(0, path.size() - relative.size());
  return text::EqualNoCase(path.substr(head.size()), relative) && (head.empty() || text::EndsWithBackslash(head));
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

// A ByteSink into a staged file.
class StagedSink : public ByteSink {
 public:
  explicit StagedSink(BinaryFile& file) : file_(file) {}
  void Write(const void* data, std::size_t n) override {
    if (!file_.Write(data, n)) throw Refusal{"a staged copy cannot be written"};
  }

 private:
  BinaryFile& file_;
};

}  // namespace

UndoRecordFolders TavoraManage::UndoRecordFoldersFor(const std::vector<RegistryKeyRecord>& keys) {
  // The work folder the registry names now, and the one the snapshot names: the run resolved
  // folder type 0 before it changed anything, so from the snapshot's value, which an initialise
  // has removed since and the undo is about to write back. The snapshot's value counts only
  // where it is the one folder type 0 reads (the normal edition's version key).
  std::vector<std::string> snapshotWork;
  if (!editionE) {
    const std::string then = SnapshotString(keys, "\\EQUIPMENT\\BASE", "System Work Path");
    if (!then.empty()) snapshotWork.push_back(text::WithTrailingBackslash(then));
  }
  UndoRecordFolders folders;
  const std::string now = ReadSystemWorkPath(true);
  if (!now.empty()) folders.ofType[0].push_back(FolderOfType(0, text::WithTrailingBackslash(now)));
  for (const std::string& work : snapshotWork) folders.ofType[0].push_back(FolderOfType(0, work));
  for (int type = 1; type < 6; ++type) folders.ofType[type].push_back(FolderOfType(type, {}));
  // The frame and password folders, and the application data folders a set writes new ones into.
  folders.frame = {GetVersionedFolder(true), BGB_sCSys.Folder(SystemFolder::UserAppDataFolder)};
  folders.password = {GetVersionedFolder(false), BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder)};
  if (version.code == "1.00") {  // this version keeps both in the work folder
    folders.frame.insert(folders.frame.end(), snapshotWork.begin(), snapshotWork.end());
    folders.password.insert(folders.password.end(), snapshotWork.begin(), snapshotWork.end());
  }
  return folders;
}

bool TavoraManage::UndoLatest() {
  win::HoldPoint("undo");
  bool setBack = false;
  {
    win::WaitCursor wait;
    setBack = SetBackSnapshot();  // its log is closed when it returns
  }
  if (!pendingSnapshot_) return false;  // refused: nothing was changed
  // The staged files go in place now, so that the undo counts as done only once they are.
  const bool placed = RunDelayedCopiesAndLogFailures();
  if (setBack && placed && FinishPendingSnapshot()) {
    // The snapshot set back is done with: its kept files' content is in place now.
    RemoveKeptFilesOf(std::exchange(setBackSnapshot_, {}));
    return true;
  }
  DropPendingSnapshot();
  RecordExit(ExitCode::kStepFailed);
  return false;
}

bool TavoraManage::SetBackSnapshot() {
  const std::string folder = UndoFolder();
  const std::optional<std::string> latest = folder.empty() ? std::nullopt : UndoSnapshotToSetBack(ListUndoFolder());
  TavoraLogFile logFile;
  if (!latest) {
    TavoraLogFile* log = OpenLogFile(logFile) ? &logFile : nullptr;
    BFL_CTavoraUtil::LogOutput(log, "元に戻すｽﾅｯﾌﾟｼｮｯﾄがありません " + folder);
    RecordExit(ExitCode::kNothingDone);
    if (!commandLine) ShowMessage("元に戻す環境情報がありません。", MB_ICONINFORMATION);
    return false;
  }
  operationStarted = true;
  const std::string environmentPath = folder + *latest + kUndoEnvironmentExtension;
  const std::string recordPath = folder + *latest + kUndoRecordExtension;

  // The record names the version the snapshot was taken of: that version is the one set back.
  UndoRecord record;
  std::string recordText, recordError;
  const bool recordRead = ReadTextFile(recordPath, kUndoRecordMaxBytes, recordText) &&
                          DecodeUndoRecord(recordText, record, recordError);
  if (recordRead && record.version != version.code + (editionE ? "e" : "") && !SelectVersion(record.version)) {
    TavoraLogFile* log = OpenLogFile(logFile) ? &logFile : nullptr;
    BFL_CTavoraUtil::LogOutput(log, "ｽﾅｯﾌﾟｼｮｯﾄのﾊﾞｰｼﾞｮﾝがありません " + record.version + " " + recordPath);
    RecordExit(ExitCode::kNotInstalled);
    return false;
  }
  TavoraLogFile* log = OpenLogFile(logFile) ? &logFile : nullptr;
  BFL_CTavoraUtil::LogOutput(log, "元に戻す " + environmentPath);

  const std::set<std::string> queuedBefore = delayedCopies.Origins();
  setBackSnapshot_ = *latest;
  std::vector<RegistryKeyRecord> keys;
  try {
    if (!recordRead) throw Refusal{"record: " + (recordError.empty() ? recordPath : recordError)};
    if (const std::optional<std::string> other = RefusalForComputer(record, ThisComputerName()))
      throw Refusal{*other, true};
    std::string fileVersion;
    if (CheckEnvironmentFile(environmentPath, "", fileVersion) != kEnvironmentCurrent)
      throw Refusal{"not an environment file of this version"};
    BFL_StdHead head;
    if (!bfileGetStdHeader(environmentPath, nullptr, head, 0) || head.ProductCode() != kEnvironmentProductCode)
      throw Refusal{"not an environment file of this program"};

    // The registry data, read whole before anything is deleted.
    {
      EnvironmentSection section;
      if (OpenEnvironmentSection(environmentPath, SectionKind::RegistryData, section) != SectionOpen::Opened)
        throw Refusal{"no registry data"};
      FileSource source(section.file, section.size);
      RegistrySection registry;
      std::string error;
      if (!ReadRegistrySection(source, registry, error) || source.Failed()) throw Refusal{"registry data: " + error};
      if (!text::EqualNoCase(registry.appKeyPath, version.appKeyPath)) throw Refusal{"the registry data of another key"};
      for (std::size_t i = 1; i < registry.keys.size(); ++i)
        if (registry.keys[i].path.size() < 2 || registry.keys[i].path[0] != '\\') throw Refusal{"a broken key path"};
      if (registry.keys.empty() || !registry.keys[0].path.empty()) throw Refusal{"no record of the version key"};
      keys = std::move(registry.keys);
    }

    // Every path the record names lies where the undone run could have written, before any is
    // touched, staged beside or deleted.
    if (const std::optional<std::string> outside = FindPathOutsideTheProduct(record, UndoRecordFoldersFor(keys)))
      throw Refusal{"a path outside the product's folders: " + *outside};

    // Every file staged beside its destination, with its time; nothing is put in place yet. The
    // staged file takes its time before it is moved: an undo killed while it puts the files in
    // place leaves each with its content and its time, or as it was.
    auto stageWith = [&](const std::string& destination, std::int64_t modified, const auto& make) {
      const std::string staged = TavoraFileDelayCopy::MakeBackupName(destination);
      if (!CreateFolderOfFile(staged)) throw Refusal{"the folder of " + destination + " cannot be made"};
      DelayCopyEntry entry;
      entry.conversion.SetOrgPath(destination);
      entry.conversion.SetNewPath(destination);
      entry.conversion.SetTempPath(staged);
      entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeCopy);
      entry.modified = modified;
      entry.stagedFresh = true;
      if (!delayedCopies.AddDelayCopy(entry)) throw Refusal{destination + " is named twice"};
      staging::Note(staged);
      make(staged);
    };
    auto stage = [&](const std::string& destination, std::int64_t modified, const auto& write) {
      stageWith(destination, modified, [&](const std::string& staged) {
        BinaryFile out;
        if (!out.Open(staged, BinaryFile::Mode::Create)) throw Refusal{"cannot stage " + destination};
        write(out);
        if ((modified != 0 && !out.SetModifiedTime(modified)) || !out.Close())
          throw Refusal{"cannot stage " + destination};
      });
    };
    auto stageSection = [&](const UndoHeldFile& held, SectionKind kind) {
      const std::uint32_t size = bfltavoraRestoreFileSize(environmentPath, static_cast<std::uint32_t>(kind));
      if (size == 0xFFFFFFFF) throw Refusal{"no section for " + held.path};
      std::vector<std::uint8_t> bytes(size);
      if (!bfltavoraRestoreFile(bytes, environmentPath, static_cast<std::uint32_t>(kind)))
        throw Refusal{"the section of " + held.path};
      stage(held.path, held.modified, [&](BinaryFile& out) {
        if (!out.Write(bytes.data(), bytes.size())) throw Refusal{"cannot stage " + held.path};
      });
    };
    if (record.frame) stageSection(*record.frame, SectionKind::FrameData);
    if (record.password) stageSection(*record.password, SectionKind::PasswordFile);
    if (!record.files.empty()) {
      EnvironmentSection section;
      if (OpenEnvironmentSection(environmentPath, SectionKind::FileData, section) != SectionOpen::Opened)
        throw Refusal{"no file data"};
      FileSource source(section.file, section.size);
      BlockCodec codec;
      FileDataSectionReader reader(
          source, FileEntryLayoutFor(head.ProductCode(), head.Version().Major(), head.Version().Minor()), codec);
      for (const UndoTarget& target : record.files) {
        FileEntryHead entry;
        if (!reader.NextEntry(entry)) throw Refusal{"file data: " + reader.Error()};
        if (!EndsWithEntryPath(target.path, entry.path)) throw Refusal{"file data: an entry for another file " + entry.path};
        stage(target.path, entry.modified, [&](BinaryFile& out) {
          StagedSink sink(out);
          if (!reader.ReadContent(sink)) throw Refusal{"file data: " + reader.Error()};
        });
      }
      if (!reader.AtEnd()) throw Refusal{"file data: more entries than the record names"};
    }
    // The files the snapshot keeps by a second name: linked beside their places, content and
    // times as they were kept.
    for (std::size_t i = 0; i < record.linked.size(); ++i) {
      const std::string& destination = record.linked[i].path;
      const std::string kept = UndoKeptFolder() + UndoKeptFilePath(*latest, i + 1);
      if (lfileCheckPath(kept) != 0) throw Refusal{"the kept file of " + destination + " is missing: " + kept};
      // An undo killed after it put this file in place left it there: nothing to stage for it.
      if (IsSameFile(kept, destination)) continue;
      stageWith(destination, 0, [&](const std::string& staged) {
        if (!LinkOrCopyKeptFile(kept, staged)) throw Refusal{"cannot stage " + destination};
      });
    }
  } catch (const Refusal& refusal) {
    delayedCopies.DiscardExcept(queuedBefore);
    BFL_CTavoraUtil::LogOutput(log, "ｽﾅｯﾌﾟｼｮｯﾄ読込みｴﾗｰ " + environmentPath + " " + refusal.reason);
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    if (!commandLine)
      ShowMessage(refusal.otherComputer
                      ? "元に戻すための環境情報は別のコンピュータで作成されたため、元に戻せません。\n\n" + environmentPath
                      : "元に戻すための環境情報が壊れているため、元に戻せません。\n\n" + environmentPath,
                  MB_ICONERROR);
    return false;
  } catch (const std::exception&) {
    delayedCopies.DiscardExcept(queuedBefore);
    BFL_CTavoraUtil::LogOutput(log, "ｽﾅｯﾌﾟｼｮｯﾄ読込みｴﾗｰ " + environmentPath);
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    return false;
  }

  // The undo's own snapshot: of everything it is about to change. It stays pending until the
  // undo has completed.
  SnapshotTargets targets;
  auto held = [](const UndoHeldFile& file, std::uint8_t type) {
    return UndoTarget{file.path, type, text::FileNameOf(file.path)};
  };
  if (record.frame) targets.unknown.push_back(held(*record.frame, 3));
  if (record.password) targets.unknown.push_back(held(*record.password, 2));
  targets.unknown.insert(targets.unknown.end(), record.files.begin(), record.files.end());
  targets.unknown.insert(targets.unknown.end(), record.linked.begin(), record.linked.end());
  targets.unknown.insert(targets.unknown.end(), record.absent.begin(), record.absent.end());
  if (!TakeUndoSnapshot(kUndoOperation, environmentPath, targets, log, true)) {
    delayedCopies.DiscardExcept(queuedBefore);
    return false;
  }
  win::InterruptionPoint("undo-snapshot");

  bool ok = SetVersionKeyBack(version.appKeyPath, keys, record.keptRegistry, log);
  for (const UndoTarget& created : record.absent) {
    if (lfileCheckPath(created.path) != 0) continue;
    const std::wstring wide = win::Wide(created.path);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(wide.c_str())) {
      BFL_CTavoraUtil::LogOutput(log, "ﾌｧｲﾙ削除 " + created.path);
    } else {
      BFL_CTavoraUtil::LogOutput(log, "ﾌｧｲﾙ削除ｴﾗｰ " + created.path);
      ok = false;
    }
  }
  for (const DelayCopyEntry* entry : delayedCopies.Entries())
    if (!queuedBefore.count(FileNameKey(entry->conversion.GetOrgPath())))
      BFL_CTavoraUtil::LogOutput(log, entry->conversion.GetOrgPath());
  return ok;
}
