// File items of the definition data turned into full paths and into the files they name.
#include "core/text.h"
#include "operations/safe_relative_path.h"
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
                                   std::uint64_t* totalBytes, std::vector<LeftOutFile>* leftOut) {
  out.clear();
  if (totalBytes) *totalBytes = 0;
  auto leaveOut = [&](const std::string& path, const char* reason) {
    if (leftOut) leftOut->push_back({path, reason});
  };
  for (const FileDataItem& item : patterns) {
    const std::string base = GetFolderByType(static_cast<int>(item.folderType));
    const std::string full = base + item.path;
    auto take = [&](const std::string& found, std::uint64_t size) {
      // A set puts each file back under a staging name beside it first: a path without room for
      // that name would be saved only to be refused.
      if (!FitsPathLimits(found, kStagingSuffixCharacters)) return leaveOut(found, "ﾊﾟｽが長すぎます");
      out.push_back({found.size() >= base.size() ? found.substr(base.size()) : found, item.folderType});
      if (totalBytes) *totalBytes += size;
    };
    LFileFind find;
    std::string found;
    const bool many = text::Find(full, '*') != std::string::npos;
    int result = lfileFindFile(find, full, kSearchFlags, found);
    while (result == kFindFound) {
      take(found, find.FoundSize());
      if (!many) break;
      result = lfileFindFileAll(find, full, kSearchFlags, found);
    }
    lfileFindFileEnd(find);
    for (const std::string& name : find.Unrepresentable()) leaveOut(name, "名前を保存できません");
    // A folder that cannot be searched (denied, or a path the search cannot take) may hold files.
    if (result == kFindStop) leaveOut(full, "ﾌｫﾙﾀﾞを検索できません");
  }
}
