// What an undo accepts of a snapshot's record: only paths that the run it undoes could have
// written. The record is a file in the user's folder and anyone may edit it; an undo deletes and
// overwrites what it names, so a record naming anything else is refused whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "operations/undo/undo_record.h"

// Why a snapshot cannot be set back: thrown by the undo's checks and by the steps that prepare it.
struct UndoRefusal {
  std::string reason;
  bool otherComputer = false;  // a sound snapshot, of another computer
};

// The product's folders as the undo checks a record against them, each a full path ending with
// a backslash (an empty or relative one accepts nothing).
struct UndoRecordFolders {
  // The folders of folder types 0 to 5. Type 0, the work folder, may have two: the one the
  // registry names now and the one the snapshot's registry data names (what the run used, and
  // what the undo is about to write back).
  std::vector<std::string> ofType[6];
  // Where a frame file lies: the frame folder, and the folder a set writes a new one into.
  std::vector<std::string> frame;
  // Where a password file lies: the password folder, and the folder a set writes one into.
  std::vector<std::string> password;
};

// The first path of `record` that no run could have written, or nothing when there is none:
// - a `file`, `linked` or `absent` line names the folder of its folder type followed by its relative path,
//   which passes the rules an entry of a set passes; the frame or password file a set writes
//   (folder type 3 or 2) may instead be a plain name in the frame or password folders;
// - a `frame` or `password` line names a plain file name directly in the frame or password folders.
std::optional<std::string> FindPathOutsideTheProduct(const UndoRecord& record, const UndoRecordFolders& folders);

// Why a snapshot's record must not be set back on the computer named `thisComputer`, or nothing
// when it may be: the record names another computer (compared without regard to case, as
// computer names are), or none at all (a record of an older version, written where snapshots
// roamed with the profile: the computer it was taken on is unknown). The files a snapshot holds
// are those of the computer it was taken on.
std::optional<std::string> RefusalForComputer(const UndoRecord& record, const std::string& thisComputer);
