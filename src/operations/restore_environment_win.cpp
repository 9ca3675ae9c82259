// Setting the environment back from an environment information file: registry data, frame
// data, the password file and file data, in that order, each when it was chosen. The first step that
// fails shows its message and ends the operation; what was set before stays set.
#include <windows.h>

#include <exception>

#include "core/archive.h"
#include "core/binary_file.h"
#include "core/text.h"
#include "operations/equipment_libraries.h"
#include "operations/file_data_step_win.h"
#include "operations/tavora_manage.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/password_file.h"
#include "productlibs/registry_helpers_win.h"
#include "productlibs/registry_restore.h"
#include "productlibs/system_object.h"
#include "productlibs/user_file_name.h"
#include "productlibs/version.h"
#include "win/wait_cursor.h"
#include "win/wide.h"

bool TavoraManage::RestoreEnvironment() {
  operationStarted = true;
  const bool restored = RestoreEnvironmentSteps();
  if (!restored) RecordExit(ExitCode::kStepFailed);  // an unusable file has recorded its own code first
  return restored;
}

bool TavoraManage::RestoreEnvironmentSteps() {
  win::WaitCursor wait;
  const std::string file = environmentFile;
  const int kind = CheckEnvironmentFile(file, "", fileVersionText);
  // A file this build cannot read: told unless the run has parameters.
  auto refuseVersion = [&] {
    if (!commandLine) {
      std::string message = "未対応のバージョンのため\n";
      if (!file.empty()) message += file + "\nから";
      ShowMessage(message + "環境情報を取得することができません", MB_ICONERROR);
    }
    return false;
  };
  if (kind == -1) {
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    return refuseVersion();
  }
  TavoraLogFile logFile;
  TavoraLogFile* log = OpenLogFile(logFile) ? &logFile : nullptr;
  zentorRestore = kind == 1;
  // Nothing changes unless what the set may change has been saved to take it back.
  if (!TakeSetSnapshot(file, log)) return false;
  NoteFrameFileBeforeSet();
  if (kind == 1) {
    // The older standard line: its registry data and attributes go through the conversion table.
    return RestoreZentorEnvironment(file, log);
  }

  struct Step {
    std::uint32_t bit;
    const char* message;
  };
  const Step steps[] = {
      {kDataRegistry, "環境情報（レジストリ）の設定中にエラーが発生しました。\n処理を中止します。"},
      {kDataFrame, "環境情報（フレームデータ）の設定中にエラーが発生しました。\n処理を中止します。"},
      {kDataPassword, "環境情報（パスワード）の設定中にエラーが発生しました。\n処理を中止します。"},
      {kDataFiles, "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。"},
  };
  for (const Step& step : steps) {
    if (!(restoreKinds & step.bit)) continue;
    bool ok = false;
    try {
      switch (step.bit) {
        case kDataRegistry: ok = RestoreRegistryData(file, log); break;
        case kDataFrame: ok = RestoreFrameData(file); break;
        case kDataPassword: ok = RestorePasswordFile(file, false); break;
        case kDataFiles: ok = RestoreFileData(file, false, log); break;
      }
    } catch (const std::exception&) {
      ok = false;  // the library's standard error or the archive's end of data: the step failed
    }
    if (!ok) {
      ShowMessage(step.message, MB_ICONERROR);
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

bool TavoraManage::RestoreRegistryData(const std::string& file, TavoraLogFile* log) {
  const std::string sourceVersion = ReadSourceVersion(file);
  if (sourceVersion.empty()) return false;
  if (selectedEquipments[0]) {
    if (!RestoreSystemGroup(file, log)) return false;
    for (const char* group : kRegistryGroupsAfterSystem)
      if (!RestoreRegistryGroup(group, file, log)) return false;
  }
  return UpdateEquipments(sourceVersion, file, false, nullptr, log);
}

bool TavoraManage::RestoreSystemGroup(const std::string& file, TavoraLogFile* log) {
  const std::string key = text::Format("%s\\%s", version.appKeyPath.c_str(), "System");
  std::string directories;
  // A value that is there but cannot be read must not be taken for an absent one: it would be
  // deleted below.
  if (RegReadString(key, "Default Directories", directories) == win::RegistryRead::Failed) return false;
  if (!RestoreRegistryGroup("System", file, log)) return false;
  // "Default Directories" never takes the file's value.
  if (directories.empty()) RegRemoveValue(key, "Default Directories");
  else RegSetString(directories, key, "Default Directories");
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

bool TavoraManage::RestoreRegistryGroup(const std::string& group, const std::string& file, TavoraLogFile* log) {
  const std::string key = text::Format("%s\\%s", version.appKeyPath.c_str(), group.c_str());
  std::vector<BFL_TAVORA_ForceOperate> list;
  int filter = 0;
  if (!RegistryGroupChosen(group, list, filter)) return true;
  return bfltavoraRestoreReg(key, file, list, registrySelections[0], filter, log) != 0;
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
  {
    BinaryFile out;
    if (!out.Open(path, BinaryFile::Mode::Create)) return false;
    if (!out.Write(buffer.data(), buffer.size()) || !out.Close()) return false;
  }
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
  EnvironmentSection fileData;
  const SectionOpen opened = OpenEnvironmentSection(file, SectionKind::FileData, fileData);
  if (opened == SectionOpen::Absent) return true;
  if (opened != SectionOpen::Opened) return false;

  std::vector<PLANOX_EquipmentConvFilePath> converters;
  LoadNameConverters(converters);
  // The cache's libraries are freed on every way out of this step.
  struct FreeLibraries {
    EquipmentLibraryCache& cache;
    ~FreeLibraries() { cache.FreeAll(); }
  } freeLibraries{equipmentLibraryCache};

  FileSource section(fileData.file, fileData.size);
  BlockCodec codec;
  FileDataSectionReader reader(
      section, IsOldVersion(fileVersionText, zentorRestore) ? FileEntryLayout::WithoutFolderType : FileEntryLayout::WithFolderType,
      codec);
  // A step that fails puts nothing in place: the copies it queued are dropped with their staged
  // files, so that no destination is left with part of a damaged section.
  const std::set<std::string> queuedBefore = delayedCopies.Origins();
  FileDataStep step(log);
  try {
    while (!reader.AtEnd()) {
      if (!RestoreFileEntry(reader, step, nullptr, initialise, log, converters.empty() ? nullptr : &converters)) {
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
