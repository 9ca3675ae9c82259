#include "operations/undo/undo_names.h"

#include <map>
#include <set>

#include "core/text.h"

bool IsUndoSnapshotName(std::string_view stem) { return IsDatedName(stem); }

std::vector<UndoSnapshotFiles> OwnUndoSnapshots(const std::vector<UndoFolderEntry>& entries) {
  std::map<std::string, UndoSnapshotFiles> found;
  for (const UndoFolderEntry& entry : entries) {
    if (!entry.file || entry.name.size() != kDatedNameLength + 4) continue;
    const std::string stem = entry.name.substr(0, kDatedNameLength);
    const std::string extension = text::ToLower(entry.name.substr(kDatedNameLength));
    if (!IsUndoSnapshotName(stem)) continue;
    UndoSnapshotFiles& snapshot = found[stem];
    snapshot.name = stem;
    if (extension == kUndoEnvironmentExtension) {
      snapshot.environmentFile = entry.name;
      snapshot.environmentOwn = entry.ownFile;
    } else if (extension == kUndoRecordExtension && entry.ownFile) {
      snapshot.recordFile = entry.name;
      snapshot.operation = entry.operation;
    }
  }
  std::vector<UndoSnapshotFiles> snapshots;
  for (auto& [stem, snapshot] : found)
    if (!snapshot.recordFile.empty() || snapshot.environmentOwn) snapshots.push_back(std::move(snapshot));
  return snapshots;
}

std::optional<std::string> NextUndoSnapshotName(const SnapshotTime& now, const std::vector<UndoFolderEntry>& entries) {
  std::set<std::string> taken;
  for (const UndoFolderEntry& entry : entries)
    if (entry.name.size() >= kDatedNameLength && IsUndoSnapshotName(std::string_view(entry.name).substr(0, kDatedNameLength)))
      taken.insert(entry.name.substr(0, kDatedNameLength));
  std::string newest;
  for (const UndoSnapshotFiles& snapshot : OwnUndoSnapshots(entries))
    if (snapshot.Complete()) newest = snapshot.name;  // they come oldest first

  return NextDatedName(now, newest, [&](const std::string& name) { return taken.count(name) != 0; });
}

std::optional<std::string> UndoSnapshotToSetBack(const std::vector<UndoFolderEntry>& entries) {
  std::vector<std::string> history;
  for (const UndoSnapshotFiles& snapshot : OwnUndoSnapshots(entries)) {
    if (!snapshot.Complete()) continue;
    if (snapshot.operation != kUndoOperation) history.push_back(snapshot.name);
    else if (!history.empty()) history.pop_back();
  }
  if (history.empty()) return std::nullopt;
  return history.back();
}

namespace {

// The snapshots whose files stay: complete ones from the oldest of the newest `keep` sets and
// initialises on, the one being written, and those a run under way still needs.
std::set<std::string> SnapshotsThatStay(const std::vector<UndoFolderEntry>& entries,
                                        const std::vector<UndoSnapshotFiles>& snapshots, std::size_t keep,
                                        std::string_view writing) {
  // The oldest of the newest `keep` snapshots of sets and initialises: everything before it goes.
  std::string oldestKept;
  std::size_t counted = 0;
  for (auto it = snapshots.rbegin(); it != snapshots.rend() && counted < keep; ++it) {
    if (!it->Complete() || it->operation == kUndoOperation) continue;
    ++counted;
    if (counted == keep) oldestKept = it->name;
  }
  std::set<std::string> stay;
  if (!writing.empty()) stay.insert(std::string(writing));
  for (const UndoSnapshotFiles& snapshot : snapshots)
    if (snapshot.Complete() && snapshot.name >= oldestKept) stay.insert(snapshot.name);
  // A snapshot whose record still waits beside its place ("<name>.txt.saving") is an undo's own
  // that a run has not finished: a run killed meanwhile has its staged record removed by the
  // next run's clean-up, so one that is still there belongs to a run that needs the snapshot.
  const std::string tail = std::string(kUndoRecordExtension) + ".saving";
  for (const UndoFolderEntry& entry : entries) {
    const std::string name = text::ToLower(entry.name);
    if (entry.file && name.size() == kDatedNameLength + tail.size() && name.compare(kDatedNameLength, tail.size(), tail) == 0)
      stay.insert(name.substr(0, kDatedNameLength));
  }
  return stay;
}

}  // namespace

std::vector<std::string> UndoFilesToRemove(const std::vector<UndoFolderEntry>& entries, std::size_t keep,
                                               std::string_view writing) {
  const std::vector<UndoSnapshotFiles> snapshots = OwnUndoSnapshots(entries);
  const std::set<std::string> stay = SnapshotsThatStay(entries, snapshots, keep, writing);
  std::vector<std::string> removed;
  for (const UndoSnapshotFiles& snapshot : snapshots) {
    if (stay.count(snapshot.name)) continue;
    // A pair's environment file is its own; a lone one only when it is an environment file of ours.
    if (!snapshot.environmentFile.empty() && (!snapshot.recordFile.empty() || snapshot.environmentOwn))
      removed.push_back(snapshot.environmentFile);
    if (!snapshot.recordFile.empty()) removed.push_back(snapshot.recordFile);
  }
  return removed;
}

std::string UndoKeptFilePath(std::string_view snapshot, std::size_t number) {
  return std::string(snapshot) + "\\" + std::to_string((number - 1) / kUndoKeptFilesPerFolder) + "\\" +
         std::to_string(number);
}

std::vector<std::string> UndoKeptFoldersToRemove(const std::vector<UndoFolderEntry>& entries,
                                                 const std::vector<std::string>& kept, std::size_t keep,
                                                 std::string_view writing) {
  const std::set<std::string> stay = SnapshotsThatStay(entries, OwnUndoSnapshots(entries), keep, writing);
  std::vector<std::string> removed;
  for (const std::string& name : kept)
    if (IsUndoSnapshotName(name) && !stay.count(name)) removed.push_back(name);
  return removed;
}
