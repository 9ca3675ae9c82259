// What the entries of one file data step share while the step stages them, so that each entry
// pays only for its own file: the temporary file that entries needing a conversion are decoded
// into (a name of this run's own, created by the first entry that needs it, overwritten by each
// next one, deleted when the step ends; made anew after a converted file took it away), the full
// patterns of the selected file items, the paths already taken (the first entry of a path wins,
// whatever its letter case), what is known of the folders the targets lie in, and the log, whose
// lines are written out together when the step ends (on every path).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/file_name_set.h"
#include "operations/undo/undo_record.h"
#include "productlibs/log_file.h"
#include "productlibs/wild_match.h"
#include "win/handle.h"

class FolderTrail;

// What is at a target before the set: nothing, a file, or a folder (which no file replaces).
enum class TargetState { Absent, File, Folder };

class FileDataStep {
 public:
  FileDataStep(TavoraLogFile* log, FolderTrail& folders) : batch_(log), log_(log), folders_(folders) {}
  // Deletes the temporary file; logs "Tmpﾌｧｲﾙ削除ｴﾗｰ" when it cannot.
  ~FileDataStep();
  FileDataStep(const FileDataStep&) = delete;
  FileDataStep& operator=(const FileDataStep&) = delete;

  // The temporary file positioned at its start, for an entry that writes its bytes there (the
  // writer cuts it at their end): made by the first entry that asks, "TavoraCnv<p>.tmp" in the
  // temporary folder (p: this process), or "TavoraCnv<n>-<p>.tmp" (n = 1 to 9) when that cannot
  // be created. Null after the failure has been logged.
  HANDLE Rewound();
  const std::string& TemporaryPath() const { return tempPath_; }
  // Closes the temporary file, to be moved away; true when it went well.
  bool CloseTemporary();
  // The closed temporary file was moved away: the next entry makes a new one.
  void TemporaryMoved() { onDisk_ = false; }
  // Writes the step's log lines out now: before the step waits for the user.
  void FlushLog() {
    if (log_) log_->Flush();
  }

  // Whether `target` is taken by an earlier entry of the step; takes it when not.
  bool AlreadyTaken(const std::string& target);
  // What is at `target` now; a folder that is not there holds nothing, asked once per folder.
  TargetState StateOf(const std::string& target);

  // Where the step's folders are noted, so that a refused run takes them away again.
  FolderTrail& Folders() { return folders_; }
  // The selected file items' full patterns, worked out once for the step.
  std::optional<WildPatternSet> selectedFiles;
  // An entry was never followed (a path that could lead elsewhere): the run ends with exit code 7
  // once it has been prepared whole; a damaged file refused later keeps its own code.
  bool entriesRefused = false;
  // The destinations staged, with what was there before (for the undo snapshot).
  std::vector<std::pair<UndoTarget, TargetState>> staged;

 private:
  bool Create();

  TavoraLogFile::Batch batch_;  // first member: ends last, after the destructor's log line
  TavoraLogFile* log_;
  FolderTrail& folders_;
  win::FileHandle temp_;
  std::string tempPath_;
  bool onDisk_ = false;  // the temporary file is there to delete when the step ends
  FileNameSet taken_;                                 // the targets taken, one per file
  std::unordered_map<std::string, bool> folderThere_;  // lower-cased folders
};
