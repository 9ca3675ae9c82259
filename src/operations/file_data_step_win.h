// What the entries of one file data step share, so that each entry pays only for its own file:
// the temporary file the entries are decoded into (created by the first entry, overwritten by
// each next one that needs it, deleted when the step ends; made anew after a large file took it
// away), the full patterns of the selected file items, and the log, whose lines are written out
// together when the step ends (on every path).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "productlibs/log_file.h"
#include "productlibs/wild_match.h"
#include "win/handle.h"

class FileDataStep {
 public:
  explicit FileDataStep(TavoraLogFile* log) : batch_(log), log_(log) {}
  // Deletes the temporary file; logs "Tmpﾌｧｲﾙ削除ｴﾗｰ" when it cannot.
  ~FileDataStep();
  FileDataStep(const FileDataStep&) = delete;
  FileDataStep& operator=(const FileDataStep&) = delete;

  // The temporary file, made by the first entry that asks: "TavoraCnv.tmp" in the temporary
  // folder, or "TavoraCnv<n>.tmp" (n = 1 to 9) when that cannot be created. Null after the
  // failure has been logged.
  HANDLE Temporary();
  // The temporary file positioned at its start, for an entry that writes its bytes there (the
  // writer cuts it at their end); null as above.
  HANDLE Rewound();
  const std::string& TemporaryPath() const { return tempPath_; }
  // Gives the temporary file `modified` (when not null) and closes it, to be moved away; true
  // when both went well.
  bool CloseTemporary(const FILETIME* modified);
  // The closed temporary file was moved away: the next entry makes a new one.
  void TemporaryMoved() { onDisk_ = false; }
  // Writes the step's log lines out now: before the step waits for the user.
  void FlushLog() {
    if (log_) log_->Flush();
  }

  // The selected file items' full patterns, worked out once for the step.
  std::optional<WildPatternSet> selectedFiles;

 private:
  bool Create();

  TavoraLogFile::Batch batch_;  // first member: ends last, after the destructor's log line
  TavoraLogFile* log_;
  win::FileHandle temp_;
  std::string tempPath_;
  bool onDisk_ = false;  // the temporary file is there to delete when the step ends
};
