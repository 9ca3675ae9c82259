// Setting the environment back from an environment information file, of the current format or of
// the older standard line: one runner for both, which is handed what differs (SetFormat).
//
// A set runs in two phases. Prepare reads and checks everything the set will write and stages
// it: the registry records, the new frame file and the password file written beside their
// places, every file entry decoded once into a file beside its target. It changes nothing else
// on the machine, and a run it refuses (a damaged file, an unsound conversion table, a target
// that cannot be staged) takes the staged files and the folders made for them away again. Apply
// takes the undo snapshot and writes the plan step by step, in the order registry data, frame
// data, password file, file data, each when it was chosen; a name that points at a file ("Frame
// Name", "Secret File Name") is set by the step that puts that file in place, and the staged
// files are moved over their targets last, once the equipment libraries are released. The first
// step that fails shows its message and ends the operation; what was applied before stays, and
// the undo takes the whole run back.
#include <windows.h>

#include <exception>
#include <memory>

#include "core/archive.h"
#include "core/binary_file.h"
#include "core/text.h"
#include "operations/environment_file_kind.h"
#include "operations/equipment_libraries.h"
#include "operations/file_data_step_win.h"
#include "operations/set_format_win.h"
#include "operations/staging_record.h"
#include "operations/tavora_manage_win.h"
#include "operations/undo_record.h"
#include "operations/whole_file_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/password_file.h"
#include "productlibs/registry_helpers_win.h"
#include "productlibs/registry_restore.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/user_file_name.h"
#include "productlibs/version.h"
#include "win/hold_point.h"
#include "win/interruption_point.h"
#include "win/wait_cursor.h"
#include "win/wide.h"

namespace {

// The failure messages of the steps, shown when a step cannot be prepared or applied.
constexpr const char* kRegistryFailure = "環境情報（レジストリ）の設定中にエラーが発生しました。\n処理を中止します。";
constexpr const char* kTableFailure = "変換テーブルの作成中にエラーが発生しました。\n処理を中止します。";
constexpr const char* kFrameFailure = "環境情報（フレームデータ）の設定中にエラーが発生しました。\n処理を中止します。";
constexpr const char* kPasswordFailure = "環境情報（パスワード）の設定中にエラーが発生しました。\n処理を中止します。";
constexpr const char* kFileDataFailure = "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。";

// How many of the files that could not be put in place a message names; the log has them all.
constexpr std::size_t kFilesNamed = 5;

}  // namespace

bool TavoraManage::RestoreEnvironment() {
  operationStarted = true;
  const bool restored = RestoreEnvironmentSteps();
  if (!restored) RecordExit(ExitCode::kStepFailed);  // a refused file has recorded its own code first
  return restored;
}

bool TavoraManage::RestoreEnvironmentSteps() {
  win::WaitCursor wait;
  const std::string file = environmentFile;
  const int kind = CheckEnvironmentFile(file, "", fileVersionText);
  if (kind == kEnvironmentUnusable) {
    // A file this build cannot read: told unless the run has parameters.
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    if (!commandLine) {
      std::string message = "未対応のバージョンのため\n";
      if (!file.empty()) message += file + "\nから";
      ShowMessage(message + "環境情報を取得することができません", MB_ICONERROR);
    }
    return false;
  }
  TavoraLogFile logFile;
  TavoraLogFile* log = OpenLogFile(logFile) ? &logFile : nullptr;
  zentorRestore = kind == kEnvironmentStandard;
  // The file stays open until the run ends: others may read it (the equipment libraries do), but
  // nobody may change it between the checks and the set.
  OpenedEnvironmentFile opened;
  std::string problem;
  if (!OpenEnvironmentFile(file, opened, problem, BinaryFile::Mode::ReadDenyWrite)) {
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    BFL_CTavoraUtil::LogOutput(log, "環境情報ﾌｧｲﾙ読込みｴﾗｰ " + file + " " + problem);
    if (!commandLine) ShowMessage(kUnusableEnvironmentFileMessage, MB_ICONWARNING);
    return false;
  }
  const std::unique_ptr<SetFormat> format = MakeSetFormat(*this, file, zentorRestore);
  SetRun run{file, opened, *format, log, {}};

  // Nothing changes before every check that can refuse the run has passed and everything the
  // run writes is staged: a refused run leaves no snapshot, and the undo still takes back the
  // last run that changed something.
  if (!PrepareSet(run)) {
    DiscardPrepared(run.plan);
    return false;
  }
  if (restoreKinds == 0) return true;  // nothing chosen: nothing to take back
  if (!TakeSetSnapshot(run.plan.targets, log)) {
    DiscardPrepared(run.plan);
    return false;
  }
  win::InterruptionPoint("set-snapshot");
  run.plan.folders.Keep();
  MarkAbsentDestinations();
  return ApplySet(run);
}

bool TavoraManage::PrepareSet(SetRun& run) {
  // The folders of the file entries' targets are made only by staging, and noted.
  const NoFoldersMade noFolders(*this);
  SetPlan& plan = run.plan;
  plan.queuedBefore = delayedCopies.Origins();
  auto refuse = [&](const std::string& problem) {
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    BFL_CTavoraUtil::LogOutput(run.log, "環境情報ﾌｧｲﾙ読込みｴﾗｰ " + run.file + " " + problem);
    if (!commandLine) ShowMessage(kUnusableEnvironmentFileMessage, MB_ICONWARNING);
    return false;
  };
  if ((restoreKinds & kDataRegistry) && !ReadRegistryRestoreRecords(run.opened, plan.registry))
    return refuse("the registry data cannot be read whole");
  SetRefusal refusal;
  if (!run.format.Prepare(run.log, refusal)) {
    ShowMessage(refusal.message, MB_ICONERROR);
    return false;
  }

  struct Step {
    std::uint32_t kind;
    const char* failure;
    PrepareOutcome (*prepare)(TavoraManage& manage, SetRun& run, std::string& damage);
  };
  const Step steps[] = {
      {kDataRegistry, kRegistryFailure, [](TavoraManage& m, SetRun& r, std::string&) { return m.PrepareRegistryData(r); }},
      {kDataFrame, kFrameFailure, [](TavoraManage& m, SetRun& r, std::string&) { return m.PrepareFrameData(r); }},
      {kDataPassword, kPasswordFailure, [](TavoraManage& m, SetRun& r, std::string&) { return m.PreparePasswordFile(r); }},
      {kDataFiles, kFileDataFailure,
       [](TavoraManage& m, SetRun& r, std::string& damage) { return m.PrepareFileData(r, false, damage); }},
  };
  for (const Step& step : steps) {
    if (!(restoreKinds & step.kind)) continue;
    PrepareOutcome outcome = PrepareOutcome::Failed;
    std::string damage;
    try {
      outcome = step.prepare(*this, run, damage);
    } catch (const std::exception&) {
      outcome = PrepareOutcome::Failed;  // the library's standard error or the archive's end of data
    }
    if (outcome == PrepareOutcome::Damaged) return refuse(damage);
    if (outcome == PrepareOutcome::Failed) {
      ShowMessage(step.failure, MB_ICONERROR);
      return false;
    }
  }
  return true;
}

bool TavoraManage::ApplySet(SetRun& run) {
  struct Step {
    std::uint32_t kind;
    const char* failure;
    bool (*apply)(TavoraManage& manage, SetRun& run, std::string& message);
  };
  const Step steps[] = {
      {kDataRegistry, kRegistryFailure, [](TavoraManage& m, SetRun& r, std::string&) { return m.RestoreRegistryData(r); }},
      // The older line saves its conversion table after the registry data.
      {kDataRegistry, kTableFailure, [](TavoraManage&, SetRun& r, std::string&) { return r.format.AfterRegistry(); }},
      {kDataFrame, kFrameFailure, [](TavoraManage& m, SetRun& r, std::string&) { return m.RestoreFrameData(r); }},
      {kDataPassword, kPasswordFailure, [](TavoraManage& m, SetRun& r, std::string&) { return m.RestorePasswordFile(r); }},
      {kDataFiles, kFileDataFailure,
       [](TavoraManage& m, SetRun& r, std::string& message) {
         const std::vector<DelayCopyFailure> failures = m.PutStagedFilesInPlace(r.log);
         if (!failures.empty()) message = m.FilesNotPlacedMessage(kFileDataFailure, failures);
         return failures.empty();
       }},
  };
  for (const Step& step : steps) {
    if (!(restoreKinds & step.kind)) continue;
    Progress().BeginStep(ProgressStepOfKind(step.kind), 0);
    bool ok = false;
    std::string message;
    try {
      ok = step.apply(*this, run, message);
    } catch (const std::exception&) {
      ok = false;  // the library's standard error: the step failed
    }
    if (!ok) {
      // What the later steps staged is not put in place.
      DiscardPrepared(run.plan);
      ShowMessage(message.empty() ? std::string(step.failure) : message, MB_ICONERROR);
      return false;
    }
  }
  return true;
}

void TavoraManage::DiscardPrepared(SetPlan& plan) {
  delayedCopies.DiscardExcept(plan.queuedBefore);
  if (!plan.frameStaged.empty()) staging::Remove(std::exchange(plan.frameStaged, {}));
  if (!plan.passwordStaged.empty()) staging::Remove(std::exchange(plan.passwordStaged, {}));
  plan.folders.RemoveMade();
}

void TavoraManage::MarkAbsentDestinations() {
  delayedCopies.MarkAbsentDestinations(
      [&](const std::string& destination) { return absentTargets_.count(text::ToLower(destination)) != 0; });
}

std::vector<DelayCopyFailure> TavoraManage::PutStagedFilesInPlace(TavoraLogFile* log) {
  // The equipment libraries the run loaded are released first: nothing of theirs holds a file.
  equipmentLibraryCache.FreeAll();
  Progress().BeginStep(ProgressStep::FileData, 0);
  TavoraLogFile::Batch batch(log);
  const std::vector<DelayCopyFailure> failures = delayedCopies.RunDelayCopies([&](const DelayCopyEntry& entry) {
    Progress().NoteFile(entry.conversion.GetNewPath());
    BFL_CTavoraUtil::LogOutput(log, entry.conversion.GetOrgPath());
  });
  for (const DelayCopyFailure& failure : failures) {
    const int cause = FileErrorCause(failure.error);
    BFL_CTavoraUtil::LogOutput(log, text::Format("ﾌｧｲﾙ設定ｴﾗｰ %s m_cause=%d", failure.destination.c_str(), cause) +
                                        FileExceptionCauseText(cause));
  }
  if (!failures.empty()) RecordExit(ExitCode::kStepFailed);
  return failures;
}

std::string TavoraManage::FilesNotPlacedMessage(const std::string& failure,
                                                const std::vector<DelayCopyFailure>& failures) const {
  std::string message = failure + "\n\n次のファイルを設定できませんでした（ほかのプログラムが使用中の可能性があります）。\n";
  for (std::size_t i = 0; i < failures.size() && i < kFilesNamed; ++i) message += failures[i].destination + "\n";
  if (failures.size() > kFilesNamed)
    message += text::Format("ほか %d 件（すべて Tavora_log.csv に記録されています）\n",
                            static_cast<int>(failures.size() - kFilesNamed));
  return message + "\nこの処理の前の状態には、元に戻す機能で戻すことができます。";
}

bool TavoraManage::CheckSetFile(const std::string& file, bool olderLayout, std::vector<RestoreKeyRecord>& registry,
                                std::string& problem) {
  EnvironmentHeader header;
  std::uint64_t size = 0;
  if (!ReadEnvironmentHeader(file, header, size, problem)) return false;
  if ((restoreKinds & kDataRegistry) && !ReadRegistryRestoreRecords(file, registry)) {
    problem = "the registry data cannot be read whole";
    return false;
  }
  // Every file entry is decoded, as the set's prepare phase decodes it.
  std::vector<UndoTarget> targets;
  return !(restoreKinds & kDataFiles) || CollectFileEntryTargets(file, olderLayout, false, targets, &problem);
}

std::string TavoraManage::ReadSourceVersion(const std::string& file) {
  OpenedEnvironmentFile opened;
  std::string error;
  return OpenEnvironmentFile(file, opened, error) ? ReadSourceVersion(opened) : std::string();
}

std::string TavoraManage::ReadSourceVersion(OpenedEnvironmentFile& file) {
  std::uint32_t size = 0;
  if (file.Section(SectionKind::RegistryData, size) != SectionOpen::Opened) return {};
  FileSource source(file.file, size);
  ArchiveReader archive(source);
  try {
    const std::string keyPath = archive.ReadString();
    const std::size_t slash = text::FindLast(keyPath, '\\');
    return slash == std::string::npos ? keyPath : keyPath.substr(slash + 1);
  } catch (const ArchiveEndOfData&) {
    return {};
  }
}

std::vector<RegistryKeyRecord> TavoraManage::RegistryRecordsToSet(SetRun& run) {
  std::vector<RestoreKeyRecord> records = std::move(run.plan.registry);
  if (selectedEquipments[0]) run.format.ConvertRegistryRecords(records);
  return records;
}

PrepareOutcome TavoraManage::PrepareRegistryData(SetRun& run) {
  SetPlan& plan = run.plan;
  plan.sourceVersion = ReadSourceVersion(run.opened);
  if (plan.sourceVersion.empty()) return PrepareOutcome::Failed;
  plan.registry = RegistryRecordsToSet(run);
  // The equipment updates that follow the registry data need the names of their libraries; the
  // file data of an old file takes its name converters from the same list.
  if (run.format.Converting() && !run.format.ConversionContext()) return PrepareOutcome::Failed;
  const std::string& programFolder = BGB_sCSys.Folder(SystemFolder::ProgramFolder);
  if (programFolder.empty() || !LoadEquipmentLibraryNames(BGB_sCSys.Folder(SystemFolder::NameListFolder)))
    return PrepareOutcome::Failed;
  return PrepareOutcome::Done;
}

bool TavoraManage::RestoreRegistryData(SetRun& run) {
  if (selectedEquipments[0]) {
    if (!RestoreSystemGroup(run.plan.registry, run.log)) return false;
    for (const char* group : kRegistryGroupsAfterSystem)
      if (!RestoreRegistryGroup(group, run.plan.registry, run.log)) return false;
  }
  return UpdateEquipments(run.plan.sourceVersion, run.file, run.format.Converting(), run.format.ConversionContext(),
                          run.log);
}

bool TavoraManage::RestoreSystemGroup(const std::vector<RestoreKeyRecord>& records, TavoraLogFile* log) {
  return RestoreRegistryGroup("System", records, log);
}

bool TavoraManage::RegistryGroupChosen(const std::string& group, std::vector<BFL_TAVORA_ForceOperate>& list,
                                       int& filter) const {
  const std::string prefix = text::Format("\\%s\\", group.c_str());
  list.clear();
  filter = 0;
  if (!forceOperations.empty()) filter = FilterForceItems(prefix, list);
  if (forceOperations.empty() && registrySelections[0] == 0) return false;
  // Listed items that name nothing in this group leave it as it is: the filter's "whole group"
  // answer also stands for "no record here", which would set a group the user did not choose.
  if (registrySelections[0] == 1 && !forceOperations.empty() && !ListReachesGroup(forceOperations, prefix)) return false;
  return true;
}

bool TavoraManage::RestoreRegistryGroup(const std::string& group, const std::vector<RestoreKeyRecord>& records,
                                        TavoraLogFile* log) {
  const std::string key = text::Format("%s\\%s", version.appKeyPath.c_str(), group.c_str());
  std::vector<BFL_TAVORA_ForceOperate> list;
  int filter = 0;
  if (!RegistryGroupChosen(group, list, filter)) return true;
  return RestoreRegistryRecords(key, records, list, registrySelections[0], filter, log, kValuesNeverSetFromFile) != 0;
}

int TavoraManage::FilterForceItems(const std::string& prefix, std::vector<BFL_TAVORA_ForceOperate>& out) const {
  return FilterForceItemsByPrefix(forceOperations, prefix, out);
}

PrepareOutcome TavoraManage::PreparePasswordFile(SetRun& run) {
  SetPlan& plan = run.plan;
  const std::string folder = BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder);
  std::string name;
  if (!blibCreateFileNameFromUserName(name, "PWD", folder, nullptr)) lsysThrowStandard(1, "TavoraManage");
  std::vector<std::uint8_t> bytes;
  std::uint32_t size = 0;
  switch (run.opened.Section(SectionKind::PasswordFile, size)) {
    case SectionOpen::Absent: return PrepareOutcome::Done;  // nothing to set, and no name to change
    case SectionOpen::Unreadable: return PrepareOutcome::Failed;
    case SectionOpen::Opened: break;
  }
  if (!run.opened.ReadSection(SectionKind::PasswordFile, bytes)) return PrepareOutcome::Failed;
  const std::string path = folder + name + ".PWD";
  // Written whole beside the user's password file, which stays as it is until the apply phase.
  if (!StageWholeFile(path, bytes, plan.passwordStaged, &plan.folders)) return PrepareOutcome::Failed;
  plan.passwordPath = path;
  plan.targets.unknown.push_back({path, 2, name + ".PWD"});
  return PrepareOutcome::Done;
}

bool TavoraManage::RestorePasswordFile(SetRun& run) {
  SetPlan& plan = run.plan;
  if (plan.passwordStaged.empty()) return true;  // the file holds no password file
  win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, version.appKeyPath + "\\System");
  if (!key) return false;
  if (!PutStagedFileInPlace(std::exchange(plan.passwordStaged, {}), plan.passwordPath)) return false;
  const std::string name = text::FileNameOf(plan.passwordPath);
  const bool written = bcmnregSetSZ(key, "Secret File Name", name) != 0;
  if (written) {
    const std::string temp = BGB_sCSys.Folder(SystemFolder::TempFolder);
    if (!lfileCreateSubDir(temp)) return false;
    const std::string source = BGB_sCSys.Folder(SystemFolder::PasswordSourceFolder);
    const std::string folder = BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder);
    if (run.format.ConvertsPassword()) bflCnvZentorPasswordFile(plan.passwordPath, source, folder, temp);
    else bflpwdRemakeFile(plan.passwordPath, source, folder, temp);
  }
  return written;
}

PrepareOutcome TavoraManage::PrepareFileData(SetRun& run, bool initialise, std::string& damage) {
  // The libraries the entries need are freed on every way out of this step.
  struct FreeLibraries {
    EquipmentLibraryCache& cache;
    ~FreeLibraries() { cache.FreeAll(); }
  } freeLibraries{equipmentLibraryCache};
  std::vector<PLANOX_EquipmentConvFilePath> converters;
  run.format.PrepareFileData(converters);

  std::uint32_t size = 0;
  switch (run.opened.Section(SectionKind::FileData, size)) {
    case SectionOpen::Absent: return PrepareOutcome::Done;
    case SectionOpen::Unreadable:
      damage = "the file data cannot be read";
      return PrepareOutcome::Damaged;
    case SectionOpen::Opened: break;
  }
  Progress().BeginStep(ProgressStep::FileData, size);
  FileSource section(run.opened.file, size);
  BlockCodec codec;
  FileDataSectionReader reader(section, run.format.Layout(), codec);
  FileDataStep step(run.log, run.plan.folders);
  while (!reader.AtEnd()) {
    win::HoldPoint("set-file");
    const PrepareOutcome outcome = RestoreFileEntry(reader, step, run.format.EntryContext(), initialise, run.log,
                                                    converters.empty() ? nullptr : &converters);
    if (outcome == PrepareOutcome::Damaged) damage = reader.Error().empty() ? "the file data is damaged" : reader.Error();
    if (outcome != PrepareOutcome::Done) return outcome;
  }
  if (step.entriesRefused) RecordExit(ExitCode::kStepFailed);
  for (auto& [target, state] : step.staged)
    (state == TargetState::File ? run.plan.targets.replaced : run.plan.targets.created).push_back(std::move(target));
  return PrepareOutcome::Done;
}

bool TavoraManage::PrepareCommandLineRestore() {
  TavoraDataManage data;
  const std::string path = data.LocateDefinitionFile("Tavora.exe", false);
  if (path.empty() || !data.ReadDefinitionFile(path)) {
    RecordExit(ExitCode::kDefinitionUnreadable);
    return false;
  }
  std::vector<FileDataItem> collected;
  for (int number : data.GetAppNumbers()) {
    const int installed = IsEquipmentInstalled(number);
    if (installed == -1) {
      RecordExit(ExitCode::kStepFailed);
      return false;
    }
    if (installed == 1) {
      if ((restoreKinds & kDataFrame) && number >= 1 && number <= kEquipmentCount)
        frameSelections[number - 1] = 1 | 2 | 4 | 8;
      data.GetFileItems(number, collected, kFilterAny, 0);
    } else {
      data.RemoveApp(number);
      if (number >= 1 && number <= kEquipmentCount) selectedEquipments[number - 1] = false;
    }
  }
  SetSelectionsFromDefinition(data);
  if (!collected.empty()) SetFileSelection(collected);
  return true;
}

void TavoraManage::SetSelectionsFromDefinition(TavoraDataManage& data) {
  std::vector<std::string> items;
  for (int number : data.GetAppNumbers()) {
    if (data.GetRegistryItems(number, items, kFilterAny, 0) > 0) SetRegistrySelection(number, kRegistryListed, items, false);
    else SetRegistrySelection(number, kRegistryWhole, {}, false);
    items.clear();
  }
  for (int number : data.GetAppNumbers()) {
    if (data.GetRegistryItems(number, items, kFilterAny, 1) > 0) SetRegistrySelection(number, kRegistryNothing, items, true);
    items.clear();
  }
}

bool TavoraManage::SetRegistrySelection(int number, std::uint32_t value, const std::vector<std::string>& items, bool force) {
  const int n = static_cast<std::uint16_t>(number);
  if (n < 1 || n > kEquipmentCount) return true;
  if (registrySelections[n - 1] == 0) registrySelections[n - 1] = value;
  if (!force) registryItemLists[n - 1] = items;
  if (n == 1)
    for (const std::string& item : items) forceOperations.push_back({item, force ? 1 : 0, FindForceHandler(item)});
  return true;
}

void TavoraManage::SetFileSelection(const std::vector<FileDataItem>& items) { selectedFileItems = items; }
