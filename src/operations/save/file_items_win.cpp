#include "operations/save/file_items_win.h"

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/save/file_item_lister_win.h"
#include "operations/staging/safe_relative_path.h"

namespace {
// Files only, without descending into subfolders.
constexpr unsigned kSearchFlags = 0x10000001;
}  // namespace

void ExpandFileItems(TavoraManage& manage, const std::vector<FileDataItem>& patterns, std::vector<FileDataItem>& out,
                     std::uint64_t* totalBytes, std::vector<LeftOutFile>* leftOut) {
  out.clear();
  if (totalBytes) *totalBytes = 0;
  FileItemLister lister(manage, patterns);
  while (std::optional<FileItemLister::Found> found = lister.Next(leftOut)) {
    out.push_back(std::move(found->item));
    if (totalBytes) *totalBytes += found->size;
  }
}

FileItemLister::FileItemLister(TavoraManage& manage, const std::vector<FileDataItem>& patterns) {
  for (const FileDataItem& item : patterns) {
    std::string base = manage.GetFolderByType(static_cast<int>(item.folderType));
    std::string full = base + item.path;
    const bool many = text::Find(full, '*') != std::string::npos;
    patterns_.push_back({std::move(base), std::move(full), item.folderType, many});
  }
}

std::optional<FileItemLister::Found> FileItemLister::Next(std::vector<LeftOutFile>* leftOut) {
  auto leaveOut = [&](const std::string& path, const char* reason) {
    if (leftOut) leftOut->push_back({path, reason});
  };
  while (at_ < patterns_.size()) {
    const Pattern& pattern = patterns_[at_];
    std::string found;
    int result = kFindNoMore;
    if (!searching_) result = lfileFindFile(find_, pattern.full, kSearchFlags, found);
    else if (pattern.many) result = lfileFindFileAll(find_, pattern.full, kSearchFlags, found);
    searching_ = true;
    if (result == kFindFound) {
      // A set puts each file back under a staging name beside it first: a path without room for
      // that name would be saved only to be refused.
      if (!FitsPathLimits(found, kStagingSuffixCharacters)) {
        leaveOut(found, "ﾊﾟｽが長すぎます");
        continue;
      }
      std::string relative = found.size() >= pattern.base.size() ? found.substr(pattern.base.size()) : found;
      return Found{{std::move(relative), pattern.folderType}, std::move(found), find_.FoundSize(), find_.FoundModified()};
    }
    lfileFindFileEnd(find_);
    for (const std::string& name : find_.Unrepresentable()) leaveOut(name, "名前を保存できません");
    // A folder that cannot be searched (denied, or a path the search cannot take) may hold files.
    if (result == kFindStop) leaveOut(pattern.full, "ﾌｫﾙﾀﾞを検索できません");
    searching_ = false;
    ++at_;
  }
  return std::nullopt;
}
