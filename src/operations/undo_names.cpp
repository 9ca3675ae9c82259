#include "operations/undo_names.h"

#include <algorithm>
#include <map>

#include "core/text.h"

namespace {

constexpr std::size_t kNameLength = 18;  // "YYYYMMDD-hhmmss-NN"

struct Present {
  bool environment = false, record = false;
};

// Snapshot names of the folder's files, by name, with which of the pair is there.
std::map<std::string, Present> SnapshotFiles(const std::vector<std::string>& fileNames) {
  std::map<std::string, Present> found;
  for (const std::string& file : fileNames) {
    if (file.size() != kNameLength + 4) continue;
    const std::string stem = file.substr(0, kNameLength);
    const std::string extension = text::ToLower(file.substr(kNameLength));
    if (!IsUndoSnapshotName(stem)) continue;
    if (extension == kUndoEnvironmentExtension) found[stem].environment = true;
    else if (extension == kUndoRecordExtension) found[stem].record = true;
  }
  return found;
}

}  // namespace

bool IsUndoSnapshotName(std::string_view stem) {
  if (stem.size() != kNameLength || stem[8] != '-' || stem[15] != '-') return false;
  for (std::size_t i = 0; i < stem.size(); ++i)
    if (i != 8 && i != 15 && (stem[i] < '0' || stem[i] > '9')) return false;
  return true;
}

std::optional<std::string> NextUndoSnapshotName(const SnapshotTime& now, const std::vector<std::string>& fileNames) {
  const std::map<std::string, Present> existing = SnapshotFiles(fileNames);
  const std::string newest = existing.empty() ? std::string() : existing.rbegin()->first;
  std::string prefix = text::Format("%04d%02d%02d-%02d%02d%02d-", now.year, now.month, now.day, now.hour, now.minute,
                                    now.second);
  int counter = 0;
  if (!newest.empty() && newest.substr(0, prefix.size()) >= prefix) {
    // A snapshot of this second already, or a clock set back: count on from the newest name.
    prefix = newest.substr(0, prefix.size());
    counter = std::stoi(newest.substr(prefix.size())) + 1;
  }
  if (counter > 99) return std::nullopt;
  return text::Format("%s%02d", prefix.c_str(), counter);
}

std::optional<std::string> LatestUndoSnapshot(const std::vector<std::string>& fileNames) {
  const std::map<std::string, Present> existing = SnapshotFiles(fileNames);
  for (auto it = existing.rbegin(); it != existing.rend(); ++it)
    if (it->second.environment && it->second.record) return it->first;
  return std::nullopt;
}

std::vector<std::string> UndoSnapshotsToRemove(const std::vector<std::string>& fileNames, std::size_t keep) {
  std::vector<std::string> removed;
  std::size_t kept = 0;
  const std::map<std::string, Present> existing = SnapshotFiles(fileNames);
  for (auto it = existing.rbegin(); it != existing.rend(); ++it) {
    const bool complete = it->second.environment && it->second.record;
    if (complete && kept < keep) ++kept;
    else removed.push_back(it->first);
  }
  std::reverse(removed.begin(), removed.end());
  return removed;
}
