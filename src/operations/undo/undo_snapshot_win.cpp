// Safety snapshots: before a set, an initialise or an undo changes anything, what it may change is
// saved into the undo folder as an ordinary environment file (the whole version key, the frame
// file, the password file, and each file the operation may replace) with a record beside it of
// what is where and what did not exist. The snapshots of the newest five sets and initialises
// are kept. An undo's own snapshot stays pending (its record not yet in place) until the undo
// has completed: only then does it count as an undo done.
#include "operations/undo/undo_snapshot_win.h"

#include <windows.h>

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/binary_file.h"
#include "core/file_name_set.h"
#include "core/text.h"
#include "operations/manager/environment_file_kind.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/save/save_registry_data_win.h"
#include "operations/staging/safe_relative_path.h"
#include "operations/staging/staging_record.h"
#include "operations/undo/undo_kept_files_win.h"
#include "operations/undo/undo_names.h"
#include "operations/undo/undo_record.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_find_win.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/registry_section.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/user_file_name.h"
#include "productlibs/version.h"
#include "win/wide.h"

namespace {

// A snapshot is written before every set, initialise and undo, and read back only by an undo:
// its files are compressed at libdeflate's fastest level, whatever a save's level may become.
constexpr int kSnapshotLevel = 1;

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  BinaryFile file;
  return file.Open(path, BinaryFile::Mode::Create) && file.Write(bytes.data(), bytes.size()) && file.Close();
}

bool ModifiedTimeOf(const std::string& path, std::int64_t& seconds) {
  BinaryFile file;
  return file.Open(path, BinaryFile::Mode::Read) && file.GetModifiedTime(seconds);
}

// Never over a file: the name was free when the folder was listed, and anything there now is
// not this snapshot's.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
  return MoveFileExW(win::Wide(from).c_str(), win::Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// Whether the file at `path` is one this program writes into the undo folder under `extension`:
// an environment file of its own, or an undo record (whose operation goes into `operation`).
bool IsOwnSnapshotFile(const std::string& path, const std::string& extension, std::string& operation) {
  if (extension == kUndoEnvironmentExtension) {
    BFL_StdHead head;
    return bfileGetStdHeader(path, nullptr, head, 0) && head.ProductCode() == kEnvironmentProductCode;
  }
  BinaryFile file;
  if (!file.Open(path, BinaryFile::Mode::Read)) return false;
  std::string start(kUndoRecordStartBytes, '\0');
  const std::int64_t n = file.Read(start.data(), start.size());
  if (n <= 0) return false;
  start.resize(static_cast<std::size_t>(n));
  return IsUndoRecordStart(start, operation);
}

// The files and folders of the undo folder `folder`, this program's own files told apart.
std::vector<UndoFolderEntry> ListUndoFolderAt(const std::string& folder) {
  std::vector<UndoFolderEntry> entries;
  if (folder.empty()) return entries;
  LFileFind find;
  std::string found;
  // Folders too: their names are taken as well.
  while (lfileFindFileAll(find, folder + "*", 0, found) == kFindFound) {
    UndoFolderEntry entry;
    entry.name = text::FileNameOf(found);
    const std::string extension = text::ToLower(text::ExtensionOf(entry.name));
    entry.file = lfileCheckPath(found) == 0;
    if (entry.file && IsUndoSnapshotName(entry.name.substr(0, entry.name.size() - extension.size())) &&
        (extension == kUndoEnvironmentExtension || extension == kUndoRecordExtension))
      entry.ownFile = IsOwnSnapshotFile(found, extension, entry.operation);
    entries.push_back(std::move(entry));
  }
  lfileFindFileAllEnd(find);
  return entries;
}

// A name that no file of the snapshot folder or of the kept-files folder begins with.
std::optional<std::string> NewSnapshotName(const TavoraManage& manage) {
  std::vector<UndoFolderEntry> entries = ListUndoFolder(manage);
  for (std::string& kept : ListUndoKeptFolder(manage)) entries.push_back({std::move(kept), true, false, ""});
  return NextUndoSnapshotName(LocalNow(), entries);
}

// A snapshot's two files, and the frame and password files it holds whole (empty for none).
struct SnapshotFiles {
  std::string name, environmentPath, recordPath;
  std::string framePath, passwordPath;
};

// The frame and password files as the registry names them now, with their times, into `files`
// and `record`. False, with what could not be read in `failure`.
bool RecordHeldFiles(TavoraManage& manage, SnapshotFiles& files, UndoRecord& record, std::string& failure) {
  if (manage.FindFrameFile(files.framePath) == win::RegistryRead::Failed) {
    failure = manage.version.appKeyPath + "\\General\\Frame Name";
    return false;
  }
  if (manage.FindPasswordFile(files.passwordPath) == win::RegistryRead::Failed) {
    failure = manage.version.appKeyPath + "\\System\\Secret File Name";
    return false;
  }
  auto held = [&](const std::string& path, std::optional<UndoHeldFile>& into) {
    std::int64_t modified = 0;
    if (path.empty()) return true;
    if (!ModifiedTimeOf(path, modified)) {
      failure = path;
      return false;
    }
    into = UndoHeldFile{path, modified};
    return true;
  };
  return held(files.framePath, record.frame) && held(files.passwordPath, record.password);
}

// The operation's targets into the record: those there now as files it holds, those not there as
// files an undo removes (and into `absentTargets`, lower-cased). Each path once, as the system
// compares names, the frame and password files being held already.
void RecordTargets(const SnapshotTargets& targets, const SnapshotFiles& files, UndoRecord& record,
                   std::unordered_set<std::string>& absentTargets) {
  FileNameSet listed;
  listed.TakeFirst(files.framePath);
  listed.TakeFirst(files.passwordPath);
  // What the operation found at its targets is taken as it found it; the others are looked at
  // here. A folder that is not there holds none of its targets: asked once per folder.
  std::unordered_map<std::string, bool> folderThere;
  auto status = [&](const std::string& path) {
    const std::string folder = text::FolderOf(path);
    if (folder.empty()) return lfileCheckPath(path);
    const auto [known, added] = folderThere.try_emplace(text::ToLower(folder), false);
    if (added) known->second = lfileCheckPath(folder) == 1;
    return known->second ? lfileCheckPath(path) : -1;
  };
  absentTargets.clear();
  auto absent = [&](const UndoTarget& target) {
    record.absent.push_back(target);
    absentTargets.insert(text::ToLower(target.path));
  };
  for (const UndoTarget& target : targets.replaced)
    if (listed.TakeFirst(target.path)) record.files.push_back(target);
  for (const UndoTarget& target : targets.created)
    if (listed.TakeFirst(target.path)) absent(target);
  for (const UndoTarget& target : targets.unknown) {
    if (!listed.TakeFirst(target.path)) continue;
    switch (status(target.path)) {
      case -1: absent(target); break;
      case 0: record.files.push_back(target); break;
      default: break;  // a folder: no operation puts a file in its place
    }
  }
}

// The environment file and the record, each written under a staging name and moved into place;
// an undo's own record (`pending`) stays beside its place, in `taken`. False, with what could not
// be saved in `failedAt`, and nothing of the snapshot left.
bool WriteSnapshotFiles(TavoraManage& manage, const SnapshotFiles& files, UndoRecord& record, bool pending,
                        TakenSnapshot& taken, std::string& failedAt) {
  const std::string staging = files.environmentPath + ".saving";
  const std::string recordStaging = files.recordPath + ".saving";
  staging::Note(staging);
  staging::Note(recordStaging);
  bool written = false, environmentMoved = false;
  failedAt = files.environmentPath;
  std::vector<std::string> registryLeftOut;
  try {
    written =
        WriteSnapshot(manage, staging, files.framePath, files.passwordPath, record.files, failedAt, registryLeftOut);
  } catch (const std::exception&) {
    written = false;
  }
  record.keptRegistry = registryLeftOut;
  if (written) {
    failedAt = files.recordPath;
    // Neither move replaces a file: a name taken since the folder was listed fails the snapshot.
    written = WriteWholeFile(recordStaging, record.Encode());
    environmentMoved = written && MoveIntoPlace(staging, files.environmentPath);
    written = environmentMoved && (pending || MoveIntoPlace(recordStaging, files.recordPath));
  }
  staging::Remove(staging);
  if (written && pending) {
    // The record waits beside its place until the undo has completed.
    taken.pending = PendingSnapshot{files.name, files.environmentPath, recordStaging, files.recordPath};
    return true;
  }
  staging::Remove(recordStaging);
  if (written) return true;
  if (environmentMoved) DeleteFileW(win::Wide(files.environmentPath).c_str());
  RemoveKeptFilesOf(manage, files.name);
  return false;
}

}  // namespace

std::vector<UndoFolderEntry> ListUndoFolder(const TavoraManage& manage) {
  return ListUndoFolderAt(manage.UndoFolder());
}

std::string ThisComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &length) ? win::Narrow(std::wstring(name, length)) : std::string();
}

void MoveRoamingSnapshots(TavoraManage& manage) {
  const std::string& roamingBase = BGB_sCSys.Folder(SystemFolder::UserAppDataFolder);
  const std::string local = manage.UndoFolder();
  if (roamingBase.empty() || local.empty()) return;
  const std::string roaming = roamingBase + "Undo\\";
  if (text::EqualNoCase(roaming, local) || lfileCheckPath(roaming) != 1) return;
  const std::vector<UndoFolderEntry> entries = ListUndoFolderAt(roaming);
  if (std::none_of(entries.begin(), entries.end(), [](const UndoFolderEntry& e) { return e.ownFile; })) return;
  if (!lfileCreateSubDir(local) || lfileCheckPath(local) != 1) return;
  // Only this program's own files, and never over a file: a name taken here keeps the roaming one.
  int moved = 0, left = 0;
  for (const UndoFolderEntry& entry : entries) {
    if (!entry.ownFile) continue;
    if (MoveFileExW(win::Wide(roaming + entry.name).c_str(), win::Wide(local + entry.name).c_str(),
                    MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
      ++moved;
    else
      ++left;
  }
  RemoveDirectoryW(win::Wide(roaming).c_str());  // only when nothing else is left in it
  manage.NoteForLog(
      text::Format("ｽﾅｯﾌﾟｼｮｯﾄ移動 %s -> %s %d files, %d left", roaming.c_str(), local.c_str(), moved, left));
}

bool TakeSetSnapshot(TavoraManage& manage, const SnapshotTargets& targets, TavoraLogFile* log, TakenSnapshot& taken) {
  manage.Progress().BeginStep(ProgressStep::Snapshot, 0);
  return TakeUndoSnapshot(manage, "restore", manage.environmentFile, targets, log, taken);
}

bool TakeInitSnapshot(TavoraManage& manage, const SnapshotTargets& targets, TavoraLogFile* log, TakenSnapshot& taken) {
  manage.Progress().BeginStep(ProgressStep::Snapshot, 0);
  if (TakeUndoSnapshot(manage, "init", manage.initFile, targets, log, taken)) return true;
  // An initialise without files to set has no log of its own: this failure gets one.
  TavoraLogFile logFile;
  if (!log && manage.OpenLogFile(logFile)) BFL_CTavoraUtil::LogOutput(&logFile, "ｽﾅｯﾌﾟｼｮｯﾄ作成ｴﾗｰ " + taken.failure);
  return false;
}

bool TakeUndoSnapshot(TavoraManage& manage, const std::string& operation, const std::string& source,
                      const SnapshotTargets& targets, TavoraLogFile* log, TakenSnapshot& taken, bool pending) {
  auto fail = [&](const std::string& what) {
    taken.failure = what;
    manage.RecordExit(ExitCode::kSnapshotFailed);
    BFL_CTavoraUtil::LogOutput(log, "ｽﾅｯﾌﾟｼｮｯﾄ作成ｴﾗｰ " + what);
    if (!manage.commandLine)
      manage.ShowMessage("元に戻すためのスナップショットを保存できませんでした。\n何も変更せずに処理を中止します。\n\n" + what,
                         MB_ICONERROR);
    return false;
  };
  const std::string folder = manage.UndoFolder();
  if (folder.empty() || !lfileCreateSubDir(folder) || lfileCheckPath(folder) != 1) return fail(folder);
  const std::optional<std::string> name = NewSnapshotName(manage);
  if (!name) return fail(folder);
  SnapshotFiles files{*name, folder + *name + kUndoEnvironmentExtension, folder + *name + kUndoRecordExtension, {}, {}};

  UndoRecord record;
  record.operation = operation;
  record.version = manage.SelectedVersionCode();
  record.source = source;
  record.computer = ThisComputerName();
  if (std::string failure; !RecordHeldFiles(manage, files, record, failure)) return fail(failure);
  RecordTargets(targets, files, record, taken.absentTargets);
  KeepReplacedFiles(manage, *name, record);

  std::string failedAt;
  if (!WriteSnapshotFiles(manage, files, record, pending, taken, failedAt)) return fail(failedAt);
  if (!pending) RemoveOldSnapshots(manage);
  return true;
}

bool FinishPendingSnapshot(TavoraManage& manage, TakenSnapshot& taken) {
  if (!taken.pending) return true;
  const PendingSnapshot pending = *std::exchange(taken.pending, std::nullopt);
  const bool moved = MoveIntoPlace(pending.recordStaging, pending.recordPath);
  if (!moved) {
    staging::Remove(pending.recordStaging);
    DeleteFileW(win::Wide(pending.environmentPath).c_str());
    RemoveKeptFilesOf(manage, pending.name);
  }
  RemoveOldSnapshots(manage);
  return moved;
}

void DropPendingSnapshot(TavoraManage& manage, TakenSnapshot& taken) {
  if (!taken.pending) return;
  const PendingSnapshot pending = *std::exchange(taken.pending, std::nullopt);
  staging::Remove(pending.recordStaging);
  DeleteFileW(win::Wide(pending.environmentPath).c_str());
  RemoveKeptFilesOf(manage, pending.name);
}

void RemoveOldSnapshots(const TavoraManage& manage, const std::string& writing) {
  const std::string folder = manage.UndoFolder();
  const std::vector<UndoFolderEntry> entries = ListUndoFolder(manage);
  for (const std::string& file : UndoFilesToRemove(entries, kUndoSnapshotsKept, writing))
    DeleteFileW(win::Wide(folder + file).c_str());
  for (const std::string& snapshot :
       UndoKeptFoldersToRemove(entries, ListUndoKeptFolder(manage), kUndoSnapshotsKept, writing))
    RemoveKeptFilesOf(manage, snapshot);
}

bool WriteSnapshot(TavoraManage& manage, const std::string& path, const std::string& framePath,
                   const std::string& passwordPath, const std::vector<UndoTarget>& files, std::string& failedAt,
                   std::vector<std::string>& registryLeftOut) {
  const BFL_StdHead head = MakeEnvironmentHead(manage.version.code);
  {
    BinaryFile file;
    if (!file.Open(path, BinaryFile::Mode::Create) || !file.Seek(EnvironmentHeader::HeaderSize(1))) return false;
    const std::int64_t registryBytes = SaveRegistryData(manage, file, registryLeftOut);
    if (registryBytes < 0) {
      failedAt = manage.version.appKeyPath;
      return false;
    }
    EnvironmentHeader header;
    header.head = head;
    header.sections.push_back(
        {static_cast<std::uint32_t>(SectionKind::RegistryData), 0, static_cast<std::uint32_t>(registryBytes)});
    const std::vector<std::uint8_t> bytes = header.Encode();
    if (!file.Seek(0) || !file.Write(bytes.data(), bytes.size()) || !file.Close()) return false;
  }
  failedAt = framePath;
  if (!framePath.empty() && !bfltavoraSaveFile(path, framePath, static_cast<std::uint32_t>(SectionKind::FrameData)))
    return false;
  failedAt = passwordPath;
  if (!passwordPath.empty() &&
      !bfltavoraSaveFile(path, passwordPath, static_cast<std::uint32_t>(SectionKind::PasswordFile)))
    return false;
  if (files.empty()) return true;
  const FileEntryLayout layout = FileEntryLayoutFor(head.ProductCode(), head.Version().Major(), head.Version().Minor());
  return AppendEnvironmentSection(path, static_cast<std::uint32_t>(SectionKind::FileData), [&](ByteSink& sink) {
    ArchiveWriter archive(sink, 4096);
    BlockCodec codec(kSnapshotLevel);
    FileDataSectionWriter writer(archive, layout, codec);
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const UndoTarget& target : files) paths.push_back(target.path);
    FileReadAhead ahead(std::move(paths));
    for (const UndoTarget& target : files) {
      manage.Progress().NoteFile(target.path);
      std::uint64_t size = 0;
      std::string error;
      FileReadAhead::File file = ahead.Next();
      // A file the snapshot cannot hold could not be taken back: the snapshot fails.
      if (WriteFileEntryFromDisk(writer, file, target.path, target.relative, target.folderType, size, error) !=
          DiskEntryResult::Written) {
        failedAt = target.path;
        writer.Abandon();
        return false;
      }
    }
    writer.Finish();
    archive.Flush();
    return true;
  });
}
