#include "operations/undo/undo_names.h"

#include <map>
#include <set>

#include "core/text.h"

namespace {

constexpr std::size_t kNameLength = 18;  // "YYYYMMDD-hhmmss-NN"

// The name after `name` in sort order: its 16 digits counted on by one, carrying from the
// counter into the time. Nothing after "99999999-999999-99".
std::optional<std::string> NameAfter(std::string name) {
  for (std::size_t i = name.size(); i-- > 0;) {
    if (name[i] == '-') continue;
    if (name[i] != '9') {
      ++name[i];
      return name;
    }
    name[i] = '0';
  }
  return std::nullopt;
}

}  // namespace

bool IsUndoSnapshotName(std::string_view stem) {
  if (stem.size() != kNameLength || stem[8] != '-' || stem[15] != '-') return false;
  for (std::size_t i = 0; i < stem.size(); ++i)
    if (i != 8 && i != 15 && (stem[i] < '0' || stem[i] > '9')) return false;
  return true;
}

std::vector<UndoSnapshotFiles> OwnUndoSnapshots(const std::vector<UndoFolderEntry>& entries) {
  std::map<std::string, UndoSnapshotFiles> found;
  for (const UndoFolderEntry& entry : entries) {
    if (!entry.file || entry.name.size() != kNameLength + 4) continue;
    const std::string stem = entry.name.substr(0, kNameLength);
    const std::string extension = text::ToLower(entry.name.substr(kNameLength));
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
    if (entry.name.size() >= kNameLength && IsUndoSnapshotName(std::string_view(entry.name).substr(0, kNameLength)))
      taken.insert(entry.name.substr(0, kNameLength));
  std::string newest;
  for (const UndoSnapshotFiles& snapshot : OwnUndoSnapshots(entries))
    if (snapshot.Complete()) newest = snapshot.name;  // they come oldest first

  std::optional<std::string> name = text::Format("%04d%02d%02d-%02d%02d%02d-00", now.year, now.month, now.day, now.hour,
                                                 now.minute, now.second);
  // A snapshot of this second already, or a clock behind the newest snapshot: count on from it.
  if (!newest.empty() && newest >= *name) name = NameAfter(newest);
  while (name && taken.count(*name)) name = NameAfter(*name);
  return name;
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
    if (entry.file && name.size() == kNameLength + tail.size() && name.compare(kNameLength, tail.size(), tail) == 0)
      stay.insert(name.substr(0, kNameLength));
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
