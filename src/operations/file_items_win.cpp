// File items of the definition data turned into full paths and into the files they name.
#include "core/text.h"
#include "operations/tavora_manage_win.h"
#include "productlibs/file_find_win.h"

namespace {
// Files only, without descending into subfolders.
constexpr unsigned kSearchFlags = 0x10000001;
}  // namespace

std::string TavoraManage::GetItemFullPath(const FileDataItem& item) {
  return GetFolderByType(static_cast<int>(item.folderType)) + item.path;
}

void TavoraManage::ExpandFileItems(const std::vector<FileDataItem>& patterns, std::vector<FileDataItem>& out,
                                   std::uint64_t* totalBytes) {
  out.clear();
  if (totalBytes) *totalBytes = 0;
  for (const FileDataItem& item : patterns) {
    const std::string base = GetFolderByType(static_cast<int>(item.folderType));
    const std::string full = base + item.path;
    auto relative = [&](const std::string& found) {
      return FileDataItem{found.size() >= base.size() ? found.substr(base.size()) : found, item.folderType};
    };
    LFileFind find;
    std::string found;
    if (text::Find(full, '*') != std::string::npos) {
      for (;;) {
        int result = lfileFindFileAll(find, full, kSearchFlags, found);
        if (result == kFindFound) {
          out.push_back(relative(found));
          if (totalBytes) *totalBytes += find.FoundSize();
        } else if (result == kFindNoMore || result == kFindStop) break;
      }
      lfileFindFileAllEnd(find);
    } else {
      if (lfileFindFile(find, full, kSearchFlags, found) == kFindFound) {
        out.push_back(relative(found));
        if (totalBytes) *totalBytes += find.FoundSize();
      }
      lfileFindFileEnd(find);
    }
  }
}
