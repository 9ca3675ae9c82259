// What an environment holds, in the little that tells whether it changed: each registry value's
// digest, each application's entry of the frame file, the password file's digest, and each
// file's name, size and modification time. A history point is read into one (without decoding
// its file data), and so is the environment as a save would write it, so that one comparison
// decides both whether a run adds a point and what the history list says changed between two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/byte_io.h"
#include "core/sha256.h"
#include "frame/frame_digests.h"

namespace history {

// How much differs between two environments.
struct ChangeCounts {
  std::size_t registry = 0;  // values added, removed or of other data; keys added or removed
  std::size_t frame = 0;     // applications' entries of the frame file (1 for frame data that is no frame file)
  bool password = false;     // the password file
  std::size_t files = 0;     // files added, removed, or of another size or modification time

  bool Any() const { return registry || frame || password || files; }
  bool operator==(const ChangeCounts&) const = default;
};

class EnvironmentSummary {
 public:
  // Takes the records of a registry data section (bounded to the section). False, with `error`,
  // when a record ends early or a length runs past the section.
  bool AddRegistrySection(ByteSource& section, std::string& error);
  // The frame file, or the password file, as the sections hold them; not called: there is none.
  void SetFrameData(const FrameDigests& digests);
  void SetPasswordFile(const Digest& digest);
  // A file of the file data; a later one that names the same file (in any letter case) is passed
  // over, as a set passes it over. Without a time (one a save would give the file anew, such as
  // the all-user file it brings up to date first) only the size tells it apart.
  void AddFile(std::optional<std::uint8_t> folderType, std::string_view path, std::uint64_t size,
               std::optional<std::int64_t> modified);

  std::size_t FileCount() const { return files_.size(); }

  friend ChangeCounts Compare(const EnvironmentSummary& before, const EnvironmentSummary& after);

 private:
  struct FileState {
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified;
    bool operator==(const FileState& o) const {
      return size == o.size && (!modified || !o.modified || *modified == *o.modified);
    }
  };
  std::unordered_set<std::string> keys_;
  std::unordered_map<std::string, Digest> values_;  // by key and name, of the type and data
  std::optional<FrameDigests> frame_;
  std::optional<Digest> password_;
  std::unordered_map<std::string, FileState> files_;  // by folder type and path
};

// What changed from `before` to `after`.
ChangeCounts Compare(const EnvironmentSummary& before, const EnvironmentSummary& after);

// Reads the environment file at `path` into `out`; the file data's blocks are passed over, not
// decoded. False, with `error`, when the file cannot be read or its framing is damaged.
bool ReadPointSummary(const std::string& path, EnvironmentSummary& out, std::string& error);

}  // namespace history
