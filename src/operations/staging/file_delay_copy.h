// Files put in place later: a producer writes new content to a temporary file beside the
// destination and records the pair here; running the list puts every temporary file over its
// destination, keeping the destination's attributes and giving it the recorded time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "productlibs/file_cnv_info.h"

struct DelayCopyEntry {
  BFL_CFileCnvInfo conversion;
  std::int64_t modified = 0;  // seconds since 1970; 0 leaves the destination's times alone
  // The staged file was written afresh by this run: it has the attributes of a new file and,
  // unless `modified` is 0, that modification time already. A move keeps both, so a destination
  // that did not exist, or had no other attributes, needs no further call.
  bool stagedFresh = false;
  // The destination was not there when the run looked (its undo snapshot): the staged file is
  // first moved there without replacing, which needs no look at the destination. A hint only: a
  // destination that is there after all is replaced as usual.
  bool destinationAbsent = false;
};

// An entry that could not be put in place: its destination and the system's error code.
struct DelayCopyFailure {
  std::string destination;
  unsigned long error = 0;
};

class TavoraFileDelayCopy {
 public:
  TavoraFileDelayCopy() = default;
  TavoraFileDelayCopy(const TavoraFileDelayCopy&) = delete;
  TavoraFileDelayCopy& operator=(const TavoraFileDelayCopy&) = delete;

  // False, with nothing changed, when an entry of the same origin path is held. Paths are one
  // file whatever their letter case, as the system names files: the first entry stays.
  bool AddDelayCopy(const DelayCopyEntry& entry);
  // Whether an entry of that origin path is held (compared as AddDelayCopy compares).
  bool Holds(const std::string& origin) const;
  // Carries out every entry, removes the temporary files that are left and empties the list.
  // Shows nothing; gives the entries whose destination kept its old content (the destination
  // is a folder, is held open, ...), so that the caller can tell the user. `placed`, when given,
  // hears of each entry whose staged file is now at its destination.
  std::vector<DelayCopyFailure> RunDelayCopies(const std::function<void(const DelayCopyEntry&)>& placed = {});
  std::size_t Size() const { return entries_.size(); }
  // The keys held now (origin paths as AddDelayCopy compares them), so that a step can later
  // drop what it added.
  std::set<std::string> Origins() const;
  // Every entry held, in the order RunDelayCopies carries them out.
  std::vector<const DelayCopyEntry*> Entries() const;
  // Marks the entries whose destination `absent` says was not there when the run looked.
  void MarkAbsentDestinations(const std::function<bool(const std::string& destination)>& absent);
  // Drops every entry whose origin is not in `kept` and deletes its temporary file: a step that
  // fails puts nothing in place.
  void DiscardExcept(const std::set<std::string>& kept);

  // A name beside `path` under which no file exists yet: "<path>.( -_- ﾒ )", then
  // "<path>1.( -_- ﾒ )", "<path>2.( -_- ﾒ )", ...
  static std::string MakeBackupName(const std::string& path);
  // The n-th of those names: "<path>.( -_- ﾒ )" for 0, "<path><n>.( -_- ﾒ )" after it.
  static std::string BackupName(const std::string& path, int n);

 private:
  std::map<std::string, DelayCopyEntry> entries_;  // by lower-cased origin path
};
