#include "operations/manager/tavora_manage_win.h"

#include <objbase.h>

#include "core/text.h"
#include "history/history_settings_win.h"
#include "operations/manager/environment_file_kind.h"
#include "operations/staging/file_errors_win.h"
#include "operations/staging/safe_relative_path.h"
#include "operations/staging/staging_record.h"
#include "productlibs/file_helpers.h"
#include "productlibs/force_operate.h"
#include "productlibs/log_file.h"
#include "productlibs/registry_helpers_win.h"
#include "productlibs/std_head.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/user_file_name.h"
#include "resource_ids.h"
#include "win/handle.h"
#include "win/main_window.h"
#include "win/wide.h"

TavoraManage g_manage;

namespace {

constexpr const char* kMaker = "VEVUDAZ";
constexpr const char* kProductKey = "PLANOX_T";

std::string LoadResourceString(UINT id) {
  const wchar_t* text = nullptr;
  // With a zero buffer size LoadStringW gives a read-only pointer into the resource itself.
  int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? win::Narrow(std::wstring_view(text, length)) : std::string();
}

const std::string& Folder(SystemFolder role) { return BGB_sCSys.Folder(role); }

}  // namespace

TavoraManage::TavoraManage() { comInitialized_ = SUCCEEDED(CoInitialize(nullptr)); }

TavoraManage::~TavoraManage() {
  EndRun();
  if (comInitialized_) CoUninitialize();
}

void TavoraManage::EndRun() {
  RunDelayedCopiesAndLogFailures();
  staging::ForgetMine();  // everything this run staged has been put in place or removed
  // Without a documents folder there is no log (a path without one would lie in the current folder).
  if (!startUpNotes_.empty() && !Folder(SystemFolder::UserDocumentFolder).empty()) {
    // No operation opened the log: the notes go at the end of the last one, or into a new one.
    TavoraLogFile log;
    const std::string path = BGB_sCSys.Folder(SystemFolder::UserDocumentFolder) + "Tavora_log.csv";
    std::string where;
    unsigned long error = 0;
    if (log.Append(path) || OpenRunLogFile(log, where, error) == LogOpen::Opened) WriteStartUpNotes(log);
  }
}

void TavoraManage::WriteStartUpNotes(TavoraLogFile& log) {
  for (const std::string& line : startUpNotes_) BFL_CTavoraUtil::LogOutput(&log, line);
  startUpNotes_.clear();
}

std::vector<std::string> TavoraManage::StagingRecordFolders() const {
  std::vector<std::string> folders;
  for (SystemFolder role : {SystemFolder::ProgramFolder, SystemFolder::CommonAppDataFolder, SystemFolder::UserAppDataFolder,
                            SystemFolder::CommonDocumentFolder, SystemFolder::UserDocumentFolder, SystemFolder::TempFolder})
    folders.push_back(Folder(role));
  folders.push_back(UndoFolder());
  // The work folder of each installed version, as either edition's key names it.
  std::vector<std::string> codes;
  GetInstalledVersions(codes);
  for (const std::string& base : {text::Format("Software\\%s\\%s\\", kMaker, kProductKey), GetBaseKeyPath()})
    for (const std::string& code : codes) {
      std::string work;
      if (RegGetString(base + code + "\\EQUIPMENT\\BASE", "System Work Path", work) && !work.empty())
        folders.push_back(text::WithTrailingBackslash(work));
    }
  // The history folder of each installed version, of either edition, where a history run stages
  // its new point.
  for (const std::string& code : codes)
    for (const std::string& named : {code, code + "e"}) {
      std::string problem;
      if (const auto history = history::VersionHistoryOf(Folder(SystemFolder::UserLocalAppDataFolder), named, problem))
        folders.push_back(history->folder);
    }
  return folders;
}

void TavoraManage::CleanUpInterruptedRuns() {
  staging::CleanUpInterrupted(StagingRecordFolders(), [&](const std::string& line) { startUpNotes_.push_back(line); });
}

bool TavoraManage::RunDelayedCopiesAndLogFailures() {
  const std::vector<DelayCopyFailure> failures = delayedCopies.RunDelayCopies();
  if (!failures.empty()) RecordExit(ExitCode::kStepFailed);
  if (failures.empty() || logPath_.empty()) return failures.empty();
  // The operation's log was closed when it ended: these lines go at its end.
  TavoraLogFile log;
  if (!log.Append(logPath_)) return false;
  for (const DelayCopyFailure& failure : failures)
    BFL_CTavoraUtil::LogOutput(&log, FileErrorLogText("ﾌｧｲﾙ設定ｴﾗｰ", failure.destination, failure.error));
  return false;
}

void TavoraManage::LoadProductData() {
  products = ParseProductList(LoadResourceString(IDS_PRODUCT_LIST));
  equipmentPrograms = text::SplitCommaList(LoadResourceString(IDS_EQUIPMENT_PROGRAMS));
  equipmentCommonFrame = text::SplitCommaList(LoadResourceString(IDS_EQUIPMENT_COMMON_FRAME));
  caption = (products.empty() ? std::string() : products.back().second) + " 環境保守";
  productExe = std::string("PLANOX") + ".exe";
}

std::string TavoraManage::GetBaseKeyPath() const {
  return editionE ? text::Format("Software\\%s\\QuorilE\\", kMaker) : text::Format("Software\\%s\\%s\\", kMaker, kProductKey);
}

int TavoraManage::GetInstalledVersions(std::vector<std::string>& out) const {
  win::RegistryKey key;
  switch (win::RegistryKey::OpenExisting(HKEY_CURRENT_USER, GetBaseKeyPath(), key)) {
    case win::RegistryRead::Found: break;
    case win::RegistryRead::Absent: return 0;
    case win::RegistryRead::Failed: return -1;  // there, but not ours to read: not "not installed"
  }
  auto info = key.Info();
  if (!info) return -1;
  if (info->subKeys == 0) return 0;
  for (DWORD i = 0; i < info->subKeys; ++i) {
    auto name = key.SubKeyName(i);
    if (!name) continue;
    // Keep names of at least 4 characters whose third character from the end is not 'T'.
    std::wstring wide = win::Wide(*name);
    if (wide.size() >= 4 && wide[wide.size() - 3] != L'T') out.push_back(*name);
  }
  return static_cast<int>(out.size());
}

bool TavoraManage::SelectVersion(const std::string& code) {
  win::RegistryKey key;
  std::size_t e = text::FindAnyOf(code, "eE");
  if (e != std::string::npos && e + 1 == code.size()) {
    std::string shortened = code.substr(0, e);
    std::string path = text::Format("Software\\%s\\%sE\\%s", kMaker, kProductKey, shortened.c_str());
    key = bcmnregOpenKeyEx(path);
    version = {shortened, BFL_CTavoraUtil::GetAppKey() + shortened, 0};
    version.appKeyPath = path;
    editionE = true;
  } else {
    key = bcmnregOpenKeyEx(GetBaseKeyPath() + code);
    version = {code, BFL_CTavoraUtil::GetAppKey() + code, 0};
  }
  if (key) {
    versionMissing = false;
    return true;
  }
  version = {"", BFL_CTavoraUtil::GetAppKey(), 1};
  versionMissing = true;
  return false;
}

int TavoraManage::ShowMessage(const std::string& text, UINT flags, int unattendedAnswer) const {
  return win::ShowMessageBox(win::MainWindow(), text, caption, flags, unattendedAnswer);
}

std::string TavoraManage::GetFolderByType(int folderType) {
  return FolderOfType(folderType, folderType == 0 ? GetEquipmentWorkFolder(true) : std::string());
}

std::string TavoraManage::FolderOfType(int folderType, const std::string& workFolder) const {
  std::string folder;
  switch (folderType) {
    case 0: folder = workFolder; break;
    case 1: folder = Folder(SystemFolder::ProgramFolder); break;
    case 2: folder = Folder(SystemFolder::CommonAppDataFolder); break;
    case 3: folder = Folder(SystemFolder::UserAppDataFolder); break;
    case 4: folder = Folder(SystemFolder::CommonDocumentFolder); break;
    case 5: folder = Folder(SystemFolder::UserDocumentFolder); break;
    default: break;
  }
  if (version.code == "1.10") folder += "110\\";
  return folder;
}

std::string TavoraManage::ReadSystemWorkPath(bool create) {
  if (create && pinnedWorkPath_) return *pinnedWorkPath_;
  const std::string base = create ? text::Format("Software\\%s\\%s\\", kMaker, kProductKey) : GetBaseKeyPath();
  std::string folder;
  if (!RegGetString(base + version.code + "\\EQUIPMENT\\BASE", "System Work Path", folder)) return {};
  return folder;
}

std::string TavoraManage::GetEquipmentWorkFolder(bool create) {
  const std::string folder = ReadSystemWorkPath(create);
  if (folder.empty()) return {};
  // A preview only names the folder a set would make, and a set's prepare phase makes it only
  // for a file it stages there. A relative value names no folder of the product (nothing is set
  // there): nothing is made in whatever folder the run was started in.
  if (create && !preview && !noFoldersMade_ && text::IsFullPath(folder) && !lfileCreateSubDir(folder)) return folder;
  return text::WithTrailingBackslash(folder);
}

std::string TavoraManage::GetVersionedFolder(bool frame) {
  if (version.code == "1.00") return GetEquipmentWorkFolder(false);
  std::string folder = Folder(frame ? SystemFolder::UserAppDataFolder : SystemFolder::CommonAppDataFolder);
  if (folder.empty()) return {};
  if (version.code == "1.10") folder += "110\\";
  return folder;
}

std::string TavoraManage::GetItemFullPath(const FileDataItem& item) {
  return GetFolderByType(static_cast<int>(item.folderType)) + item.path;
}

std::string TavoraManage::UndoFolder() const {
  // The local application data: the snapshots hold whole copies of files of this computer, which
  // neither travel with a roaming profile nor belong on another computer.
  const std::string& folder = Folder(SystemFolder::UserLocalAppDataFolder);
  return folder.empty() ? std::string() : folder + "Undo\\";
}

std::string TavoraManage::UndoKeptFolder() const {
  // Beside the snapshot folder, on its volume: its folders never take a name in the snapshot
  // folder, nor do they lengthen the listing an undo reads there.
  const std::string& folder = Folder(SystemFolder::UserLocalAppDataFolder);
  return folder.empty() ? std::string() : folder + "UndoKept\\";
}

std::string TavoraManage::GetFrameFilePath() {
  std::string path;
  FindFrameFile(path);
  return path;
}

win::RegistryRead TavoraManage::FindFrameFile(std::string& path) {
  return FindNamedFile(text::Format("%s\\%s", version.appKeyPath.c_str(), "General"), "Frame Name",
                       GetVersionedFolder(true), path);
}

win::RegistryRead TavoraManage::FindNamedFile(const std::string& key, const std::string& name,
                                              const std::string& folder, std::string& path) {
  path.clear();
  if (folder.empty()) return win::RegistryRead::Absent;
  std::string fileName;
  const win::RegistryRead read = RegReadString(key, name, fileName);
  if (read != win::RegistryRead::Found) return read;
  // Only a plain file name names a file in the folder: one with a path separator, a drive or a
  // dot component would lead anywhere, and an empty one (or one that names a folder) is none.
  if (!IsPlainFileName(fileName) || lfileCheckPath(folder + fileName) != 0)
    return win::RegistryRead::Absent;
  path = folder + fileName;
  return read;
}

win::RegistryRead TavoraManage::FindPasswordFile(std::string& path) {
  return FindNamedFile(version.appKeyPath + "\\System", "Secret File Name", GetVersionedFolder(false), path);
}

std::string TavoraManage::CreateFrameFilePath() {
  // The folder where GetFrameFilePath looks, so that the name the set records is found again.
  const std::string folder = GetVersionedFolder(true);
  if (folder.empty()) return {};
  std::string name;
  if (!blibCreateFileNameFromUserName(name, "FRM", folder, nullptr)) lsysThrowStandard(1, "TavoraManage");
  return folder + name + ".FRM";
}

int TavoraManage::CheckEnvironmentFile(const std::string& path, const std::string& versionText,
                                       std::string& fileVersion) {
  BFL_StdHead head;
  if (!bfileGetStdHeader(path, nullptr, head, 0)) return kEnvironmentUnusable;
  return ClassifyEnvironmentHead(head, versionText.empty() ? version.code : versionText, fileVersion);
}

int TavoraManage::GetEquipmentProgramPath(int equipment, std::string& path) const {
  path.clear();
  if (equipmentPrograms.empty() || equipment <= 0 || equipment > static_cast<int>(equipmentPrograms.size())) return 0;
  const std::string& entry = equipmentPrograms[equipment - 1];
  if (!entry.empty() && entry[0] == '*') return 0;
  const std::string& folder = Folder(SystemFolder::ProgramFolder);
  if (folder.empty()) return -1;
  path = folder + entry;
  return 1;
}

int TavoraManage::IsEquipmentInstalled(int equipment) const {
  std::string path;
  int found = GetEquipmentProgramPath(equipment, path);
  if (found != 1) return found;
  win::ModuleHandle module(LoadLibraryExW(win::Wide(path).c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH));
  return module ? 1 : 0;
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

bool TavoraManage::RegGetString(const std::string& key, const std::string& name, std::string& out) const {
  return bcmnregGetSZ(bcmnregOpenKeyEx(key), name, out);
}

win::RegistryRead TavoraManage::RegReadString(const std::string& key, const std::string& name, std::string& out) const {
  win::RegistryKey k;
  const win::RegistryRead opened = win::RegistryKey::OpenExisting(HKEY_CURRENT_USER, key, k);
  return opened == win::RegistryRead::Found ? k.ReadString(name, out) : opened;
}

bool TavoraManage::RegGetMultiString(const std::string& key, const std::string& name,
                                     std::vector<std::string>& out) const {
  return bcmnregGetMultiSZ(bcmnregOpenKeyEx(key), name, out);
}

bool TavoraManage::RegSetString(const std::string& value, const std::string& key, const std::string& name) {
  win::RegistryKey k = win::RegistryKey::Create(HKEY_CURRENT_USER, key);
  return bcmnregSetSZ(k, name, value);
}

bool TavoraManage::RegSetMultiString(const std::vector<std::string>& values, const std::string& key,
                                     const std::string& name) {
  win::RegistryKey k = win::RegistryKey::Create(HKEY_CURRENT_USER, key);
  return bcmnregSetMultiSZ(k, name, values);
}

bool TavoraManage::RegDeleteTree(const std::string& key) { return win::DeleteKeyTree(HKEY_CURRENT_USER, key); }

bool TavoraManage::RegRemoveValue(const std::string& key, const std::string& name) {
  win::RegistryKey k = bcmnregOpenKeyEx(key, nullptr, KEY_SET_VALUE);
  return k && k.DeleteValue(name);
}
