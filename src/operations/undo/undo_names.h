// Names of the undo snapshots in the snapshot folder: "YYYYMMDD-hhmmss-NN" (local time, then a
// counter that makes names unique within a second: core/dated_name.h), each snapshot a pair of files
// "<name>.mnt" (the environment file) and "<name>.txt" (its record). The names sort by age.
// Files a snapshot keeps by a second name (a hard link) lie in the kept-files folder beside the
// snapshot folder, in a folder "<name>" of its own (see UndoKeptFilePath).
//
// The folder may hold anything else too: files and folders of other programs or of the user,
// empty files, names dated in the future. Only files this program wrote (an environment file of
// its own, an undo record) are ever used or removed; every other name is merely never taken.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dated_name.h"

using SnapshotTime = LocalTime;

// How many snapshots of sets and initialises the folder keeps (the undos' own come on top).
constexpr std::size_t kUndoSnapshotsKept = 5;
constexpr const char* kUndoEnvironmentExtension = ".mnt";
constexpr const char* kUndoRecordExtension = ".txt";
// The operation an undo's own snapshot names: an undo that has completed.
constexpr const char* kUndoOperation = "undo";

// Whether `stem` has the form of a snapshot name.
bool IsUndoSnapshotName(std::string_view stem);

// An entry of the snapshot folder (a file or a folder), as the folder's listing finds it.
struct UndoFolderEntry {
  std::string name;
  bool file = false;  // a file, not a folder
  // A file this program writes under a snapshot's name: "<name>.mnt" holding an environment file
  // of its own, or "<name>.txt" holding an undo record.
  bool ownFile = false;
  std::string operation;  // the operation an own record names
};

// One snapshot of this program: its name and which of its files are there (their names in the
// folder, empty for none). An undo record of this program makes the snapshot its own, and the
// file beside it its environment file, whatever that holds (the undo checks it); without a
// record, only an environment file of this program's own is a leftover of it.
struct UndoSnapshotFiles {
  std::string name;
  std::string environmentFile, recordFile;
  bool environmentOwn = false;
  std::string operation;
  bool Complete() const { return !environmentFile.empty() && !recordFile.empty(); }
};

// This program's snapshots in the folder, oldest first; incomplete ones (a run was interrupted
// while it wrote or removed the pair) too.
std::vector<UndoSnapshotFiles> OwnUndoSnapshots(const std::vector<UndoFolderEntry>& entries);

// The name for a new snapshot taken at `now`: after every complete snapshot of this program (a
// clock set back, or a snapshot dated in the future, still gives the newest name), and no name
// that any file or folder of the folder begins with. Nothing only when no such name is left.
std::optional<std::string> NextUndoSnapshotName(const SnapshotTime& now, const std::vector<UndoFolderEntry>& entries);

// The snapshot the next undo sets back. The complete snapshots, oldest first, form a history:
// a set's or an initialise's pushes the state before it, a completed undo's own pops the one it
// set back. The top is what an undo sets back, so that repeated undos walk back newest first.
std::optional<std::string> UndoSnapshotToSetBack(const std::vector<UndoFolderEntry>& entries);

// The files (this program's own only) of the snapshots that go: complete ones older than the
// newest `keep` of sets and initialises (the undos' own newer than those stay, so that the
// history above still reads right), and incomplete leftovers of interrupted runs other than
// `writing` and other than a snapshot whose record waits beside its place ("<name>.txt.saving":
// an undo's own that a run still needs).
std::vector<std::string> UndoFilesToRemove(const std::vector<UndoFolderEntry>& entries, std::size_t keep,
                                               std::string_view writing = {});

// The `number`-th file (from 1) that the snapshot `snapshot` keeps by a second name, relative to
// the kept-files folder: "<snapshot>\<bucket>\<number>", a bucket folder for every
// kUndoKeptFilesPerFolder files, so that no folder grows long (a new name in a folder of
// thousands of files is slow to look up on some file systems).
constexpr std::size_t kUndoKeptFilesPerFolder = 64;
std::string UndoKeptFilePath(std::string_view snapshot, std::size_t number);

// Which of `kept`, the names in the kept-files folder, go with the snapshots that go: a folder
// named as a snapshot that does not stay (by the rules above: not complete and kept, not
// `writing`, not waiting for a run under way), also one whose snapshot is gone or was never
// completed. Names of any other form are never removed.
std::vector<std::string> UndoKeptFoldersToRemove(const std::vector<UndoFolderEntry>& entries,
                                                 const std::vector<std::string>& kept, std::size_t keep,
                                                 std::string_view writing = {});
