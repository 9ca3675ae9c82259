// The file step of an undo: every file the snapshot holds or keeps staged beside its destination,
// with its time, before anything changes (prepare; the delayed copies put them in place at the
// end of the undo), and the files the undone operation created removed (apply).
#pragma once

#include <string>

struct BFL_StdHead;
class TavoraLogFile;
class TavoraManage;
struct UndoRecord;

// Stages the frame file, the password file, the file entries and the kept files that `record`
// names, from the snapshot `snapshot` (its environment file `environmentPath`, whose head is
// `head`), on the manager's delayed copy list. Throws UndoRefusal when one cannot be staged or
// the snapshot does not hold what its record names.
void StageSnapshotFiles(TavoraManage& manage, const std::string& snapshot, const std::string& environmentPath,
                        const BFL_StdHead& head, const UndoRecord& record);
// Deletes the files the undone operation created, each one logged; false when one could not be
// deleted (the others are deleted all the same).
bool RemoveCreatedFiles(const UndoRecord& record, TavoraLogFile* log);
