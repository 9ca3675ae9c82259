// The names in one folder natively: readdir, and lstat for each entry.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "core/folder_listing.h"

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder, bool missingIsEmpty) {
  std::vector<FolderEntry> entries;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) {
    if (missingIsEmpty && errno == ENOENT) return entries;
    return std::nullopt;
  }
  errno = 0;
  while (const dirent* found = readdir(dir.get())) {
    const std::string name = found->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    struct stat status {};
    if (lstat((base + name).c_str(), &status) == 0) {
      entry.file = S_ISREG(status.st_mode);
      entry.size = entry.file ? static_cast<std::uint64_t>(status.st_size) : 0;
    }
    entries.push_back(std::move(entry));
    errno = 0;
  }
  if (errno != 0) return std::nullopt;
  return entries;
}
