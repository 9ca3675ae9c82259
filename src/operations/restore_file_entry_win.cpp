// Setting one file entry of the file data section: its blocks are decoded (into memory, or into
// a temporary file when the file is large or a conversion reads it), the operation for the file
// is chosen, and a copy beside the target is queued on the delayed copy list, which puts it in
// place when the run ends.
//
// A set may hold thousands of small files, and under the system every call that names a path
// costs far more than the bytes of such a file: the temporary file is shared by the step's
// entries, a small file's bytes are kept in memory and written beside the target from there (a
// large file's temporary file is moved there instead of copied), and that copy is made under a
// name no file has yet in one call, which also finds the name.
#include <windows.h>

#include <algorithm>
#include <optional>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/backup_beside_win.h"
#include "operations/file_data_step_win.h"
#include "operations/file_entry_target_win.h"
#include "operations/safe_relative_path.h"
#include "operations/staging_record.h"
#include "operations/tavora_manage_win.h"
#include "productlibs/conversion.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/restore_zentor.h"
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

// A file's bytes up to this size stay in memory on their way beside the target.
constexpr std::size_t kKeptInMemory = 256 * 1024;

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

// Holds the decoded bytes of an entry: up to kKeptInMemory bytes the whole content stays in
// memory, and the copy beside the target is written from there; the temporary file is written
// only when the content outgrows that or something reads the file (Finish), in large pieces.
// The progress learns how far into the section the bytes come from.
class TemporarySink : public ByteSink {
 public:
  TemporarySink(FileDataStep& step, ProgressSink& progress, const FileDataSectionReader& reader)
      : step_(step), progress_(progress), reader_(reader) {
    buffer_.reserve(kKeptInMemory);
  }
  void Write(const void* data, std::size_t n) override {
    progress_.SetDone(reader_.Offset());
    if (buffer_.size() + n > kKeptInMemory) {
      Spill();
      spilled_ = true;
    }
    if (n > kKeptInMemory) {
      if (!WriteAll(File(), static_cast<const char*>(data), n)) Throw();
      return;
    }
    buffer_.append(static_cast<const char*>(data), n);
  }
  // Writes what is still held; the temporary file then holds the whole content.
  void Finish() {
    if (spilled_) Spill();
    else if (!WriteAll(File(), buffer_.data(), buffer_.size())) Throw();
    if (!SetEndOfFile(File())) Throw();
  }
  // The whole content, when it stayed in memory.
  const std::string* Content() const { return spilled_ ? nullptr : &buffer_; }

 private:
  // The temporary file, from its start for this entry's bytes.
  HANDLE File() {
    if (!file_ && !(file_ = step_.Rewound())) Throw();
    return file_;
  }
  void Spill() {
    if (!WriteAll(File(), buffer_.data(), buffer_.size())) Throw();
    buffer_.clear();
  }
  [[noreturn]] static void Throw() { throw StandardError(static_cast<int>(GetLastError()), "temporary file"); }

  FileDataStep& step_;
  HANDLE file_ = nullptr;
  ProgressSink& progress_;
  const FileDataSectionReader& reader_;
  std::string buffer_;
  bool spilled_ = false;
};

// Whether the entry's content is a file of the standard format, from memory when it is there.
bool IsStandardContent(const TemporarySink& sink, const std::string& tempPath) {
  const std::string* content = sink.Content();
  if (!content) return bcnvIsStd(tempPath);
  return bcnvIsStdPrefix({reinterpret_cast<const std::uint8_t*>(content->data()), content->size()});
}

// Puts the file beside `target` (PlaceBesideTarget); false after the failure has been logged.
template <typename Make>
bool MakeBackup(const std::string& target, const std::string& tempPath, std::string& backup, TavoraLogFile* log,
                Make make) {
  switch (PlaceBesideTarget(target, backup, make)) {
    case BackupOutcome::Made: return true;
    case BackupOutcome::NoFolder:
      Log(log, text::Format("ﾃﾞｨﾚｸﾄﾘ作成ｴﾗｰ %s", backup.c_str()));
      return false;
    case BackupOutcome::Failed: break;
  }
  Log(log, text::Format("ﾌｧｲﾙ複写ｴﾗｰ FROM %s TO %s", tempPath.c_str(), backup.c_str()));
  return false;
}

}  // namespace

// Cause numbers of file errors, as the texts of the log name them.
int FileErrorCause(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return 2;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: return 3;
    case ERROR_TOO_MANY_OPEN_FILES: return 4;
    case ERROR_ACCESS_DENIED: return 5;
    case ERROR_INVALID_HANDLE: return 6;
    case ERROR_CURRENT_DIRECTORY: return 7;
    case ERROR_CANNOT_MAKE: return 8;
    case ERROR_SEEK: case ERROR_NEGATIVE_SEEK: return 9;
    case ERROR_WRITE_FAULT: case ERROR_READ_FAULT: case ERROR_GEN_FAILURE: case ERROR_CRC: return 10;
    case ERROR_SHARING_VIOLATION: return 11;
    case ERROR_LOCK_VIOLATION: return 12;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return 13;
    case ERROR_HANDLE_EOF: return 14;
    default: return 1;
  }
}

std::string FileExceptionCauseText(int cause) {
  static const char* const texts[] = {
      "[未定義エラー]", "[ファイル未定義]", "[不正パス]", "[開いているファイル数の超過]", "[ファイル アクセス禁止]",
      "[不正ファイル ハンドル使用]", "[作業中の現在のフォルダの削除不可]", "[フォルダ フル]", "[ファイル ポインタ設定エラー]",
      "[ハードウェア エラー]", "[SHARE.EXE が読み込まれていない、または共有領域ロック済み]", "[ロック済み領域のロック要求]",
      "[ディスク フル]", "[ファイルの終わりに到達]"};
  return cause >= 1 && cause <= 14 ? texts[cause - 1] : "[不明]";
}

WildPatternSet TavoraManage::SelectedFiles() {
  std::vector<std::string> patterns;
  for (const FileDataItem& item : selectedFileItems) {
    std::string pattern = GetItemFullPath(item);
    if (!pattern.empty() && pattern[0] == '\\') pattern.erase(0, 1);
    patterns.push_back(std::move(pattern));
  }
  return WildPatternSet(patterns);
}

bool TavoraManage::IsSelectedFile(const std::string& path) { return SelectedFiles().Matches(path); }

bool TavoraManage::CreateFolderOfFile(const std::string& path) {
  const std::string folder = text::FolderOf(path);
  return folder.empty() || lfileCreateSubDir(folder) != 0;
}

bool TavoraManage::RestoreFileEntry(FileDataSectionReader& reader, FileDataStep& step, BFL_CTavoraRestoreZentor* context,
                                    bool initialise, TavoraLogFile* log,
                                    const std::vector<PLANOX_EquipmentConvFilePath>* converters) {
  FileEntryHead head;
  if (!reader.NextEntry(head)) {
    Log(log, "圧縮ﾃﾞｰﾀ読込みｴﾗｰ");
    return false;
  }
  const bool oldEntry = IsOldVersion(fileVersionText, zentorRestore);

  // A stored path that could leave its folder, a destination that would depend on the current
  // folder, or one too long for the file functions (with the staging name beside it) is never
  // followed: its data is passed over, and the set goes on without it.
  const std::optional<std::string> resolved = ResolveFileEntryTarget(*this, head, oldEntry);
  if (!resolved) {
    RecordExit(ExitCode::kStepFailed);  // the set goes on, but did not set everything
    DiscardSink discard;
    const bool skipped = reader.ReadContent(discard);
    Log(log, "不正なﾊﾟｽのため設定しません " + head.path);  // the whole path, NULs too
    return skipped || reader.CanContinue();
  }
  const std::string& target = *resolved;

  Progress().NoteFile(target);
  if (!step.Temporary()) return false;
  const std::string tempPath = step.TemporaryPath();
  TemporarySink sink(step, Progress(), reader);
  // The conversions of the older formats work on the temporary file; a file of the current
  // format that stays in memory never needs it.
  const bool converting = context || (!zentorRestore && IsOldVersion(fileVersionText));
  {
    bool decoded = false;
    std::optional<DWORD> writeError;  // the temporary file could not take the bytes (disk full, ...)
    try {
      decoded = reader.ReadContent(sink);
      if (decoded && (converting || !sink.Content())) sink.Finish();
    } catch (const StandardError& e) {
      decoded = false;
      writeError = static_cast<DWORD>(e.code());
    }
    if (!decoded) {
      // Nothing of a damaged entry is queued; the temporary file is emptied by the next entry.
      if (writeError) {
        const int cause = FileErrorCause(*writeError);
        Log(log, text::Format("Tmpﾌｧｲﾙ書込みｴﾗｰ %s m_cause=%d", tempPath.c_str(), cause) + FileExceptionCauseText(cause));
      } else {
        Log(log, reader.CanContinue() ? "圧縮ﾃﾞｰﾀ読込み解凍ｴﾗｰ：Read" : "圧縮ﾃﾞｰﾀ読込みｴﾗｰ");
      }
      return false;
    }
  }
  // A converter may rewrite the temporary file: its bytes in memory then no longer count.
  bool converted = false;
  const auto isStandard = [&] { return converted ? bcnvIsStd(tempPath) : IsStandardContent(sink, tempPath); };

  DelayCopyEntry entry;
  entry.conversion.SetOrgPath(target);
  entry.conversion.SetNewPath(target);
  entry.conversion.SetTempPath(tempPath);
  entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeCopy);
  entry.modified = head.modified;

  if (context) {
    // The older standard line: the outline decides whether a converter turns the file into the
    // current format; an empty file without one is not set.
    BFL_CFileOutline outline;
    bflGetFileOutlineZentor(entry.conversion, outline);
    if (outline.HasConverter()) {
      converted = true;
      if (!outline.Convert(entry.conversion, context->ConversionContext())) {
        step.FlushLog();
        ShowMessage(text::Format("ファイル: %s の設定に失敗しました。", head.path.c_str()), MB_ICONERROR);
        return false;
      }
    } else if (SetLeavesEntryAlone(true, head, nullptr)) {
      entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
    }
  } else if (!zentorRestore && IsOldVersion(fileVersionText)) {
    BFL_CFileOutline outline;
    bflGetFileOutlineZentor(entry.conversion, outline);
    if (outline.HasConverter()) {
      converted = true;
      if (!outline.Convert(entry.conversion, nullptr)) {
        step.FlushLog();
        ShowMessage(text::Format("ファイル: %s の設定に失敗しました。", head.path.c_str()), MB_ICONERROR);
        return false;
      }
      if (SetLeavesEntryAlone(false, head, isStandard)) entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
    } else {
      entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
      for (auto converter : converters ? *converters : std::vector<PLANOX_EquipmentConvFilePath>{}) {
        const std::string answer = ConvertFileName(converter, head.path);
        if (answer.empty()) continue;
        // A bare name stays in the target's folder.
        const std::string renamed = text::Find(answer, '\\') == std::string::npos ? text::FolderOf(target) + answer : answer;
        entry.conversion.SetNewPath(renamed);
        entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeRename);
        break;
      }
    }
  } else if (SetLeavesEntryAlone(false, head, isStandard)) {
    entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
  }

  if (!step.selectedFiles) step.selectedFiles = SelectedFiles();
  if (initialise || step.selectedFiles->Matches(entry.conversion.GetNewPath())) {
    std::string backup;
    const FILETIME modified = win::SecondsToFileTime(entry.modified);
    if (const std::string* content = converted ? nullptr : sink.Content()) {
      win::FileHandle copy;
      const bool made = MakeBackup(entry.conversion.GetNewPath(), tempPath, backup, log, [&](const std::string& name) {
        copy.Reset(CreateFileW(win::Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(copy);
      });
      if (!made) return false;
      bool copied = WriteAll(copy.Get(), content->data(), content->size());
      // The backup takes the entry's time now: moved over the target later, it keeps it.
      entry.stagedFresh = copied && (entry.modified == 0 || SetFileTime(copy.Get(), nullptr, nullptr, &modified));
      copied = CloseHandle(copy.Release()) && copied;
      if (!copied) {
        staging::Remove(backup);
        Log(log, text::Format("ﾌｧｲﾙ複写ｴﾗｰ FROM %s TO %s", tempPath.c_str(), backup.c_str()));
        return false;
      }
    } else {
      // A large file is not copied once more: the temporary file itself, given the entry's time,
      // is moved beside the target, and the next entry makes a new one.
      entry.stagedFresh = step.CloseTemporary(entry.modified == 0 ? nullptr : &modified);
      const std::wstring from = win::Wide(tempPath);
      const bool made = MakeBackup(entry.conversion.GetNewPath(), tempPath, backup, log, [&](const std::string& name) {
        return MoveFileExW(from.c_str(), win::Wide(name).c_str(), MOVEFILE_COPY_ALLOWED) != 0;
      });
      if (!made) return false;
      step.TemporaryMoved();
    }
    entry.conversion.SetTempPath(backup);
    entry.destinationAbsent = absentTargets_.count(text::ToLower(entry.conversion.GetNewPath())) != 0;
    if (delayedCopies.AddDelayCopy(entry)) {
      Log(log, target);
    } else {
      // The target was queued before in this run: the first entry wins; its copy is not kept.
      staging::Remove(backup);
    }
  }
  return true;
}
