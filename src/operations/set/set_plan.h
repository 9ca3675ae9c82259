// What the prepare phase of a set (or of an initialise) read, checked and staged, for its apply
// phase: the registry records to write, the new frame file and the password file staged beside
// their places, and the destinations of the file entries staged beside theirs (the entries
// themselves wait on the manager's delayed copy list). Until the apply phase begins, nothing on
// the machine has changed but the staged files and the folders made for them, which
// DiscardPrepared takes away again.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "operations/set/frame_restore.h"
#include "operations/staging/folder_trail.h"
#include "operations/undo/undo_snapshot_win.h"
#include "productlibs/registry_restore_select.h"

// How a step of the prepare phase ended.
enum class PrepareOutcome {
  Done,
  Damaged,  // the environment file is damaged: the run is refused as an unusable file
  Failed,   // the step cannot be carried out: its failure message
};

struct SetPlan {
  std::string sourceVersion;               // the version the registry data was saved from
  std::vector<RestoreKeyRecord> registry;  // read whole; as the set writes them
  FrameDataPlan frame;
  std::string frameStaged;     // the new frame file beside frame.newPath, when the set changes it
  std::string passwordPath;    // the password file the set writes; empty when the file has none
  std::string passwordStaged;  // its new bytes beside it
  SnapshotTargets targets;
  FolderTrail folders;                 // made for the staged files
  std::set<std::string> queuedBefore;  // the delayed copies held before the run staged its own
};
