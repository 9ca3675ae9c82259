#include "operations/file_entry_target_win.h"

#include "operations/tavora_manage.h"
#include "productlibs/file_data_section.h"
#include "productlibs/system_object.h"

std::string FileEntryTargetPath(TavoraManage& manage, const FileEntryHead& head, bool oldEntry) {
  return oldEntry ? BGB_sCSys.Folder(SystemFolder::CommonDocumentFolder) + head.path
                  : manage.GetFolderByType(head.folderType.value_or(0)) + head.path;
}
