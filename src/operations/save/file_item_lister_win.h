// The files that the file items of a save name, found one at a time: a save reads each file as
// soon as the search has found it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "definition/definition_data.h"
#include "operations/save/file_items_win.h"
#include "productlibs/file_find_win.h"

class TavoraManage;

class FileItemLister {
 public:
  struct Found {
    FileDataItem item;  // the path relative to the folder of its folder type
    std::string full;
    std::uint64_t size = 0;    // as the search found it
    std::int64_t modified = 0;  // seconds since 1970 UTC, as the search found it
  };

  // The folders of the items are resolved here, on the caller's thread; Next() only searches.
  FileItemLister(TavoraManage& manage, const std::vector<FileDataItem>& patterns);
  FileItemLister(const FileItemLister&) = delete;
  FileItemLister& operator=(const FileItemLister&) = delete;

  // The next file, in the order of the items and of each search; nothing after the last. A file
  // that an environment file cannot hold (a name CP932 cannot represent, a path longer than a set
  // can put back) and a folder that cannot be searched go to `leftOut`, when given.
  std::optional<Found> Next(std::vector<LeftOutFile>* leftOut);

 private:
  struct Pattern {
    std::string base;  // the folder of the item's folder type
    std::string full;
    FolderType folderType;
    bool many;  // a wildcard pattern, searched to its end; another takes its first match only
  };
  std::vector<Pattern> patterns_;
  std::size_t at_ = 0;
  bool searching_ = false;  // a search of patterns_[at_] has begun
  LFileFind find_;
};
