// Paths that name one file. The system takes file names without regard to letter case, so two
// stored paths that differ only in case are one file; everything that takes entries by path (the
// set, its preview and undo snapshot, mntcheck's extract and diff) takes the first entry of a
// file and passes over the later ones as duplicates, by this one rule.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "core/text.h"

// The key under which paths naming the same file meet: CP932-aware, so the trail byte of a
// double-byte character is never taken for a letter; ASCII letters and the full-width Latin
// letters fold, as the product's comparison folds them.
inline std::string FileNameKey(std::string_view path) { return text::ToLower(path); }

class FileNameSet {
 public:
  // True the first time a file is met, whatever the case of its path; false for every later path
  // that names the same file.
  bool TakeFirst(std::string_view path) { return taken_.insert(FileNameKey(path)).second; }
  bool Contains(std::string_view path) const { return taken_.count(FileNameKey(path)) != 0; }

 private:
  std::unordered_set<std::string> taken_;
};
