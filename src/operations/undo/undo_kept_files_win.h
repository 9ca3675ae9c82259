// Files an undo snapshot keeps by a second name (a hard link) in the kept-files folder, in a
// folder of the snapshot's own (see UndoKeptFilePath).
#pragma once

#include <string>
#include <vector>

class TavoraManage;
struct UndoRecord;

// The names in the kept-files folder.
std::vector<std::string> ListUndoKeptFolder(const TavoraManage& manage);
// The phase of taking the snapshot `snapshot` that keeps each file the run replaces (the record's
// `files`) by a second name where that can be done, moving it to the record's `linked`; the
// others stay to be copied into the snapshot's environment file.
void KeepReplacedFiles(const TavoraManage& manage, const std::string& snapshot, UndoRecord& record);
// Removes the folder of the files the snapshot `snapshot` keeps (what can be removed of it).
void RemoveKeptFilesOf(const TavoraManage& manage, const std::string& snapshot);

// Gives the file `target` the second name `kept`; false when it cannot (another volume, a file
// system without links).
bool KeepByLink(const std::string& target, const std::string& kept);
// Whether the paths `a` and `b` name one file (two names of it).
bool IsSameFile(const std::string& a, const std::string& b);
// Makes `staged` the file kept as `kept`: a second name of it, or else a copy.
bool LinkOrCopyKeptFile(const std::string& kept, const std::string& staged);
