// File search by pattern for the support library's lfileFindFile* calls.
//
// The wildcards * and ? stand in the last path component only and match as Windows matches them
// (without regard to case); the search never descends into subfolders. With the flag
// kFindFilesOnly set, folders are passed over. A name that CP932 cannot hold is passed over too,
// since no CP932 path names that file (it would name another, or none): such names are kept in
// Unrepresentable() for the caller to report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/handle.h"

constexpr unsigned kFindFilesOnly = 0x00000001;

enum FindResult { kFindFound = 3, kFindNoMore = 4, kFindStop = 5 };

class LFileFind {
 public:
  LFileFind() = default;
  LFileFind(const LFileFind&) = delete;
  LFileFind& operator=(const LFileFind&) = delete;

  // The size of the last match, and its modification time (seconds since 1970 UTC), as the
  // search found them.
  std::uint64_t FoundSize() const { return foundSize_; }
  std::int64_t FoundModified() const { return foundModified_; }
  // The full paths of the matches passed over because CP932 cannot hold their names, with each
  // character it lacks shown as '?'.
  const std::vector<std::string>& Unrepresentable() const { return unrepresentable_; }

 private:
  friend int lfileFindFileAll(LFileFind&, const std::string&, unsigned, std::string&);
  friend int lfileFindFile(LFileFind&, const std::string&, unsigned, std::string&);
  friend void lfileFindFileAllEnd(LFileFind&);
  friend void lfileFindFileEnd(LFileFind&);
  win::FindHandle handle_;
  std::string folder_;
  bool started_ = false;
  std::uint64_t foundSize_ = 0;
  std::int64_t foundModified_ = 0;
  std::vector<std::string> unrepresentable_;
};

// Each call gives the next match's full path (kFindFound), or kFindNoMore at the end, or
// kFindStop when the search cannot go on.
int lfileFindFileAll(LFileFind& find, const std::string& pattern, unsigned flags, std::string& found);
void lfileFindFileAllEnd(LFileFind& find);
// The first match only.
int lfileFindFile(LFileFind& find, const std::string& pattern, unsigned flags, std::string& found);
void lfileFindFileEnd(LFileFind& find);
