#include "operations/history/history_folder_win.h"

#include "operations/manager/tavora_manage_win.h"
#include "productlibs/system_object.h"

std::optional<history::VersionHistory> SelectedVersionHistory(const TavoraManage& manage, std::string& problem) {
  return history::VersionHistoryOf(BGB_sCSys.Folder(SystemFolder::UserLocalAppDataFolder), manage.SelectedVersionCode(),
                                   problem);
}
