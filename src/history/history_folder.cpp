#include "history/history_folder.h"

#include "core/text.h"

namespace history {

std::optional<std::string> VersionHistoryFolder(const std::optional<std::string>& configured,
                                                const std::string& localDataFolder, const std::string& version,
                                                std::string& problem) {
  if (configured) {
    if (!text::IsFullPath(*configured)) {
      problem = "History Folder がフルパスではありません: " + *configured;
      return std::nullopt;
    }
    return text::WithTrailingBackslash(*configured) + version + "\\";
  }
  if (localDataFolder.empty()) {
    problem = "ローカルのアプリケーションデータフォルダがありません";
    return std::nullopt;
  }
  return text::WithTrailingBackslash(localDataFolder) + "History\\" + version + "\\";
}

}  // namespace history
