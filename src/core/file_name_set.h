// Paths that name one file. The file system takes names without regard to letter case, as the
// system compares them (by their capitals); everything that takes entries by path (the set, its
// preview and undo snapshot, the delayed copies, mntcheck's extract and diff) takes the first
// entry of a file and passes over the later ones as duplicates, by this one rule.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

// The key under which CP932 paths naming the same file meet. Each character is put in the one
// form it has in UTF-16, where the file system keeps names (CP932 holds some characters twice:
// the NEC and IBM extensions repeat each other and parts of JIS X 0208), and then in capitals as
// the system folds them: ASCII and full-width Latin letters, Greek, Cyrillic and Roman numerals.
// The trail byte of a double-byte character is never taken for a letter. The key is itself a
// CP932 path of that file.
std::string FileNameKey(std::string_view path);

class FileNameSet {
 public:
  // True the first time a file is met, whatever the case of its path; false for every later path
  // that names the same file.
  bool TakeFirst(std::string_view path) { return taken_.insert(FileNameKey(path)).second; }
  bool Contains(std::string_view path) const { return taken_.count(FileNameKey(path)) != 0; }

 private:
  std::unordered_set<std::string> taken_;
};
