// The manager: what every operation of the process shares. One global instance lives for the
// whole process: the run's choices (its base ManageState), the product's versions, folders and
// named files, the registry helpers, the messages, the log and the progress a window watches,
// and the staged files still to be put in place when the run ends.
//
// The operations themselves live in the job folders beside this one (save/, undo/, set/, init/,
// preview/): each is a function that takes the manager and keeps what belongs to one run of it in
// a run object of its own. The manager knows none of them; docs/architecture.md shows which
// folder may use which.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/progress.h"
#include "definition/definition_data.h"
#include "operations/manager/manage_state.h"
#include "operations/staging/file_delay_copy.h"
#include "win/registry.h"

class TavoraLogFile;

class TavoraManage : public ManageState {
 public:
  TavoraManage();
  ~TavoraManage();
  TavoraManage(const TavoraManage&) = delete;
  TavoraManage& operator=(const TavoraManage&) = delete;
  // Ends the run: puts the queued files in place (logging those that cannot be) and drops the
  // run's staging record. Called when the run's work is over, while every other global of the
  // program still stands; the destructor calls it again, with nothing left to do.
  void EndRun();
  // A line for the run's log from before any operation: written after the header of the log an
  // operation opens, or added at the end of the log by EndRun when none does.
  void NoteForLog(std::string line) { startUpNotes_.push_back(std::move(line)); }
  // Cleans up what runs that were killed left staged, as staging::CleanUpInterrupted does with
  // the product's folders of every installed version; the lines it drops go to this run's log.
  void CleanUpInterruptedRuns();

  // Product list, equipment tables, caption and product program name from the string resources.
  void LoadProductData();

  std::string GetBaseKeyPath() const;
  // The number of installed versions, or -1 when the base key exists but cannot be read.
  int GetInstalledVersions(std::vector<std::string>& out) const;
  bool SelectVersion(const std::string& code);
  bool GetProductName(const std::string& code, std::string& name) const { return ProductNameOf(*this, code, name); }
  // The message box of the program, with the manager's caption. In a quiet run nothing is shown:
  // the message goes to the log and takes `unattendedAnswer` (0: the answer that changes least).
  int ShowMessage(const std::string& text, UINT flags, int unattendedAnswer = 0) const;

  // Where the running operation reports how far it has come, and learns whether the user asked
  // it to stop; reports go nowhere unless a window watches.
  ProgressSink& Progress() { return progress_ ? *progress_ : noProgress_; }
  void WatchProgress(ProgressSink* sink) { progress_ = sink; }

  // The product's folders.
  std::string GetFolderByType(int folderType);
  // The folder of `folderType` when the work folder (folder type 0) is `workFolder`, which
  // ends with a backslash or is empty; nothing is read or made.
  std::string FolderOfType(int folderType, const std::string& workFolder) const;
  std::string GetEquipmentWorkFolder(bool create);
  // The value "System Work Path" (as GetEquipmentWorkFolder reads it, with `create` choosing the
  // key of the normal edition), empty when it cannot be read; the pinned one while a pin holds.
  std::string ReadSystemWorkPath(bool create);
  // While it lives, folder type 0 takes the work folder that "System Work Path" names now: an
  // initialise resolves its destinations before its registry reset removes the value.
  class PinnedWorkFolder {
   public:
    explicit PinnedWorkFolder(TavoraManage& manage) : manage_(manage) {
      manage_.pinnedWorkPath_ = manage_.ReadSystemWorkPath(true);
    }
    ~PinnedWorkFolder() { manage_.pinnedWorkPath_.reset(); }
    PinnedWorkFolder(const PinnedWorkFolder&) = delete;
    PinnedWorkFolder& operator=(const PinnedWorkFolder&) = delete;

   private:
    TavoraManage& manage_;
  };
  // While it lives, no folder is made to resolve a folder type (the work folder of type 0): the
  // prepare phase of a set makes only the folders its staged files need, and notes them.
  class NoFoldersMade {
   public:
    explicit NoFoldersMade(TavoraManage& manage) : manage_(manage), before_(manage.noFoldersMade_) {
      manage_.noFoldersMade_ = true;
    }
    ~NoFoldersMade() { manage_.noFoldersMade_ = before_; }
    NoFoldersMade(const NoFoldersMade&) = delete;
    NoFoldersMade& operator=(const NoFoldersMade&) = delete;

   private:
    TavoraManage& manage_;
    bool before_;
  };
  std::string GetVersionedFolder(bool frame);
  // The full path of a file item.
  std::string GetItemFullPath(const FileDataItem& item);
  // Where the undo snapshots lie, and where they keep files by a second name (see undo_names.h).
  std::string UndoFolder() const;
  std::string UndoKeptFolder() const;

  // The product's named files.
  std::string GetFrameFilePath();
  // The frame file as GetFrameFilePath finds it; Failed when "Frame Name" cannot be read.
  win::RegistryRead FindFrameFile(std::string& path);
  // The password file as "Secret File Name" names it; Failed when that cannot be read.
  win::RegistryRead FindPasswordFile(std::string& path);
  // The file that the string value `name` of `key` names in `folder`: Found with its path,
  // Absent when the value is missing or names no file there (empty, not a plain file name, a
  // folder, nothing at that path), Failed when the value cannot be read.
  win::RegistryRead FindNamedFile(const std::string& key, const std::string& name, const std::string& folder,
                                  std::string& path);
  // The name a set gives the user's new frame file, in the folder where GetFrameFilePath looks.
  std::string CreateFrameFilePath();
  // What the environment file at `path` is (an EnvironmentFileKind), checked against the
  // version `versionText` (empty: the selected one); `fileVersion` receives its version.
  int CheckEnvironmentFile(const std::string& path, const std::string& versionText, std::string& fileVersion);
  int GetEquipmentProgramPath(int equipment, std::string& path) const;
  int IsEquipmentInstalled(int equipment) const;

  // The choices of a set, from the data selection page or the definition file.
  bool SetRegistrySelection(int number, std::uint32_t value, const std::vector<std::string>& items, bool force);
  void SetFileSelection(const std::vector<FileDataItem>& items);

  // Creates the log of a set or an initialise and writes its header line; shows why and gives
  // false when it cannot, and the operation goes on without a log. A quiet run keeps one log:
  // once it has made it, later opens add to it.
  bool OpenLogFile(TavoraLogFile& log);
  // A quiet run's message, in place of its box: one line in the run's log (the one open, or
  // opened for it). When it cannot be written the run ends with exit code 11 in place of success.
  void LogUnattendedMessage(const std::string& text, UINT flags, int answer);
  // Puts the queued files in place and adds a line to the run's log for each that could not be;
  // true when all were put in place.
  bool RunDelayedCopiesAndLogFailures();

  // Registry functions; key paths are below HKEY_CURRENT_USER.
  bool RegGetString(const std::string& key, const std::string& name, std::string& out) const;
  // The same, telling a value that is not there (Absent) from one that cannot be read (Failed).
  win::RegistryRead RegReadString(const std::string& key, const std::string& name, std::string& out) const;
  bool RegGetMultiString(const std::string& key, const std::string& name, std::vector<std::string>& out) const;
  bool RegSetString(const std::string& value, const std::string& key, const std::string& name);
  bool RegSetMultiString(const std::vector<std::string>& values, const std::string& key, const std::string& name);
  bool RegDeleteTree(const std::string& key);
  bool RegRemoveValue(const std::string& key, const std::string& name);

  std::vector<FileDataItem> selectedFileItems;  // file items chosen for a set
  TavoraFileDelayCopy delayedCopies;            // carried out when the run ends at the latest

 private:
  // Opens the run's log as OpenLogFile does, without a word when it cannot: the folder could not
  // be made (FolderFailed) or the file not opened (FileFailed), `where` naming which and `error`
  // the system's code.
  enum class LogOpen { Opened, FolderFailed, FileFailed };
  LogOpen OpenRunLogFile(TavoraLogFile& log, std::string& where, unsigned long& error);
  void WriteStartUpNotes(TavoraLogFile& log);
  // The folders the files a run stages lie in: the product's folders, the work folders of every
  // installed version, the temporary folder, the undo folder and the history folder of every
  // installed version.
  std::vector<std::string> StagingRecordFolders() const;

  bool comInitialized_ = false;
  ProgressSink* progress_ = nullptr;
  ProgressSink noProgress_;
  std::string logPath_;  // the log this run last created, for what happens after its operation
  std::vector<std::string> startUpNotes_;      // see NoteForLog
  std::optional<std::string> pinnedWorkPath_;  // see PinnedWorkFolder
  bool noFoldersMade_ = false;                 // see NoFoldersMade
};

extern TavoraManage g_manage;
