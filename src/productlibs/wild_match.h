// Wildcard matching of paths for the support library.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// 0 when `path` matches `pattern`, non-zero otherwise. '*' stands for any run of characters and
// '?' for exactly one; neither crosses a backslash, so a pattern matches within one folder level
// as a file search would. Letters compare without regard to case; double-byte characters are
// taken whole.
int lfileMatchWildEx(std::string_view path, std::string_view pattern);

// Patterns prepared once for matching many paths, as a set matches each file entry against
// every selected item: each pattern is lower-cased once, and a pattern whose wildcards all lie
// in its file name is looked up through its folder, which a path must then name exactly.
class WildPatternSet {
 public:
  WildPatternSet() = default;
  explicit WildPatternSet(const std::vector<std::string>& patterns);
  // True when `path` matches any of the patterns (lfileMatchWildEx gives 0 for it).
  bool Matches(std::string_view path) const;

 private:
  // Lower-cased folder (with its last backslash) -> the lower-cased file names under it.
  std::unordered_map<std::string, std::vector<std::string>> byFolder_;
  std::vector<std::string> others_;  // lower-cased whole patterns with a wildcard in a folder
};
