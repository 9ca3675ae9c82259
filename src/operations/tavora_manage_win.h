// The manager: the one object that holds a run's choices and carries out the environment
// operations. One global instance lives for the whole process.
//
// Its definition is split by job over fourteen files of this folder (tavora_manage_win.cpp,
// save_environment_win.cpp, restore_environment_win.cpp, undo_environment_win.cpp, ...);
// docs/architecture.md lists which file holds which part, and follows a save, a set and an undo
// through them.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/progress.h"
#include "definition/definition_data.h"
#include "operations/file_delay_copy.h"
#include "operations/equipment_library_cache_win.h"
#include "operations/manage_state.h"
#include "operations/set_plan.h"
#include "operations/undo_summary.h"
#include "operations/values_kept_from_file.h"
#include "productlibs/wild_match.h"
#include "win/registry.h"

class BCN_CCnvZentorTavora;
class FileDataStep;
class BFL_CTavoraRestoreZentor;
class BinaryFile;
class PreviewReport;
struct FileEntryHead;
struct FrameDataPlan;
class ByteSink;
class FileDataSectionReader;
struct OpenedEnvironmentFile;
class RegistrySectionWriter;
class SetFormat;
struct SetRun;
class TavoraLogFile;
struct RegistryKeyRecord;
struct UndoFolderEntry;
struct UndoRecord;
struct UndoRecordFolders;
struct UndoTarget;
struct DelayCopyFailure;

// The registry groups a set writes after "System", in this order.
inline constexpr const char* kRegistryGroupsAfterSystem[] = {"TEXT", "General", "Equip Common Data"};

// What the set-from-file page says of a file it cannot set from; a set that finds its file
// damaged before it changes anything ends with the same words.
inline constexpr const char* kUnusableEnvironmentFileMessage =
    "指定されたファイルから環境情報を取得することができません。\n対象外のバージョンのファイルです。";

class TavoraManage : public ManageState {
 public:
  TavoraManage();
  ~TavoraManage();
  TavoraManage(const TavoraManage&) = delete;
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
  TavoraManage& operator=(const TavoraManage&) = delete;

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
  std::string GetVersionedFolder(bool frame);
  std::string GetFrameFilePath();
  // The frame file as GetFrameFilePath finds it; Failed when "Frame Name" cannot be read.
  win::RegistryRead FindFrameFile(std::string& path);
  // The file that the string value `name` of `key` names in `folder`: Found with its path,
  // Absent when the value is missing or names no file there (empty, not a plain file name, a
  // folder, nothing at that path), Failed when the value cannot be read.
  win::RegistryRead FindNamedFile(const std::string& key, const std::string& name, const std::string& folder,
                                  std::string& path);
  std::string CreateFrameFilePath();
  int CheckEnvironmentFile(const std::string& path, const std::string& versionText, std::string& fileVersion);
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
  int GetEquipmentProgramPath(int equipment, std::string& path) const;
  int IsEquipmentInstalled(int equipment) const;

  // File items: the full path of an item, and the existing files that a list of patterns names
  // (with the sum of their sizes, when asked). A file found that an environment file cannot hold
  // (a name CP932 cannot represent, a path longer than a set can put back) and a folder that
  // cannot be searched are not listed; they go to `leftOut`, when given, with the reason.
  struct LeftOutFile {
    std::string path;  // as the log can hold it: characters CP932 lacks shown as '?'
    std::string reason;
  };
  std::string GetItemFullPath(const FileDataItem& item);
  void ExpandFileItems(const std::vector<FileDataItem>& patterns, std::vector<FileDataItem>& out,
                       std::uint64_t* totalBytes = nullptr, std::vector<LeftOutFile>* leftOut = nullptr);

  // The three operations and their preparation (each shows its own failure message).
  std::string ChooseInitFile(bool mayAsk);
  bool InitializeEnvironment();
  bool SaveEnvironment();
  bool PrepareCommandLineRestore();
  bool RestoreEnvironment();

  // Steps of the initialise.
  // The values an initialise keeps (each only when not empty): read before the version key is
  // deleted, written back after.
  struct InitialiseKeptValues {
    std::string secretFileName;             // \System\Secret File Name
    std::vector<std::string> defaultFolder;  // \System\Default Folder
    std::string startUpApplication;          // \General\Start Up Application
  };
  InitialiseKeptValues ReadInitialiseKeptValues() const;
  bool DeleteFrameFile();
  bool ResetProductRegistry();
  // The initialisation file's file data, staged before anything changes (the apply phase puts
  // it in place); false when the file cannot be used, after its message.
  // `kind`: what CheckEnvironmentFile made of the file.
  bool PrepareInitFile(SetRun& run, int kind);

  // Steps of the save.
  std::int64_t SaveRegistryData(BinaryFile& file);
  bool WriteRegistryKey(const std::string& keyPath, RegistrySectionWriter& writer);
  bool SaveFrameData();
  bool SavePasswordFile();
  // The password file as "Secret File Name" names it; Failed when that cannot be read.
  win::RegistryRead FindPasswordFile(std::string& path);
  bool BackupAllUserFile(TavoraFileDelayCopy& copies);
  bool SaveFileData();
  bool WriteFileData(ByteSink& sink, const std::vector<FileDataItem>& patterns);
  // Calls the update entry point of each selected equipment's library after the registry data of
  // `environmentFilePath` has been set; false when the names of the libraries cannot be read.
  bool UpdateEquipments(const std::string& sourceVersion, const std::string& environmentFilePath, bool converting,
                        void* conversionContext, TavoraLogFile* log);
  // Empties the library cache and, for a file of version 1.0 or older that is not of the older
  // standard format, loads the update library of each selected equipment through it and collects
  // the name converters they export. The names are those of the last UpdateEquipments; before
  // any, nothing loads. The caller frees the cache when its file data step ends.
  void LoadNameConverters(std::vector<PLANOX_EquipmentConvFilePath>& converters);
  // Creates the log of a set or an initialise and writes its header line; shows why and gives
  // false when it cannot, and the operation goes on without a log. A quiet run keeps one log:
  // once it has made it, later opens add to it.
  bool OpenLogFile(TavoraLogFile& log);
  // A quiet run's message, in place of its box: one line in the run's log (the one open, or
  // opened for it). When it cannot be written the run ends with exit code 11 in place of success.
  void LogUnattendedMessage(const std::string& text, UINT flags, int answer);

  // Steps of the set, for files of both formats (what differs comes with the run's SetFormat).
  // Each has a prepare part, which reads, checks and stages what the step will write and changes
  // nothing else, and an apply part, which writes it.
  std::string ReadSourceVersion(const std::string& file);
  std::string ReadSourceVersion(OpenedEnvironmentFile& file);
  PrepareOutcome PrepareRegistryData(SetRun& run);
  bool RestoreRegistryData(SetRun& run);
  // The registry records the set writes into equipment 1's groups, taken out of `run`: as the
  // file has them, or moved through the older line's table. Only a set that writes those groups
  // converts (and so counts the table's use); otherwise they stay as the file has them.
  std::vector<RegistryKeyRecord> RegistryRecordsToSet(SetRun& run);
  // The registry records (read whole, converted for the older line) set into one group; the
  // values of kValuesNeverSetFromFile stay as they are.
  bool RestoreSystemGroup(const std::vector<RegistryKeyRecord>& records, TavoraLogFile* log);
  bool RestoreRegistryGroup(const std::string& group, const std::vector<RegistryKeyRecord>& records,
                            TavoraLogFile* log);
  int FilterForceItems(const std::string& prefix, std::vector<BFL_TAVORA_ForceOperate>& out) const;
  // Whether the set writes into the registry group `group` ("TEXT"), and the force items and
  // filter result it writes it with.
  bool RegistryGroupChosen(const std::string& group, std::vector<BFL_TAVORA_ForceOperate>& list, int& filter) const;
  // The frame data step: the new frame file, built whole from the current one and the merged
  // entries, is staged beside its place (prepare), put in place and only then named in "Frame
  // Name" (apply). Any failure leaves the frame file and "Frame Name" as they were. What the new
  // file could not carry over from the current one goes to the run's log.
  PrepareOutcome PrepareFrameData(SetRun& run);
  bool RestoreFrameData(SetRun& run);
  // Decides the frame data step of a set from `file` (the frame version-up of each selected
  // application, into an image of the new frame file). False, with `why`, when the step cannot
  // be carried out: the saved frame data cannot be read or is damaged, or "Frame Name" cannot be
  // read. A current frame file that cannot be read, wholly or in part, is no reason: the plan's
  // notes say what the new file does not carry over.
  bool PlanFrameData(OpenedEnvironmentFile& file, FrameDataPlan& plan, std::string& why);
  // The password step: the saved password file staged beside its place (prepare); put in place,
  // named in "Secret File Name" and rebuilt (apply).
  PrepareOutcome PreparePasswordFile(SetRun& run);
  bool RestorePasswordFile(SetRun& run);
  // The file data step: every entry decoded once into a file staged beside its target and queued
  // on the delayed copy list (prepare; with `initialise` every entry, selected or not); then,
  // once the equipment libraries the run loaded are released, every staged file moved over its
  // target (apply), each one logged. `damage` says where a damaged file is damaged.
  PrepareOutcome PrepareFileData(SetRun& run, bool initialise, std::string& damage);
  // Gives the destinations that kept their old content (logged as "ﾌｧｲﾙ設定ｴﾗｰ").
  std::vector<DelayCopyFailure> PutStagedFilesInPlace(TavoraLogFile* log);
  bool SetRegistrySelection(int number, std::uint32_t value, const std::vector<std::string>& items, bool force);
  void SetSelectionsFromDefinition(TavoraDataManage& data);
  void SetFileSelection(const std::vector<FileDataItem>& items);
  // The conversion table of a set from an older standard-line file ("PLXSTD"): "BaseTable.mtt",
  // saved after the registry data as a ".CPT" copy.
  bool LoadConversionTable(BCN_CCnvZentorTavora& table, std::string& tablePath);
  bool SaveConversionTable(BCN_CCnvZentorTavora& table, const std::string& file);
  // Where a set from `file` saves its table: the copy's name in the table folder (empty when no
  // name can be formed, which fails the save), and the key whose "Conversion Table" records the
  // name (empty when the library names none).
  struct ConversionTableCopy {
    std::string folder, name, equipmentKey;
  };
  ConversionTableCopy PlanConversionTableCopy(const std::string& file);
  // Stages one entry of the file data section (`context`: the older line's conversion, or none);
  // `step` holds what the entries of one section share.
  PrepareOutcome RestoreFileEntry(FileDataSectionReader& reader, FileDataStep& step, BFL_CTavoraRestoreZentor* context,
                                  bool initialise, TavoraLogFile* log,
                                  const std::vector<PLANOX_EquipmentConvFilePath>* converters);
  // An entry of the current format: decoded straight into a file beside its target.
  PrepareOutcome StageEntryBesideTarget(FileDataSectionReader& reader, FileDataStep& step, const FileEntryHead& head,
                                        const std::string& target, TavoraLogFile* log);
  // An entry an older format's conversion reads: decoded into the step's temporary file,
  // converted, and moved beside the destination the conversion chose.
  PrepareOutcome StageConvertedEntry(FileDataSectionReader& reader, FileDataStep& step, const FileEntryHead& head,
                                     const std::string& target, BFL_CTavoraRestoreZentor* context, bool initialise,
                                     TavoraLogFile* log, const std::vector<PLANOX_EquipmentConvFilePath>* converters);
  bool IsSelectedFile(const std::string& path);
  // The full patterns of `selectedFileItems`, without a leading backslash, prepared for matching
  // the many entries of one pass (the folders they name may change with the registry data).
  WildPatternSet SelectedFiles();

  // A preview of a set or an initialise (/preview): what the operation would change, written to
  // "Tavora_preview.csv" beside the log; nothing else is changed. The exit code says whether
  // anything would change.
  bool PreviewRestore();
  bool PreviewInitialize();
  bool CreateFolderOfFile(const std::string& path);

  // Undo: a safety snapshot of what a set, an initialise or an undo may change, taken before it
  // changes anything, and the undo that sets the latest snapshot back. A snapshot that cannot be
  // written says so (a message in the wizard, the log in any case) and the operation must stop.
  std::string UndoFolder() const;
  // The files and folders of the undo folder, this program's own files told apart.
  std::vector<UndoFolderEntry> ListUndoFolder() const;
  // Where snapshots keep files by a second name (see undo_names.h), and the names of its files.
  std::string UndoKeptFolder() const;
  std::vector<std::string> ListUndoKeptFolder() const;
  // Removes the folder of the files the snapshot `snapshot` keeps (what can be removed of it).
  void RemoveKeptFilesOf(const std::string& snapshot) const;
  // Moves this program's snapshot files from the undo folder where older versions kept them, in
  // the roaming application data, into UndoFolder(), once: a name taken there keeps its file
  // where it is. Each run calls it before it looks at the snapshots.
  void MoveRoamingSnapshots();
  // The snapshot before a set or an initialise: of the files its apply phase writes.
  bool TakeSetSnapshot(const SnapshotTargets& targets, TavoraLogFile* log);
  bool TakeInitSnapshot(const SnapshotTargets& targets, TavoraLogFile* log);
  // `source` is the file the operation reads (empty for none). With `pending` (an undo's own),
  // the snapshot's record stays aside until FinishPendingSnapshot puts it in place;
  // DropPendingSnapshot removes the snapshot instead.
  bool TakeUndoSnapshot(const std::string& operation, const std::string& source, const SnapshotTargets& targets,
                        TavoraLogFile* log, bool pending = false);
  bool FinishPendingSnapshot();
  void DropPendingSnapshot();
  // Removes the snapshots the folder no longer keeps.
  void RemoveOldSnapshots();
  // The file data entries of `file` that a set (or, with `initialise`, an initialise) would put in
  // place. Every entry is decoded on the way: false, with `damage` saying where, when the section
  // cannot be read whole (what was listed before the damage stays in `out`).
  bool CollectFileEntryTargets(const std::string& file, bool olderLayout, bool initialise, std::vector<UndoTarget>& out,
                               std::string* damage = nullptr);
  // Sets back the snapshot UndoSnapshotToSetBack names; false when nothing was set back, or not all.
  bool UndoLatest();
  // What UndoLatest would set back, read without changing anything; nothing when there is no
  // snapshot to set back.
  std::optional<UndoSnapshotSummary> DescribeUndoSnapshot() const;
  // The snapshot's environment file at `path`; `failedAt` names what could not be saved.
  bool WriteSnapshot(const std::string& path, const std::string& framePath, const std::string& passwordPath,
                     const std::vector<UndoTarget>& files, std::string& failedAt);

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
  TavoraFileDelayCopy delayedCopies;            // carried out when the manager is destroyed
  EquipmentLibraryCache equipmentLibraryCache;   // update libraries loaded for the file data step

 private:
  bool SaveEnvironmentSteps();
  bool SaveEnvironmentInPlace();
  bool RestoreEnvironmentSteps();
  // The checks of a file a preview reports on, as the set's prepare phase makes them: its header
  // sound, the registry data read whole into `registry` when it is chosen, every file entry
  // decoded when file data is chosen. False, with `problem`, for a file the set refuses.
  bool CheckSetFile(const std::string& file, bool olderLayout, std::vector<RestoreKeyRecord>& registry,
                    std::string& problem);
  // The two phases of a set. Prepare changes nothing but the staged files (and their folders);
  // false after the message of what refused the run. Apply writes the plan; false after the
  // message of the step that failed, with what it applied before kept.
  bool PrepareSet(SetRun& run);
  bool ApplySet(SetRun& run);
  // Takes away what a prepare phase staged and has not been applied.
  void DiscardPrepared(SetPlan& plan);
  // Tells the queued copies which destinations the snapshot found absent: those move into place
  // without a look at the destination.
  void MarkAbsentDestinations();
  // The message of a file data step whose staged files could not all be put in place.
  std::string FilesNotPlacedMessage(const std::string& failure, const std::vector<DelayCopyFailure>& failures) const;
  bool PreviewRestoreSteps(PreviewReport& report);
  void PreviewRegistryData(SetRun& run, PreviewReport& report, bool& ok);
  void PreviewFrameData(OpenedEnvironmentFile& file, PreviewReport& report, bool& ok);
  void PreviewFileData(const std::string& file, SetFormat& format, bool initialise, PreviewReport& report, bool& ok);
  // The ".CPT" copy of the older line's table and the value that records its name.
  void PreviewConversionTable(const SetRun& run, PreviewReport& report, bool& ok);
  // A string value the step writes as it stands (added, changed or unchanged).
  void PreviewStringValue(const std::string& key, const std::string& name, const std::string& value,
                          PreviewReport& report);
  void PreviewInitializeRegistry(PreviewReport& report, bool& ok);
  // Writes the report beside the log; false when it cannot be written.
  bool WritePreviewReport(const PreviewReport& report);
  bool FinishPreview(const PreviewReport& report, bool ok);
  // Tells which registry data and files the save could not hold or read and left out: a box in
  // the wizard, the log in a run with parameters; either way the run ends with exit code 7.
  void ReportLeftOut();
  // A save that cannot go on: the wizard shows `message`, a run with parameters logs it (a
  // step's own box has been shown already when `shown`). Always false.
  bool SaveFailed(const std::string& message, bool shown = false);
  // Flushes the staged environment file to the disk, here on the save's own thread.
  static bool FlushStagedFile(const std::string& path);
  bool CollectSavedFileItems(std::vector<FileDataItem>& items);
  bool comInitialized_ = false;
  ProgressSink* progress_ = nullptr;
  ProgressSink noProgress_;
  // Puts the queued files in place and adds a line to the run's log for each that could not be;
  // true when all were put in place.
  bool RunDelayedCopiesAndLogFailures();
  std::string logPath_;  // the log this run last created, for what happens after its operation
  // Lines for the run's log from before any operation opened it: written after its header, or
  // at the end of the run when no operation opened it.
  std::vector<std::string> startUpNotes_;
  void WriteStartUpNotes(TavoraLogFile& log);
  // The folders the files a run stages lie in: the product's folders, the work folders of every
  // installed version, the temporary folder and the undo folder.
  std::vector<std::string> StagingRecordFolders() const;
  // Opens the run's log as OpenLogFile does, without a word when it cannot: the folder could not
  // be made (FolderFailed) or the file not opened (FileFailed), `where` naming which and `error`
  // the system's code.
  enum class LogOpen { Opened, FolderFailed, FileFailed };
  LogOpen OpenRunLogFile(TavoraLogFile& log, std::string& where, unsigned long& error);
  // Registry values and keys the last save left out ("\System\name"): names the section's
  // format or CP932 cannot hold.
  std::vector<std::string> registryLeftOut_;
  std::vector<LeftOutFile> filesLeftOut_;  // files the last save left out
  bool saveFailureReported_ = false;       // the last save's failure has been told
  std::string snapshotFailure_;  // what the last snapshot that failed could not save
  // The targets the last snapshot found absent (lower-cased, as text::EqualNoCase compares): a
  // staged file whose destination is among them is first moved there without replacing.
  std::unordered_set<std::string> absentTargets_;
  std::optional<std::string> pinnedWorkPath_;  // see PinnedWorkFolder
  bool noFoldersMade_ = false;                 // see NoFoldersMade
  // An undo's own snapshot while the undo runs: its record waits at `recordStaging`.
  struct PendingSnapshot {
    std::string name, environmentPath, recordStaging, recordPath;
  };
  std::optional<PendingSnapshot> pendingSnapshot_;
  // The snapshot an undo sets back: the files it keeps by a second name are removed once the
  // undo has completed, when their content is in place.
  std::string setBackSnapshot_;
  // The steps of an undo up to the delayed copies; true when all went well.
  bool SetBackSnapshot();
  // The folders a record of the snapshot whose registry data is `keys` may name.
  UndoRecordFolders UndoRecordFoldersFor(const std::vector<RegistryKeyRecord>& keys);
};

extern TavoraManage g_manage;

// Gives the file `target` the second name `kept`; false when it cannot (another volume, a file
// system without links).
bool KeepByLink(const std::string& target, const std::string& kept);
// Whether the paths `a` and `b` name one file (two names of it).
bool IsSameFile(const std::string& a, const std::string& b);
// Makes `staged` the file kept as `kept`: a second name of it, or else a copy.
bool LinkOrCopyKeptFile(const std::string& kept, const std::string& staged);

// The name of the computer the program runs on, empty when it cannot be read.
std::string ThisComputerName();

// The text a temporary-file creation error carries in the log, by the file error's cause.
std::string FileExceptionCauseText(int cause);
// The file error's cause number of a system error code.
int FileErrorCause(unsigned long error);
