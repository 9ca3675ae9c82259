// Staging one file entry of the file data section, the part of a set (or an initialise) that
// prepares it: the entry's blocks are decoded once, straight into a file beside its target (or,
// when a conversion of an older format reads the file, into the step's temporary file, which is
// then moved beside the target), and the pair is queued on the delayed copy list. Nothing is put
// in place here: the apply phase moves every staged file over its target once the whole run has
// been prepared, and a run refused before that removes them all again.
//
// A set may hold thousands of small files, and under the system every call that names a path
// costs far more than the bytes of such a file: the staged file is created under a name no file
// has yet in one call, which also finds the name, and what is at the target is learnt once per
// folder where the folder is not there.
#include "operations/set/restore_file_entry_win.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/equipment/equipment_library_cache_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/file_data_step_win.h"
#include "operations/set/file_entry_target_win.h"
#include "operations/staging/backup_beside_win.h"
#include "operations/staging/file_errors_win.h"
#include "operations/staging/safe_relative_path.h"
#include "operations/staging/staging_record.h"
#include "productlibs/conversion.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/restore_zentor.h"
#include "productlibs/std_head.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/version.h"
#include "productlibs/wild_match.h"
#include "win/file_time.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

void Log(TavoraLogFile* log, const std::string& line) {
  if (log) BFL_CTavoraUtil::LogOutput(log, line);
}

bool WriteAll(HANDLE file, const char* data, std::size_t n) {
  while (n > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    n -= written;
  }
  return true;
}

// The decoded bytes of an entry on their way into a file (the staged file beside the target, or
// the step's temporary file), written in large pieces; it keeps the first bytes, where a set
// looks for the standard head, and tells the progress how far into the section they come from.
// A write that fails throws the system's error.
class FileWriteSink : public ByteSink {
 public:
  FileWriteSink(ProgressSink& progress, const FileDataSectionReader& reader) : progress_(progress), reader_(reader) {
    buffer_.reserve(kBuffered);
  }
  void SetFile(HANDLE file) { file_ = file; }
  void Write(const void* data, std::size_t n) override {
    progress_.SetDone(reader_.Offset());
    const auto* bytes = static_cast<const char*>(data);
    if (prefix_.size() < kPrefixBytes) prefix_.append(bytes, std::min(n, kPrefixBytes - prefix_.size()));
    if (buffer_.size() + n > kBuffered) Drain();
    if (n > kBuffered) {
      if (!WriteAll(file_, bytes, n)) Throw();
      return;
    }
    buffer_.append(bytes, n);
  }
  // Writes what is still held and cuts the file at the end of the entry's bytes.
  void Finish() {
    Drain();
    if (!SetEndOfFile(file_)) Throw();
  }
  // Whether the content begins with the product's standard head.
  bool StartsWithStandardHead() const {
    return bcnvIsStdPrefix({reinterpret_cast<const std::uint8_t*>(prefix_.data()), prefix_.size()});
  }

 private:
  static constexpr std::size_t kBuffered = 256 * 1024;
  static constexpr std::size_t kPrefixBytes = sizeof(BFL_StdHead::bytes);
  void Drain() {
    if (!WriteAll(file_, buffer_.data(), buffer_.size())) Throw();
    buffer_.clear();
  }
  [[noreturn]] static void Throw() { throw StandardError(static_cast<int>(GetLastError()), "staged file"); }

  ProgressSink& progress_;
  const FileDataSectionReader& reader_;
  HANDLE file_ = nullptr;
  std::string buffer_, prefix_;
};

void LogWriteError(TavoraLogFile* log, const std::string& path, DWORD error) {
  Log(log, FileErrorLogText("Tmpﾌｧｲﾙ書込みｴﾗｰ", path, error));
}

// Why a decoded entry came to nothing.
PrepareOutcome DecodeFailure(const FileDataSectionReader& reader, const std::optional<DWORD>& writeError,
                             const std::string& path, TavoraLogFile* log) {
  if (writeError) {
    LogWriteError(log, path, *writeError);
    return PrepareOutcome::Failed;
  }
  Log(log, reader.CanContinue() ? "圧縮ﾃﾞｰﾀ読込み解凍ｴﾗｰ：Read" : "圧縮ﾃﾞｰﾀ読込みｴﾗｰ");
  return PrepareOutcome::Damaged;
}

// An entry of the current format: decoded straight into a file beside its target.
PrepareOutcome StageEntryBesideTarget(TavoraManage& manage, FileDataSectionReader& reader, FileDataStep& step,
                                      const FileEntryHead& head, const std::string& target, TavoraLogFile* log) {
  const TargetState state = step.StateOf(target);
  if (state == TargetState::Folder) {
    // A folder is never replaced by a file: the run is refused before it changes anything.
    Log(log, FileErrorLogText("ﾌｧｲﾙ設定ｴﾗｰ", target, ERROR_ACCESS_DENIED));
    return PrepareOutcome::Failed;
  }
  std::string staged;
  win::FileHandle file;
  switch (PlaceBesideTarget(
      target, staged,
      [&](const std::string& name) {
        file.Reset(CreateFileW(win::Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        return static_cast<bool>(file);
      },
      &step.Folders())) {
    case BackupOutcome::Made: break;
    case BackupOutcome::NoFolder:
      Log(log, text::Format("ﾃﾞｨﾚｸﾄﾘ作成ｴﾗｰ %s", staged.c_str()));
      return PrepareOutcome::Failed;
    case BackupOutcome::Failed:
      Log(log, FileErrorLogText("Tmpﾌｧｲﾙ作成ｴﾗｰ", staged, GetLastError()));
      return PrepareOutcome::Failed;
  }
  FileWriteSink sink(manage.Progress(), reader);
  sink.SetFile(file.Get());
  bool decoded = false;
  std::optional<DWORD> writeError;
  try {
    decoded = reader.ReadContent(sink);
    if (decoded) sink.Finish();
  } catch (const StandardError& e) {
    decoded = false;
    writeError = static_cast<DWORD>(e.code());
  }
  // The staged file takes the entry's time now: moved over the target later, it keeps it.
  const FILETIME modified = win::SecondsToFileTime(head.modified);
  if (decoded && head.modified != 0 && !SetFileTime(file.Get(), nullptr, nullptr, &modified)) writeError = GetLastError();
  if (!CloseHandle(file.Release()) && decoded && !writeError) writeError = GetLastError();
  if (!decoded || writeError) {
    staging::Remove(staged);
    return DecodeFailure(reader, writeError, staged, log);
  }
  // A frame or password file of this product is set by its own step, not as a file.
  if (SetLeavesEntryAlone(false, head, [&] { return sink.StartsWithStandardHead(); })) {
    staging::Remove(staged);
    return PrepareOutcome::Done;
  }
  DelayCopyEntry entry;
  entry.conversion.SetOrgPath(target);
  entry.conversion.SetNewPath(target);
  entry.conversion.SetTempPath(staged);
  entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeCopy);
  entry.modified = head.modified;
  entry.stagedFresh = true;
  manage.delayedCopies.AddDelayCopy(entry);  // never taken before: the step keeps the first entry of a path
  step.staged.push_back({UndoTarget{target, head.folderType.value_or(4), head.path}, state});
  return PrepareOutcome::Done;
}

// Decodes an entry into the step's temporary file, flushed to the disk, for a conversion to read.
PrepareOutcome DecodeIntoTemporary(TavoraManage& manage, FileDataSectionReader& reader, FileDataStep& step,
                                   TavoraLogFile* log) {
  HANDLE temporary = step.Rewound();
  if (!temporary) return PrepareOutcome::Failed;
  {
    FileWriteSink sink(manage.Progress(), reader);
    sink.SetFile(temporary);
    bool decoded = false;
    std::optional<DWORD> writeError;
    try {
      decoded = reader.ReadContent(sink);
      if (decoded) sink.Finish();
    } catch (const StandardError& e) {
      decoded = false;
      writeError = static_cast<DWORD>(e.code());
    }
    // Nothing of a damaged entry is staged; the temporary file is emptied by the next entry.
    if (!decoded) return DecodeFailure(reader, writeError, step.TemporaryPath(), log);
  }
  if (!FlushFileBuffers(temporary)) {
    LogWriteError(log, step.TemporaryPath(), GetLastError());
    return PrepareOutcome::Failed;
  }
  return PrepareOutcome::Done;
}

// What the conversion makes of the decoded entry in `entry`: its destination and operation (none
// leaves the destination as it is). False, after its message, when a converter fails.
bool ConvertDecodedEntry(TavoraManage& manage, FileDataStep& step, const FileEntryHead& head, const std::string& target,
                         BFL_CTavoraRestoreZentor* context,
                         const std::vector<PLANOX_EquipmentConvFilePath>* converters, DelayCopyEntry& entry) {
  auto converterFailed = [&] {
    step.FlushLog();
    manage.ShowMessage(text::Format("ファイル: %s の設定に失敗しました。", head.path.c_str()), MB_ICONERROR);
    return false;
  };
  BFL_CFileOutline outline;
  bflGetFileOutlineZentor(entry.conversion, outline);
  if (context) {
    // The older standard line: the outline decides whether a converter turns the file into the
    // current format; an empty file without one is not set.
    if (outline.HasConverter()) {
      if (!outline.Convert(entry.conversion, context->ConversionContext())) return converterFailed();
    } else if (SetLeavesEntryAlone(true, head, nullptr)) {
      entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
    }
  } else if (outline.HasConverter()) {
    if (!outline.Convert(entry.conversion, nullptr)) return converterFailed();
    const std::string tempPath = step.TemporaryPath();
    if (SetLeavesEntryAlone(false, head, [&] { return bcnvIsStd(tempPath); }))
      entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
  } else {
    entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
    for (auto converter : converters ? *converters : std::vector<PLANOX_EquipmentConvFilePath>{}) {
      const std::string answer = ConvertFileName(converter, head.path);
      if (answer.empty()) continue;
      // A bare name stays in the target's folder.
      const std::string renamed =
          text::Find(answer, '\\') == std::string::npos ? text::FolderOf(target) + answer : answer;
      entry.conversion.SetNewPath(renamed);
      entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeRename);
      break;
    }
  }
  return true;
}

// Moves the temporary file itself, given the entry's time, beside the destination `entry` names,
// and queues it; the next entry makes a new temporary file.
PrepareOutcome PlaceConvertedEntry(TavoraManage& manage, FileDataStep& step, const FileEntryHead& head,
                                   const std::string& target, DelayCopyEntry& entry, TavoraLogFile* log) {
  const std::string destination = entry.conversion.GetNewPath();
  const std::string tempPath = step.TemporaryPath();
  const TargetState state = step.StateOf(destination);
  if (state == TargetState::Folder) {
    Log(log, FileErrorLogText("ﾌｧｲﾙ設定ｴﾗｰ", destination, ERROR_ACCESS_DENIED));
    return PrepareOutcome::Failed;
  }
  HANDLE file = step.Rewound();  // still open: the converter may have rewritten it by its name
  const FILETIME modified = win::SecondsToFileTime(head.modified);
  const bool timed = file && (head.modified == 0 || SetFileTime(file, nullptr, nullptr, &modified));
  entry.stagedFresh = step.CloseTemporary() && timed;
  std::string staged;
  const std::wstring from = win::Wide(tempPath);
  switch (PlaceBesideTarget(
      destination, staged,
      [&](const std::string& name) { return MoveFileExW(from.c_str(), win::Wide(name).c_str(), MOVEFILE_COPY_ALLOWED) != 0; },
      &step.Folders())) {
    case BackupOutcome::Made: break;
    case BackupOutcome::NoFolder:
      Log(log, text::Format("ﾃﾞｨﾚｸﾄﾘ作成ｴﾗｰ %s", staged.c_str()));
      return PrepareOutcome::Failed;
    case BackupOutcome::Failed:
      Log(log, text::Format("ﾌｧｲﾙ複写ｴﾗｰ FROM %s TO %s", tempPath.c_str(), staged.c_str()));
      return PrepareOutcome::Failed;
  }
  step.TemporaryMoved();
  entry.conversion.SetTempPath(staged);
  manage.delayedCopies.AddDelayCopy(entry);
  // The undo snapshot names the destination as an entry of the target's folder type would: by
  // its path below that folder.
  const std::string typeFolder = target.substr(0, target.size() - head.path.size());
  const std::string relative = text::StartsWithNoCase(destination, typeFolder) ? destination.substr(typeFolder.size())
                                                                               : text::FileNameOf(destination);
  step.staged.push_back({UndoTarget{destination, head.folderType.value_or(4), relative}, state});
  return PrepareOutcome::Done;
}

// An entry an older format's conversion reads: decoded into the step's temporary file,
// converted, and moved beside the destination the conversion chose.
PrepareOutcome StageConvertedEntry(TavoraManage& manage, FileDataSectionReader& reader, FileDataStep& step,
                                   const FileEntryHead& head, const std::string& target,
                                   BFL_CTavoraRestoreZentor* context, bool initialise, TavoraLogFile* log,
                                   const std::vector<PLANOX_EquipmentConvFilePath>* converters) {
  if (const PrepareOutcome decoded = DecodeIntoTemporary(manage, reader, step, log); decoded != PrepareOutcome::Done)
    return decoded;
  DelayCopyEntry entry;
  entry.conversion.SetOrgPath(target);
  entry.conversion.SetNewPath(target);
  entry.conversion.SetTempPath(step.TemporaryPath());
  entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeCopy);
  entry.modified = head.modified;
  if (!ConvertDecodedEntry(manage, step, head, target, context, converters, entry)) return PrepareOutcome::Failed;

  const std::string destination = entry.conversion.GetNewPath();
  const auto operation = entry.conversion.GetOperation();
  if (!initialise && !step.selectedFiles->Matches(destination)) return PrepareOutcome::Done;  // not wanted
  if (step.AlreadyTaken(target)) {
    Log(log, "重複のため設定しません " + target);
    return PrepareOutcome::Done;
  }
  // An operation of none leaves the destination as it is: nothing to stage.
  if (operation != BFL_CFileCnvInfo::OpeCopy && operation != BFL_CFileCnvInfo::OpeRename) return PrepareOutcome::Done;
  return PlaceConvertedEntry(manage, step, head, target, entry, log);
}

}  // namespace

PrepareOutcome RestoreFileEntry(TavoraManage& manage, FileDataSectionReader& reader, FileDataStep& step,
                                BFL_CTavoraRestoreZentor* context, bool initialise, TavoraLogFile* log,
                                const std::vector<PLANOX_EquipmentConvFilePath>* converters) {
  FileEntryHead head;
  if (!reader.NextEntry(head)) {
    Log(log, "圧縮ﾃﾞｰﾀ読込みｴﾗｰ");
    return PrepareOutcome::Damaged;
  }
  const bool oldEntry = IsOldVersion(manage.fileVersionText, manage.zentorRestore);
  // Every entry is decoded, set or not: a damaged block anywhere refuses the run before it
  // changes anything.
  auto passOver = [&] {
    DiscardSink discard;
    if (reader.ReadContent(discard)) return PrepareOutcome::Done;
    Log(log, reader.CanContinue() ? "圧縮ﾃﾞｰﾀ読込み解凍ｴﾗｰ：Read" : "圧縮ﾃﾞｰﾀ読込みｴﾗｰ");
    return PrepareOutcome::Damaged;
  };

  // A stored path that could leave its folder, a destination that would depend on the current
  // folder, or one too long for the file functions (with the staging name beside it) is never
  // followed: its data is passed over, and the set goes on without it.
  const std::optional<std::string> resolved = ResolveFileEntryTarget(manage, head, oldEntry);
  if (!resolved) {
    step.entriesRefused = true;  // the set goes on, but does not set everything
    Log(log, "不正なﾊﾟｽのため設定しません " + head.path);  // the whole path, NULs too
    return passOver();
  }
  const std::string& target = *resolved;
  manage.Progress().NoteFile(target);
  if (!step.selectedFiles) step.selectedFiles = SelectedFiles(manage);
  const bool converting = context || (!manage.zentorRestore && IsOldVersion(manage.fileVersionText));
  if (!converting) {
    // The destination is known before the bytes: they go straight beside it.
    if (!initialise && !step.selectedFiles->Matches(target)) return passOver();
    if (step.AlreadyTaken(target)) {
      Log(log, "重複のため設定しません " + target);
      return passOver();
    }
    return StageEntryBesideTarget(manage, reader, step, head, target, log);
  }
  return StageConvertedEntry(manage, reader, step, head, target, context, initialise, log, converters);
}
