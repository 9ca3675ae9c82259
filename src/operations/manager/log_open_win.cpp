// The log of a set or an initialise: "Tavora_log.csv" in the user's documents folder of the
// product, created afresh, its first line naming the version's registry key. A quiet run keeps
// one log from its first line to its last, its messages among them.
#include <windows.h>

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/manager/unattended_message.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "win/app_message_box.h"

namespace {

// How a quiet run's log names the answer a question took.
const char* AnswerName(int answer) {
  switch (answer) {
    case IDYES: return "はい";
    case IDNO: return "いいえ";
    case IDOK: return "OK";
    case IDCANCEL: return "ｷｬﾝｾﾙ";
    case IDABORT: return "中止";
    default: return "?";
  }
}

}  // namespace

TavoraManage::LogOpen TavoraManage::OpenRunLogFile(TavoraLogFile& log, std::string& where, unsigned long& error) {
  const std::string& folder = BGB_sCSys.Folder(SystemFolder::UserDocumentFolder);
  // No documents folder: a log without it would be written in the current folder.
  if (folder.empty() || (lfileCheckPath(folder) == -1 && !lfileCreateSubDir(folder))) {
    error = GetLastError();
    where = folder;
    return LogOpen::FolderFailed;
  }
  const std::string path = folder + "Tavora_log.csv";
  // What a quiet run wrote before (its start-up messages, say) stays in its one log.
  const bool add = quiet && text::EqualNoCase(logPath_, path);
  if (add ? !log.Append(path) : !log.Create(path)) {
    error = GetLastError();
    where = path;
    return LogOpen::FileFailed;
  }
  if (!add) log.Write(text::Format("HEADER,%s%s\r\n", GetBaseKeyPath().c_str(), version.code.c_str()));
  logPath_ = path;
  WriteStartUpNotes(log);
  return LogOpen::Opened;
}

bool TavoraManage::OpenLogFile(TavoraLogFile& log) {
  std::string where;
  unsigned long error = 0;
  switch (OpenRunLogFile(log, where, error)) {
    case LogOpen::Opened: break;
    case LogOpen::FolderFailed:
      win::ShowAppMessageBox(text::Format("ログファイル用のフォルダ作成に失敗しました。\n環境情報設定処理は続行します。\n\nﾊﾟｽ：%s\nｴﾗｰｺｰﾄﾞ = %d",
                                          where.c_str(), static_cast<int>(error)));
      return false;
    case LogOpen::FileFailed:
      win::ShowAppMessageBox(text::Format("ログファイルのオープンに失敗しました。\n環境情報設定処理は続行します。\n\nﾊﾟｽ：%s\nｴﾗｰｺｰﾄﾞ = %d",
                                          where.c_str(), static_cast<int>(error)));
      return false;
  }
  log.MarkAsRunLog();
  return true;
}

void TavoraManage::LogUnattendedMessage(const std::string& text, UINT flags, int answer) {
  const bool question = (flags & MB_TYPEMASK) != MB_OK;
  const std::string line = UnattendedMessageLogText(text, question ? AnswerName(answer) : "");
  // Into the operation's log while it is open; otherwise the run's log is opened for the line
  // (a message of the start-up checks comes before any operation).
  bool written = false;
  if (TavoraLogFile* open = TavoraLogFile::RunLog()) {
    written = BFL_CTavoraUtil::LogOutput(open, line);
  } else {
    TavoraLogFile log;
    std::string where;
    unsigned long error = 0;
    written = OpenRunLogFile(log, where, error) == LogOpen::Opened && BFL_CTavoraUtil::LogOutput(&log, line);
  }
  if (!written) logUnwritable = true;
}
