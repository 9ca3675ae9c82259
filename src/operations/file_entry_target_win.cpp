#include "operations/file_entry_target_win.h"

#include "operations/tavora_manage.h"
#include "productlibs/system_object.h"

std::string FileEntryTarget(TavoraManage& manage, const FileEntryHead& head, bool olderLayout) {
  return olderLayout ? BGB_sCSys.Folder(SystemFolder::CommonDocumentFolder) + head.path
                     : manage.GetFolderByType(head.folderType.value_or(0)) + head.path;
}
