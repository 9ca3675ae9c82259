// The names in one folder, by CP932 path, for readers that look for files of their own there
// (the history's points). Only what the folder holds directly; links are not followed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FolderEntry {
  std::string name;       // CP932; a name CP932 cannot hold exactly is not listed
  bool file = false;      // a plain file, not a folder (nor, natively, a link or a device)
  std::uint64_t size = 0; // of a file
};

// The entries of `folder` (with or without its trailing backslash), in no particular order;
// nothing when the folder cannot be read. A folder that does not exist lists as empty when
// `missingIsEmpty` is true.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder, bool missingIsEmpty = true);
