// Setting one file entry of the file data section: its blocks are decoded into a temporary file,
// the operation for the file is chosen, and a copy beside the target is queued on the delayed
// copy list, which puts it in place when the run ends.
#include <windows.h>

#include <optional>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/file_entry_target_win.h"
#include "operations/safe_relative_path.h"
#include "operations/staging_record.h"
#include "operations/tavora_manage.h"
#include "productlibs/conversion.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/restore_zentor.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/version.h"
#include "productlibs/wild_match.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

void Log(TavoraLogFile* log, const std::string& line) {
  if (log) BFL_CTavoraUtil::LogOutput(log, line);
}

win::FileHandle CreateTemporary(const std::string& path) {
  return win::FileHandle(CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Writes decoded bytes into the temporary file.
class HandleSink : public ByteSink {
 public:
  explicit HandleSink(HANDLE file) : file_(file) {}
  void Write(const void* data, std::size_t n) override {
    DWORD written = 0;
    if (!WriteFile(file_, data, static_cast<DWORD>(n), &written, nullptr) || written != n)
      throw StandardError(static_cast<int>(GetLastError()), "temporary file");
  }

 private:
  HANDLE file_;
};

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

bool TavoraManage::IsSelectedFile(const std::string& path) {
  for (const FileDataItem& item : selectedFileItems) {
    std::string pattern = GetItemFullPath(item);
    if (!pattern.empty() && pattern[0] == '\\') pattern.erase(0, 1);
    if (lfileMatchWildEx(path, pattern) == 0) return true;
  }
  return false;
}

bool TavoraManage::CreateFolderOfFile(const std::string& path) {
  const std::string folder = text::FolderOf(path);
  return folder.empty() || lfileCreateSubDir(folder) != 0;
}

bool TavoraManage::RestoreFileEntry(FileDataSectionReader& reader, BFL_CTavoraRestoreZentor* context, bool initialise,
                                    TavoraLogFile* log,
                                    const std::vector<PLANOX_EquipmentConvFilePath>* converters) {
  FileEntryHead head;
  if (!reader.NextEntry(head)) {
    Log(log, "圧縮ﾃﾞｰﾀ読込みｴﾗｰ");
    return false;
  }
  const bool oldEntry = IsOldVersion(fileVersionText, zentorRestore);

  // A stored path that could leave its folder is never followed: its data is passed over.
  if (!IsSafeRelativePath(head.path)) {
    RecordExit(ExitCode::kStepFailed);  // the set goes on, but did not set everything
    DiscardSink discard;
    const bool skipped = reader.ReadContent(discard);
    Log(log, "不正なﾊﾟｽのため設定しません " + head.path);  // the whole path, NULs too
    return skipped || reader.CanContinue();
  }
  const std::string target = FileEntryTargetPath(*this, head, oldEntry);
  // A target too long for the file functions (with the staging name beside it) is refused the
  // same way, rather than failing every entry after it.
  if (!FitsPathLimits(target, kStagingSuffixCharacters)) {
    RecordExit(ExitCode::kStepFailed);
    DiscardSink discard;
    const bool skipped = reader.ReadContent(discard);
    Log(log, "不正なﾊﾟｽのため設定しません " + head.path);  // the whole path, NULs too
    return skipped || reader.CanContinue();
  }

  const std::string tempFolder = BGB_sCSys.Folder(SystemFolder::TempFolder);
  if (lfileCheckPath(tempFolder) == -1 && !lfileCreateSubDir(tempFolder)) {
    Log(log, text::Format("Tmpﾌｫﾙﾀﾞ作成ｴﾗｰ %s", tempFolder.c_str()));
    return false;
  }
  std::string tempPath = tempFolder + "TavoraCnv.tmp";
  staging::Note(tempPath);
  win::FileHandle temp = CreateTemporary(tempPath);
  if (!temp) {
    const int cause = FileErrorCause(GetLastError());
    Log(log, text::Format("Tmpﾌｧｲﾙ作成ｴﾗｰ %s m_cause=%d", tempPath.c_str(), cause) + FileExceptionCauseText(cause));
    for (int n = 1; n <= 9 && !temp; ++n) {
      tempPath = text::Format("%s%s%d%s", tempFolder.c_str(), "TavoraCnv", n, ".tmp");
      staging::Note(tempPath);
      temp = CreateTemporary(tempPath);
      if (temp) Log(log, text::Format("Tmpﾌｧｲﾙ名称変えて作成 %d回目で成功", n));
    }
    if (!temp) return false;
  }

  {
    HandleSink sink(temp.Get());
    bool decoded = false;
    std::optional<DWORD> writeError;  // the temporary file could not take the bytes (disk full, ...)
    try {
      decoded = reader.ReadContent(sink);
    } catch (const StandardError& e) {
      decoded = false;
      writeError = static_cast<DWORD>(e.code());
    }
    if (!decoded) {
      // Nothing of a damaged entry is queued: its temporary file is thrown away.
      if (writeError) {
        const int cause = FileErrorCause(*writeError);
        Log(log, text::Format("Tmpﾌｧｲﾙ書込みｴﾗｰ %s m_cause=%d", tempPath.c_str(), cause) + FileExceptionCauseText(cause));
      } else {
        Log(log, reader.CanContinue() ? "圧縮ﾃﾞｰﾀ読込み解凍ｴﾗｰ：Read" : "圧縮ﾃﾞｰﾀ読込みｴﾗｰ");
      }
      temp.Reset();
      DeleteFileW(win::Wide(tempPath).c_str());
      return false;
    }
  }
  temp.Reset();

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
      if (!outline.Convert(entry.conversion, context->ConversionContext())) {
        ShowMessage(text::Format("ファイル: %s の設定に失敗しました。", head.path.c_str()), MB_ICONERROR);
        return false;
      }
    } else if (head.blockCount == 0) {
      entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
    }
  } else if (!zentorRestore && IsOldVersion(fileVersionText)) {
    BFL_CFileOutline outline;
    bflGetFileOutlineZentor(entry.conversion, outline);
    if (outline.HasConverter()) {
      if (!outline.Convert(entry.conversion, nullptr)) {
        ShowMessage(text::Format("ファイル: %s の設定に失敗しました。", head.path.c_str()), MB_ICONERROR);
        return false;
      }
      if (bcnvIsCnvExt(head.path) && bcnvIsStd(tempPath)) entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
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
  } else if (bcnvIsCnvExt(head.path) && bcnvIsStd(tempPath)) {
    entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeNone);
  }

  if (initialise || IsSelectedFile(entry.conversion.GetNewPath())) {
    const std::string backup = TavoraFileDelayCopy::MakeBackupName(entry.conversion.GetNewPath());
    if (!CreateFolderOfFile(backup)) {
      DeleteFileW(win::Wide(tempPath).c_str());
      Log(log, text::Format("ﾃﾞｨﾚｸﾄﾘ作成ｴﾗｰ %s", backup.c_str()));
      return false;
    }
    staging::Note(backup);
    if (!CopyFileW(win::Wide(tempPath).c_str(), win::Wide(backup).c_str(), TRUE)) {
      DeleteFileW(win::Wide(tempPath).c_str());
      Log(log, text::Format("ﾌｧｲﾙ複写ｴﾗｰ FROM %s TO %s", tempPath.c_str(), backup.c_str()));
      return false;
    }
    entry.conversion.SetTempPath(backup);
    if (delayedCopies.AddDelayCopy(entry)) {
      Log(log, target);
    } else {
      // The target was queued before in this run: the first entry wins; its copy is not kept.
      DeleteFileW(win::Wide(backup).c_str());
    }
  }
  if (!DeleteFileW(win::Wide(tempPath).c_str())) Log(log, text::Format("Tmpﾌｧｲﾙ削除ｴﾗｰ %s", tempPath.c_str()));
  return true;
}
