// File items of the definition data turned into the files they name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definition/definition_data.h"

class TavoraManage;

// A file found that an environment file cannot hold (a name CP932 cannot represent, a path longer
// than a set can put back), or a folder that cannot be searched, with the reason.
struct LeftOutFile {
  std::string path;  // as the log can hold it: characters CP932 lacks shown as '?'
  std::string reason;
};

// The existing files that a list of patterns names (with the sum of their sizes, when asked).
// What cannot be held or searched is not listed; it goes to `leftOut`, when given.
void ExpandFileItems(TavoraManage& manage, const std::vector<FileDataItem>& patterns, std::vector<FileDataItem>& out,
                     std::uint64_t* totalBytes = nullptr, std::vector<LeftOutFile>* leftOut = nullptr);
