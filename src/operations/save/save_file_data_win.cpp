#include "operations/save/save_file_data_win.h"

#include <windows.h>

#include <deque>
#include <mutex>

#include "core/archive.h"
#include "core/block_codec.h"
#include "core/file_read_ahead.h"
#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/save/file_item_lister_win.h"
#include "operations/staging/file_delay_copy.h"
#include "operations/staging/staging_record.h"
#include "productlibs/all_user_file.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/system_object.h"
#include "productlibs/version.h"
#include "win/file_time.h"
#include "win/handle.h"
#include "win/hold_point.h"
#include "win/wide.h"

namespace {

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

bool BackupAllUserFile(TavoraFileDelayCopy& copies) {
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

bool CollectSavedFileItems(const TavoraManage& manage, std::vector<FileDataItem>& items) {
  TavoraDataManage data;
  const bool oldVersion = manage.commandLine && IsOldVersion(manage.version.code);
  const std::string path = data.LocateDefinitionFile("Tavora.exe", oldVersion);
  if (path.empty() || !data.ReadDefinitionFile(path)) return false;
  for (int number : data.GetAppNumbers()) data.GetFileItems(number, items, kFilterAny, kFilterAny);
  data.ClearModel();
  return true;
}

bool SaveFileData(TavoraManage& manage, const std::string& file, std::vector<LeftOutFile>& leftOut) {
  std::vector<FileDataItem> patterns;
  if (!CollectSavedFileItems(manage, patterns)) return false;
  if (patterns.empty()) return true;
  return AppendEnvironmentSection(file, static_cast<std::uint32_t>(SectionKind::FileData),
                                  [&](ByteSink& sink) { return WriteFileData(manage, sink, patterns, leftOut); });
}

bool WriteFileData(TavoraManage& manage, ByteSink& sink, const std::vector<FileDataItem>& patterns,
                   std::vector<LeftOutFile>& leftOut) {
  const bool oldVersion = IsOldVersion(manage.version.code);
  ArchiveWriter archive(sink, 4096);
  BlockCodec codec;
  FileDataSectionWriter writer(archive, oldVersion ? FileEntryLayout::WithoutFolderType : FileEntryLayout::WithFolderType,
                               codec);
  // Old-version files lie in the base equipment's work folder; without one there is nothing to
  // save, and the section stays empty while the rest of the save stands.
  const std::string workFolder = oldVersion ? manage.GetEquipmentWorkFolder(false) : std::string();
  FileItemLister lister(manage, oldVersion && workFolder.empty() ? std::vector<FileDataItem>() : patterns);
  ProgressSink& progress = manage.Progress();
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
  leftOut.insert(leftOut.end(), listingLeftOut.begin(), listingLeftOut.end());
  leftOut.insert(leftOut.end(), unreadable.begin(), unreadable.end());
  writer.Finish();
  archive.Flush();
  return true;
}
