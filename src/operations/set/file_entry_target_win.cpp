#include "operations/set/file_entry_target_win.h"

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/conversion.h"
#include "productlibs/file_data_section.h"
#include "productlibs/system_object.h"

std::optional<std::string> ResolveFileEntryTarget(TavoraManage& manage, const FileEntryHead& head, bool oldEntry) {
  if (!IsSafeRelativePath(head.path)) return std::nullopt;
  const std::string folder = oldEntry ? BGB_sCSys.Folder(SystemFolder::CommonDocumentFolder)
                                      : manage.GetFolderByType(head.folderType.value_or(0));
  if (!text::IsFullPath(folder) || !text::EndsWithBackslash(folder)) return std::nullopt;
  std::string target = folder + head.path;
  if (!FitsPathLimits(target, kStagingSuffixCharacters)) return std::nullopt;
  return target;
}

bool SetLeavesEntryAlone(bool olderLine, const FileEntryHead& head, const std::function<bool()>& startsWithStandardHead) {
  if (olderLine) return head.blockCount == 0;
  return bcnvIsCnvExt(head.path) && startsWithStandardHead();
}

WildPatternSet SelectedFiles(TavoraManage& manage) {
  std::vector<std::string> patterns;
  for (const FileDataItem& item : manage.selectedFileItems) {
    std::string pattern = manage.GetItemFullPath(item);
    if (!pattern.empty() && pattern[0] == '\\') pattern.erase(0, 1);
    patterns.push_back(std::move(pattern));
  }
  return WildPatternSet(patterns);
}

bool IsSelectedFile(TavoraManage& manage, const std::string& path) { return SelectedFiles(manage).Matches(path); }
