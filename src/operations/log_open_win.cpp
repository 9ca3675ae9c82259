// The log of a set or an initialise: "Tavora_log.csv" in the user's documents folder of the
// product, created afresh, its first line naming the version's registry key.
#include <windows.h>

#include "core/text.h"
#include "operations/tavora_manage_win.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/system_object.h"
#include "win/app_message_box.h"

bool TavoraManage::OpenLogFile(TavoraLogFile& log) {
  const std::string& folder = BGB_sCSys.Folder(SystemFolder::UserDocumentFolder);
  if (!folder.empty() && lfileCheckPath(folder) == -1 && !lfileCreateSubDir(folder)) {
    const DWORD error = GetLastError();
    win::ShowAppMessageBox(text::Format("ログファイル用のフォルダ作成に失敗しました。\n環境情報設定処理は続行します。\n\nﾊﾟｽ：%s\nｴﾗｰｺｰﾄﾞ = %d",
                                        folder.c_str(), static_cast<int>(error)));
    return false;
  }
  const std::string path = folder + "Tavora_log.csv";
  if (!log.Create(path)) {
    const DWORD error = GetLastError();
    win::ShowAppMessageBox(text::Format("ログファイルのオープンに失敗しました。\n環境情報設定処理は続行します。\n\nﾊﾟｽ：%s\nｴﾗｰｺｰﾄﾞ = %d",
                                        path.c_str(), static_cast<int>(error)));
    return false;
  }
  log.Write(text::Format("HEADER,%s%s\r\n", GetBaseKeyPath().c_str(), version.code.c_str()));
  logPath_ = path;
  return true;
}
