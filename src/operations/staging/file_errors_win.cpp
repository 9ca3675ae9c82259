#include "operations/staging/file_errors_win.h"

#include <windows.h>

#include "core/text.h"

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

std::string FileErrorLogText(const char* what, const std::string& path, unsigned long error) {
  const int cause = FileErrorCause(error);
  return text::Format("%s %s m_cause=%d", what, path.c_str(), cause) + FileExceptionCauseText(cause);
}
