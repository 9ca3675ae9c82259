// Safety snapshots: before a set, an initialise or an undo changes anything, what it may change is
// saved into the undo folder as an ordinary environment file, with a record beside it of what is
// where and what did not exist. A snapshot that cannot be written says so (a message in the
// wizard, the log in any case) and the operation must stop.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "operations/undo/undo_names.h"
#include "operations/undo/undo_record.h"

class TavoraLogFile;
class TavoraManage;

// The destinations the apply phase of an operation will write, for its snapshot: those whose
// state the prepare phase learnt (a file there now, or nothing), and those the snapshot looks at
// itself.
struct SnapshotTargets {
  std::vector<UndoTarget> replaced;  // a file is there now
  std::vector<UndoTarget> created;   // nothing is there now
  std::vector<UndoTarget> unknown;   // not looked at yet
};

// An undo's own snapshot while the undo runs: its record waits at `recordStaging`.
struct PendingSnapshot {
  std::string name, environmentPath, recordStaging, recordPath;
};

// What taking a snapshot leaves for the operation that took it.
struct TakenSnapshot {
  // The targets it found absent (lower-cased, as text::EqualNoCase compares): a staged file whose
  // destination is among them is first moved there without replacing.
  std::unordered_set<std::string> absentTargets;
  std::string failure;  // what a snapshot that failed could not save
  // An undo's own snapshot, until FinishPendingSnapshot puts its record in place or
  // DropPendingSnapshot removes it.
  std::optional<PendingSnapshot> pending;
};

// The files and folders of the undo folder, this program's own files told apart.
std::vector<UndoFolderEntry> ListUndoFolder(const TavoraManage& manage);
// Moves this program's snapshot files from the undo folder where older versions kept them, in
// the roaming application data, into the undo folder, once: a name taken there keeps its file
// where it is. Each run calls it before it looks at the snapshots.
void MoveRoamingSnapshots(TavoraManage& manage);

// The snapshot before a set or an initialise: of the files its apply phase writes.
bool TakeSetSnapshot(TavoraManage& manage, const SnapshotTargets& targets, TavoraLogFile* log, TakenSnapshot& taken);
bool TakeInitSnapshot(TavoraManage& manage, const SnapshotTargets& targets, TavoraLogFile* log, TakenSnapshot& taken);
// `source` is the file the operation reads (empty for none). With `pending` (an undo's own),
// the snapshot's record stays aside until FinishPendingSnapshot puts it in place;
// DropPendingSnapshot removes the snapshot instead.
bool TakeUndoSnapshot(TavoraManage& manage, const std::string& operation, const std::string& source,
                      const SnapshotTargets& targets, TavoraLogFile* log, TakenSnapshot& taken, bool pending = false);
bool FinishPendingSnapshot(TavoraManage& manage, TakenSnapshot& taken);
void DropPendingSnapshot(TavoraManage& manage, TakenSnapshot& taken);
// Removes the snapshots the folder no longer keeps; `writing` names one being written.
void RemoveOldSnapshots(const TavoraManage& manage, const std::string& writing = {});
// The snapshot's environment file at `path`; `failedAt` names what could not be saved, and
// `registryLeftOut` the registry values it could not hold.
bool WriteSnapshot(TavoraManage& manage, const std::string& path, const std::string& framePath,
                   const std::string& passwordPath, const std::vector<UndoTarget>& files, std::string& failedAt,
                   std::vector<std::string>& registryLeftOut);

// The name of the computer the program runs on, empty when it cannot be read.
std::string ThisComputerName();
