// Setting the environment back from an environment information file, of the current format or of
// the older standard line: one runner for both, which is handed what differs (SetFormat). Before
// anything changes the file is checked and may be refused (its kind, a damaged section, the older
// line's conversion table); then the undo snapshot is taken and registry data, frame data, the
// password file and file data are set, in that order, each when it was chosen. The first step
// that fails shows its message and ends the operation; what was set before stays set.
#include <windows.h>

#include <exception>
#include <memory>

#include "core/archive.h"
#include "core/binary_file.h"
#include "core/text.h"
#include "operations/environment_file_kind.h"
#include "operations/file_data_step_win.h"
#include "operations/set_format_win.h"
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
#include "win/wait_cursor.h"
#include "win/wide.h"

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
  const std::unique_ptr<SetFormat> format = MakeSetFormat(*this, file, zentorRestore);
  SetRun run{file, *format, log, {}};

  // Nothing changes before every check that can refuse the run has passed: a refused run leaves
  // no snapshot, and the undo still takes back the last run that changed something.
  std::vector<UndoTarget> targets;
  std::string problem;
  if (!CheckSetFile(run, targets, problem)) {
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    BFL_CTavoraUtil::LogOutput(log, "環境情報ﾌｧｲﾙ読込みｴﾗｰ " + file + " " + problem);
    if (!commandLine) ShowMessage(kUnusableEnvironmentFileMessage, MB_ICONWARNING);
    return false;
  }
  SetRefusal refusal;
  if (!format->Prepare(log, refusal)) {
    ShowMessage(refusal.message, MB_ICONERROR);
    return false;
  }
  if (restoreKinds == 0) return true;  // nothing chosen: nothing to take back
  if (!TakeSetSnapshot(targets, log)) return false;
  // The frame data step starts from the frame file the user has now, before the registry data
  // may name another.
  NoteFrameFileBeforeSet();
  return RunSetSteps(run);
}

bool TavoraManage::CheckSetFile(SetRun& run, std::vector<UndoTarget>& fileTargets, std::string& problem) {
  EnvironmentHeader header;
  std::uint64_t size = 0;
  if (!ReadEnvironmentHeader(run.file, header, size, problem)) return false;
  if ((restoreKinds & kDataRegistry) && !ReadRegistryRestoreRecords(run.file, run.registry)) {
    problem = "the registry data cannot be read whole";
    return false;
  }
  // The pass that lists the file entries' targets for the undo snapshot decodes every entry.
  return !(restoreKinds & kDataFiles) ||
         CollectFileEntryTargets(run.file, run.format.OldEntries(), false, fileTargets, &problem);
}

bool TavoraManage::RunSetSteps(SetRun& run) {
  struct Step {
    std::uint32_t kind;
    const char* failure;
    bool (*run)(TavoraManage& manage, SetRun& run);
  };
  const Step steps[] = {
      {kDataRegistry, "環境情報（レジストリ）の設定中にエラーが発生しました。\n処理を中止します。",
       [](TavoraManage& m, SetRun& r) { return m.RestoreRegistryData(r); }},
      // The older line saves its conversion table after the registry data.
      {kDataRegistry, "変換テーブルの作成中にエラーが発生しました。\n処理を中止します。",
       [](TavoraManage&, SetRun& r) { return r.format.AfterRegistry(); }},
      {kDataFrame, "環境情報（フレームデータ）の設定中にエラーが発生しました。\n処理を中止します。",
       [](TavoraManage& m, SetRun& r) { return m.RestoreFrameData(r.file); }},
      {kDataPassword, "環境情報（パスワード）の設定中にエラーが発生しました。\n処理を中止します。",
       [](TavoraManage& m, SetRun& r) { return m.RestorePasswordFile(r.file, r.format.ConvertsPassword()); }},
      {kDataFiles, "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。",
       [](TavoraManage& m, SetRun& r) { return m.RestoreFileData(r.file, r.format, false, r.log); }},
  };
  for (const Step& step : steps) {
    if (!(restoreKinds & step.kind)) continue;
    Progress().BeginStep(ProgressStepOfKind(step.kind), 0);
    bool ok = false;
    try {
      ok = step.run(*this, run);
    } catch (const std::exception&) {
      ok = false;  // the library's standard error or the archive's end of data: the step failed
    }
    if (!ok) {
      ShowMessage(step.failure, MB_ICONERROR);
      return false;
    }
  }
  return true;
}

std::string TavoraManage::ReadSourceVersion(const std::string& file) {
  EnvironmentSection registry;
  if (OpenEnvironmentSection(file, SectionKind::RegistryData, registry) != SectionOpen::Opened) return {};
  FileSource source(registry.file, registry.size);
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
  std::vector<RestoreKeyRecord> records = std::move(run.registry);
  if (selectedEquipments[0]) run.format.ConvertRegistryRecords(records);
  return records;
}

bool TavoraManage::RestoreRegistryData(SetRun& run) {
  const std::string sourceVersion = ReadSourceVersion(run.file);
  if (sourceVersion.empty()) return false;
  if (selectedEquipments[0]) {
    const std::vector<RestoreKeyRecord> records = RegistryRecordsToSet(run);
    if (!RestoreSystemGroup(records, run.log)) return false;
    for (const char* group : kRegistryGroupsAfterSystem)
      if (!RestoreRegistryGroup(group, records, run.log)) return false;
  }
  return UpdateEquipments(sourceVersion, run.file, run.format.Converting(), run.format.ConversionContext(), run.log);
}

bool TavoraManage::RestoreSystemGroup(const std::vector<RestoreKeyRecord>& records, TavoraLogFile* log) {
  std::vector<BFL_TAVORA_ForceOperate> list;
  int filter = 0;
  if (!RegistryGroupChosen("System", list, filter)) return true;  // nothing written, nothing to put back
  const std::string key = text::Format("%s\\%s", version.appKeyPath.c_str(), "System");
  std::string directories;
  // A value that is there but cannot be read must not be taken for an absent one: it would be
  // deleted below.
  if (RegReadString(key, "Default Directories", directories) == win::RegistryRead::Failed) {
    BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘ設定ｴﾗｰ " + key + "\\Default Directories");
    return false;
  }
  if (!RestoreRegistryRecords(key, records, list, registrySelections[0], filter, log)) return false;
  // "Default Directories" never takes the file's value.
  if (directories.empty()) RegRemoveValue(key, "Default Directories");
  else if (!RegSetString(directories, key, "Default Directories")) {
    BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘ設定ｴﾗｰ " + key + "\\Default Directories");
    return false;
  }
  return true;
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
  return RestoreRegistryRecords(key, records, list, registrySelections[0], filter, log) != 0;
}

int TavoraManage::FilterForceItems(const std::string& prefix, std::vector<BFL_TAVORA_ForceOperate>& out) const {
  return FilterForceItemsByPrefix(forceOperations, prefix, out);
}

bool TavoraManage::RestorePasswordFile(const std::string& file, bool converting) {
  const std::string folder = BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder);
  if (lfileCheckPath(folder) == -1 && !lfileCreateSubDir(folder)) return false;
  std::string name;
  if (!blibCreateFileNameFromUserName(name, "PWD", folder, nullptr)) lsysThrowStandard(1, "TavoraManage");
  name += ".PWD";
  const std::string path = folder + name;

  EnvironmentSection saved;
  const SectionOpen opened = OpenEnvironmentSection(file, SectionKind::PasswordFile, saved);
  if (opened == SectionOpen::Absent) return true;
  if (opened != SectionOpen::Opened) return false;
  std::vector<std::uint8_t> buffer(saved.size);
  if (!saved.file.ReadExact(buffer.data(), buffer.size())) return false;
  // Written whole or not at all: a failed write leaves the user's password file as it was.
  if (!ReplaceFileWhole(path, buffer)) return false;
  win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, version.appKeyPath + "\\System");
  if (!key) return false;
  const bool written = bcmnregSetSZ(key, "Secret File Name", name) != 0;
  if (written) {
    const std::string temp = BGB_sCSys.Folder(SystemFolder::TempFolder);
    if (!lfileCreateSubDir(temp)) return false;
    const std::string source = BGB_sCSys.Folder(SystemFolder::PasswordSourceFolder);
    if (converting) bflCnvZentorPasswordFile(path, source, folder, temp);
    else bflpwdRemakeFile(path, source, folder, temp);
  }
  return written;
}

bool TavoraManage::RestoreFileData(const std::string& file, bool initialise, TavoraLogFile* log) {
  const std::unique_ptr<SetFormat> format = MakeSetFormat(*this, file, false);
  return RestoreFileData(file, *format, initialise, log);
}

bool TavoraManage::RestoreFileData(const std::string& file, SetFormat& format, bool initialise, TavoraLogFile* log) {
  // The libraries the entries need are freed on every way out of this step.
  struct FreeLibraries {
    EquipmentLibraryCache& cache;
    ~FreeLibraries() { cache.FreeAll(); }
  } freeLibraries{equipmentLibraryCache};
  std::vector<PLANOX_EquipmentConvFilePath> converters;
  format.PrepareFileData(converters);

  EnvironmentSection fileData;
  const SectionOpen opened = OpenEnvironmentSection(file, SectionKind::FileData, fileData);
  if (opened == SectionOpen::Absent) return true;
  if (opened != SectionOpen::Opened) return false;
  Progress().BeginStep(ProgressStep::FileData, fileData.size);

  FileSource section(fileData.file, fileData.size);
  BlockCodec codec;
  FileDataSectionReader reader(section, format.Layout(), codec);
  // A step that fails puts nothing in place: the copies it queued are dropped with their staged
  // files, so that no destination is left with part of a failed section.
  const std::set<std::string> queuedBefore = delayedCopies.Origins();
  FileDataStep step(log);
  try {
    while (!reader.AtEnd()) {
      if (!RestoreFileEntry(reader, step, format.EntryContext(), initialise, log, converters.empty() ? nullptr : &converters)) {
        delayedCopies.DiscardExcept(queuedBefore);
        return false;
      }
    }
  } catch (...) {
    delayedCopies.DiscardExcept(queuedBefore);
    throw;
  }
  return true;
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
