// Names of the undo snapshots in the snapshot folder: "YYYYMMDD-hhmmss-NN" (local time, then a
// counter that makes names unique within a second), each snapshot a pair of files
// "<name>.mnt" (the environment file) and "<name>.txt" (its record). The names sort by age.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SnapshotTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

constexpr std::size_t kUndoSnapshotsKept = 5;
constexpr const char* kUndoEnvironmentExtension = ".mnt";
constexpr const char* kUndoRecordExtension = ".txt";

// Whether `stem` has the form of a snapshot name.
bool IsUndoSnapshotName(std::string_view stem);

// The name for a new snapshot taken at `now`, given the file names already in the folder: the
// time's name with the lowest counter that sorts after every snapshot name there (a clock set
// back still gives the newest name); nothing when the counter would pass 99.
std::optional<std::string> NextUndoSnapshotName(const SnapshotTime& now, const std::vector<std::string>& fileNames);

// The newest complete snapshot (both files present) among the folder's file names.
std::optional<std::string> LatestUndoSnapshot(const std::vector<std::string>& fileNames);

// The snapshot names whose files go when only the newest `keep` complete snapshots stay: older
// ones and incomplete leftovers of interrupted runs.
std::vector<std::string> UndoSnapshotsToRemove(const std::vector<std::string>& fileNames, std::size_t keep);
