// Saving the environment into one environment information file.
//
// The file is written under a staging name beside the target and put in place only when the
// whole save has succeeded: a save that fails never destroys the file that was at the target
// path, and leaves no staging file behind. So does a save the user cancels: it stops before its
// next step or file.
#include <windows.h>

#include <algorithm>
#include <deque>
#include <mutex>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/file_item_lister_win.h"
#include "operations/staging_record.h"
#include "operations/tavora_manage_win.h"
#include "productlibs/all_user_file.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/registry_section.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/version.h"
#include "win/registry.h"
#include "win/file_time.h"
#include "win/handle.h"
#include "win/hold_point.h"
#include "win/wait_cursor.h"
#include "win/wide.h"

namespace {

constexpr std::uint32_t kFirstHeaderSize = 80;  // the header with one section entry

void DeleteQuietly(const std::string& path) { DeleteFileW(win::Wide(path).c_str()); }

// A message on one line of the log: each run of line breaks becomes one space.
std::string OneLine(const std::string& message) {
  std::string line;
  bool lineBreak = false;
  for (const char c : message) {  // CR and LF are never trail bytes of CP932
    if (c == '\r' || c == '\n') {
      lineBreak = !line.empty();
      continue;
    }
    if (lineBreak) line += ' ';
    lineBreak = false;
    line += c;
  }
  return line;
}

// Why the file at `path`, listed a moment ago, could not be opened for reading.
std::string UnreadableReason(const std::string& path) {
  win::FileHandle file(CreateFileW(win::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
  const DWORD error = file ? 0 : GetLastError();
  switch (error) {
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return "他のﾌﾟﾛｸﾞﾗﾑが使用中です";
    case ERROR_ACCESS_DENIED: return "ｱｸｾｽが拒否されました";
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return "見つかりません";
    case 0: return "読み込めません";
    default: return text::Format("読み込めません ｴﾗｰｺｰﾄﾞ = %lu", static_cast<unsigned long>(error));
  }
}

}  // namespace

bool TavoraManage::SaveEnvironment() {
  operationStarted = true;
  saveFailureReported_ = false;
  registryLeftOut_.clear();
  filesLeftOut_.clear();
  const bool saved = SaveEnvironmentInPlace();
  // A save the user stopped did nothing, and failed at nothing.
  if (!saved && !Progress().CancelRequested()) {
    RecordExit(ExitCode::kStepFailed);
    if (!saveFailureReported_) SaveFailed("環境情報の保存に失敗しました");
  } else if (!saved) {
    RecordExit(ExitCode::kNothingDone);
  }
  return saved;
}

bool TavoraManage::SaveFailed(const std::string& message, bool shown) {
  if (saveFailureReported_ || Progress().CancelRequested()) return false;
  saveFailureReported_ = true;
  if (!commandLine) {
    if (!shown) ShowMessage(message, MB_ICONERROR);
    return false;
  }
  // A run with parameters leaves its reason in the log, whether it showed a box or not.
  TavoraLogFile log;
  if (OpenLogFile(log)) BFL_CTavoraUtil::LogOutput(&log, "環境情報保存ｴﾗｰ " + OneLine(message));
  return false;
}

bool TavoraManage::FlushStagedFile(const std::string& path) {
  win::FileHandle file(CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && FlushFileBuffers(file.Get());
}

bool TavoraManage::SaveEnvironmentInPlace() {
  win::WaitCursor wait;
  const std::string target = environmentFile;
  const std::string folder = text::FolderOf(target);
  const DWORD folderAttributes = GetFileAttributesW(win::Wide(folder.empty() ? "." : folder).c_str());
  if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return SaveFailed("保存先のフォルダがありません。\n" + folder);
  // Windows refuses to open a read-only file for writing, and so does this save (the move below
  // would replace it regardless).
  const DWORD attributes = GetFileAttributesW(win::Wide(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return SaveFailed(target + " はフォルダのため、保存できません。");
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return SaveFailed(target + " は読み取り専用のため、保存できません。");
  const std::string staged = staging::NameBeside(target);
  staging::Note(staged);
  environmentFile = staged;
  bool saved = false;
  try {
    saved = SaveEnvironmentSteps();
  } catch (const std::exception&) {
    saved = SaveFailed("環境情報のファイルへの保存に失敗しました");
  }
  environmentFile = target;
  // The staged bytes reach the disk here, on the save's thread, before the move: a move over a
  // file whose replacement is still only in memory makes the file system write it out within
  // the rename, which holds every window of the program meanwhile under some systems.
  if (saved && !FlushStagedFile(staged))
    saved = SaveFailed(text::Format("環境情報のファイルへの保存に失敗しました。\n%s\nｴﾗｰｺｰﾄﾞ = %lu", target.c_str(),
                                    static_cast<unsigned long>(GetLastError())));
  if (saved && !MoveFileExW(win::Wide(staged).c_str(), win::Wide(target).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    saved = SaveFailed(text::Format("%s を置き換えられないため、保存できません。\n他のプログラムが使用していないか確認してください。\nｴﾗｰｺｰﾄﾞ = %lu",
                                    target.c_str(), static_cast<unsigned long>(GetLastError())));
  if (!saved) DeleteQuietly(staged);
  if (saved) ReportLeftOut();
  return saved;
}

void TavoraManage::ReportLeftOut() {
  if (registryLeftOut_.empty() && filesLeftOut_.empty()) return;
  // The file is sound, but it does not hold everything.
  RecordExit(ExitCode::kStepFailed);
  if (commandLine) {
    // A run with parameters never waits on a box after a success: the names go to the log.
    TavoraLogFile log;
    if (!OpenLogFile(log)) return;
    for (const std::string& name : registryLeftOut_)
      BFL_CTavoraUtil::LogOutput(&log, "ﾚｼﾞｽﾄﾘ未保存 " + version.appKeyPath + name);
    for (const LeftOutFile& file : filesLeftOut_)
      BFL_CTavoraUtil::LogOutput(&log, "ﾌｧｲﾙ未保存 " + file.path + " (" + file.reason + ")");
    return;
  }
  constexpr std::size_t kShown = 20;
  auto listed = [&](std::size_t count, const auto& line) {
    std::string list;
    for (std::size_t i = 0; i < count && i < kShown; ++i) list += "\n" + line(i);
    if (count > kShown) list += text::Format("\n... (%u)", static_cast<unsigned>(count));
    return list;
  };
  std::string message;
  if (!registryLeftOut_.empty())
    message = "次のレジストリデータは名前を保存できないため、保存しませんでした。\n" +
              listed(registryLeftOut_.size(), [&](std::size_t i) { return registryLeftOut_[i]; });
  if (!filesLeftOut_.empty())
    message += std::string(message.empty() ? "" : "\n\n") + "次のファイルは保存できないため、保存しませんでした。\n" +
               listed(filesLeftOut_.size(), [&](std::size_t i) {
                 return filesLeftOut_[i].path + " (" + filesLeftOut_[i].reason + ")";
               });
  ShowMessage(message, MB_ICONWARNING);
}

bool TavoraManage::SaveEnvironmentSteps() {
  ProgressSink& progress = Progress();
  {
    progress.BeginStep(ProgressStep::Registry, 0);
    BinaryFile file;
    if (!file.Open(environmentFile, BinaryFile::Mode::Create))
      return SaveFailed(text::Format("保存先のフォルダにファイルを作成できないため、保存できません。\n%s\nｴﾗｰｺｰﾄﾞ = %lu",
                                     text::FolderOf(environmentFile).c_str(),
                                     static_cast<unsigned long>(GetLastError())));
    const std::string registryFailed = "環境情報（レジストリ）のファイルへの保存に失敗しました";
    if (!file.Seek(kFirstHeaderSize)) return SaveFailed(registryFailed);
    const std::int64_t registryBytes = SaveRegistryData(file);
    if (registryBytes < 0) {
      ShowMessage(registryFailed, MB_ICONERROR);
      return SaveFailed(registryFailed, true);
    }
    EnvironmentHeader header;
    header.head = MakeEnvironmentHead(version.code);
    header.sections.push_back({static_cast<std::uint32_t>(SectionKind::RegistryData), 0,
                               static_cast<std::uint32_t>(registryBytes)});
    const std::vector<std::uint8_t> bytes = header.Encode();
    if (!file.Seek(0) || !file.Write(bytes.data(), bytes.size()) || !file.Close()) {
      ShowMessage(registryFailed, MB_ICONERROR);
      return SaveFailed(registryFailed, true);
    }
  }
  if (progress.CancelRequested()) return false;
  progress.BeginStep(ProgressStep::Frame, 0);
  if (!SaveFrameData()) {
    ShowMessage("環境情報（フレームデータ）のファイルへの保存に失敗しました", MB_ICONERROR);
    return SaveFailed("環境情報（フレームデータ）のファイルへの保存に失敗しました", true);
  }
  if (progress.CancelRequested()) return false;
  progress.BeginStep(ProgressStep::Password, 0);
  if (!SavePasswordFile()) {
    ShowMessage("環境情報（パスワード）のファイルへの保存に失敗しました", MB_ICONERROR);
    return SaveFailed("環境情報（パスワード）のファイルへの保存に失敗しました", true);
  }
  if (progress.CancelRequested()) return false;
  if (!(skipSaveKinds & kDataFiles)) {
    TavoraFileDelayCopy allUserCopies;
    BackupAllUserFile(allUserCopies);
    const bool filesSaved = SaveFileData();
    allUserCopies.RunDelayCopies();
    if (!filesSaved && progress.CancelRequested()) return false;  // stopped, not failed: no message
    if (!filesSaved) {
      ShowMessage("環境情報（ファイルデータ）のファイルへの保存に失敗しました", MB_ICONERROR);
      return SaveFailed("環境情報（ファイルデータ）のファイルへの保存に失敗しました", true);
    }
  }
  return true;
}

std::int64_t TavoraManage::SaveRegistryData(BinaryFile& file) {
  const std::int64_t start = file.Tell();
  if (start < 0) return -1;
  registryLeftOut_.clear();
  FileSink sink(file);
  ArchiveWriter archive(sink, 4096);
  RegistrySectionWriter writer(archive, version.appKeyPath);
  const bool written = WriteRegistryKey(version.appKeyPath, writer);
  archive.Flush();
  if (!written) return -1;
  const std::int64_t end = file.Tell();
  return end < 0 ? -1 : end - start;
}

bool TavoraManage::WriteRegistryKey(const std::string& keyPath, RegistrySectionWriter& writer) {
  // Key records name the subkey below the version key itself ("\System\Colors"). The version
  // key's path is used rather than the base key's, which in the E edition lies elsewhere.
  if (keyPath.size() > version.appKeyPath.size()) writer.WriteKey(keyPath.substr(version.appKeyPath.size()));
  win::RegistryKey key = win::RegistryKey::Open(HKEY_CURRENT_USER, keyPath);
  if (!key) return false;
  auto info = key.Info();
  if (!info) return false;
  const std::string relative = keyPath.substr(std::min(keyPath.size(), version.appKeyPath.size()));
  for (DWORD i = 0; i < info->values; ++i) {
    auto value = key.ValueAt(i);
    if (!value) return false;
    // A name beginning with a backslash would read back as a key record, and a name CP932
    // cannot hold would come back as another name: such a value is left out, and said so.
    if (!value->nameExact || (!value->name.empty() && value->name[0] == '\\')) {
      registryLeftOut_.push_back(relative + "\\" + value->name);
      continue;
    }
    writer.WriteValue(value->name, value->type, value->data);
  }
  for (DWORD i = 0; i < info->subKeys; ++i) {
    bool exact = true;
    auto name = key.SubKeyName(i, &exact);
    if (!name) return false;
    if (!exact) {  // it cannot even be opened by its CP932 name: left out with what lies below
      registryLeftOut_.push_back(relative + "\\" + *name);
      continue;
    }
    if (!WriteRegistryKey(keyPath + "\\" + *name, writer)) return false;
  }
  return true;
}

bool TavoraManage::SaveFrameData() {
  std::string path;
  if (FindFrameFile(path) == win::RegistryRead::Failed) return false;  // unreadable is not "none"
  if (path.empty()) return true;
  return bfltavoraSaveFile(environmentFile, path, static_cast<std::uint32_t>(SectionKind::FrameData)) != 0;
}

bool TavoraManage::SavePasswordFile() {
  std::string path;
  if (FindPasswordFile(path) == win::RegistryRead::Failed) return false;  // a password file we cannot name is not "none"
  if (path.empty()) return true;
  return bfltavoraSaveFile(environmentFile, path, static_cast<std::uint32_t>(SectionKind::PasswordFile)) != 0;
}

win::RegistryRead TavoraManage::FindPasswordFile(std::string& path) {
  return FindNamedFile(version.appKeyPath + "\\System", "Secret File Name", GetVersionedFolder(false), path);
}

bool TavoraManage::BackupAllUserFile(TavoraFileDelayCopy& copies) {
  const std::string path = BGB_sCSys.Folder(SystemFolder::AllUserFile);
  const std::wstring wide = win::Wide(path);
  WIN32_FILE_ATTRIBUTE_DATA status{};
  if (path.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &status)) return true;
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::string backup = TavoraFileDelayCopy::MakeBackupName(path);
  staging::Note(backup, path);  // a killed save's next run puts the former content back
  if (!CopyFileW(wide.c_str(), win::Wide(backup).c_str(), TRUE)) {
    SetFileAttributesW(wide.c_str(), status.dwFileAttributes);
    return false;
  }
  bfltavoraSaveAllUserFile(path);
  SetFileAttributesW(wide.c_str(), status.dwFileAttributes);

  DelayCopyEntry entry;
  entry.conversion.SetOrgPath(path);
  entry.conversion.SetNewPath(path);
  entry.conversion.SetTempPath(backup);
  entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeCopy);
  entry.modified = win::FileTimeToSeconds(status.ftLastWriteTime);
  copies.AddDelayCopy(entry);
  return true;
}

bool TavoraManage::CollectSavedFileItems(std::vector<FileDataItem>& items) {
  TavoraDataManage data;
  const bool oldVersion = commandLine && IsOldVersion(version.code);
  const std::string path = data.LocateDefinitionFile("Tavora.exe", oldVersion);
  if (path.empty() || !data.ReadDefinitionFile(path)) return false;
  for (int number : data.GetAppNumbers()) data.GetFileItems(number, items, kFilterAny, kFilterAny);
  data.ClearModel();
  return true;
}

bool TavoraManage::SaveFileData() {
  std::vector<FileDataItem> patterns;
  if (!CollectSavedFileItems(patterns)) return false;
  if (patterns.empty()) return true;
  return AppendEnvironmentSection(environmentFile, static_cast<std::uint32_t>(SectionKind::FileData),
                                  [&](ByteSink& sink) { return WriteFileData(sink, patterns); });
}

bool TavoraManage::WriteFileData(ByteSink& sink, const std::vector<FileDataItem>& patterns) {
  const bool oldVersion = IsOldVersion(version.code);
  ArchiveWriter archive(sink, 4096);
  BlockCodec codec;
  FileDataSectionWriter writer(archive, oldVersion ? FileEntryLayout::WithoutFolderType : FileEntryLayout::WithFolderType,
                               codec);
  // Old-version files lie in the base equipment's work folder; without one there is nothing to
  // save, and the section stays empty while the rest of the save stands.
  const std::string workFolder = oldVersion ? GetEquipmentWorkFolder(false) : std::string();
  FileItemLister lister(*this, oldVersion && workFolder.empty() ? std::vector<FileDataItem>() : patterns);
  ProgressSink& progress = Progress();
  // The total grows as the search finds the files.
  progress.BeginStep(ProgressStep::FileData, 0);

  // The search runs on the reading thread, just ahead of the reading: each file is opened as
  // soon as it is found, while those before it are compressed. What it finds waits here for its
  // bytes, in the same order.
  std::mutex foundMutex;
  std::deque<FileItemLister::Found> found;
  std::vector<LeftOutFile> listingLeftOut;  // the search's; read once the reading has ended
  FileReadAhead ahead([&]() -> std::optional<std::string> {
    std::optional<FileItemLister::Found> next = lister.Next(&listingLeftOut);
    if (!next) return std::nullopt;
    if (oldVersion) next->full = workFolder + next->item.path;
    progress.AddTotal(next->size);
    std::string full = next->full;
    std::lock_guard lock(foundMutex);
    found.push_back(std::move(*next));
    return full;
  });
  std::vector<LeftOutFile> unreadable;
  for (;;) {
    if (progress.CancelRequested()) {
      writer.Abandon();  // the section is dropped with the whole save
      return false;
    }
    FileReadAhead::File file = ahead.Next();
    if (file.end) break;
    FileItemLister::Found item;
    {
      std::lock_guard lock(foundMutex);
      item = std::move(found.front());
      found.pop_front();
    }
    std::uint64_t size = 0;
    std::string error;
    progress.NoteFile(item.full);
    win::HoldPoint("save-file");
    switch (WriteFileEntryFromDisk(writer, file, item.full, item.item.path, static_cast<std::uint8_t>(item.item.folderType),
                                   size, error, &progress)) {
      case DiskEntryResult::Written:
        break;
      case DiskEntryResult::Skipped:  // a file that cannot be opened is left out, and said so
        unreadable.push_back({item.full, UnreadableReason(item.full)});
        break;
      case DiskEntryResult::Failed:
        // A file that changed while it was read would leave a broken entry: the section is
        // refused as a whole rather than stored half-written.
        writer.Abandon();
        return false;
    }
  }
  // The search has ended before the reading did: what it left out is all there.
  filesLeftOut_.insert(filesLeftOut_.end(), listingLeftOut.begin(), listingLeftOut.end());
  filesLeftOut_.insert(filesLeftOut_.end(), unreadable.begin(), unreadable.end());
  writer.Finish();
  archive.Flush();
  return true;
}
