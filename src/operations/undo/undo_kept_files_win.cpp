// Files an undo snapshot keeps by a second name. Where the kept-files folder lies on the volume
// of a file a set or an initialise replaces, the snapshot gives the file a second name (a hard
// link) there instead of compressing a copy into its environment file: once the staged file has
// been moved over the target, the second name is the old file's only one, and an undo links it
// back beside the target and moves it into place. A file that cannot be linked (another volume,
// a file system without links) is copied into the snapshot as before.
//
// Each snapshot's files lie in a folder named as the snapshot (see UndoKeptFilePath). Only such
// folders, and in them only plain folders and files, are ever removed: a link found there is
// removed as a name, never followed.
#include "operations/undo/undo_kept_files_win.h"

#include <windows.h>

#include <functional>

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/undo/undo_names.h"
#include "operations/undo/undo_record.h"
#include "productlibs/file_helpers.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

#ifndef NDEBUG
// Tests make every link fail, to see the copy taken in its place.
bool LinksRefusedForTest() {
  static const bool refused = GetEnvironmentVariableW(L"TAVORA_REFUSE_HARD_LINKS", nullptr, 0) > 0;
  return refused;
}
#else
constexpr bool LinksRefusedForTest() { return false; }
#endif

win::FileHandle OpenForReading(const std::wstring& path) {
  return win::FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
}

// Calls `visit` with each entry of `folder` (a full path ending in a backslash) but "." and "..".
void ForEachEntry(const std::wstring& folder, const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
  WIN32_FIND_DATAW found{};
  win::FindHandle find(FindFirstFileW((folder + L"*").c_str(), &found));
  if (!find) return;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") visit(found);
  } while (FindNextFileW(find.Get(), &found));
}

bool IsPlainFolder(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Removes one name of a kept file. A file made read-only since it was kept has its attribute
// lifted only when no other name shares it; otherwise the name stays for a later run.
void RemoveKeptName(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return;
  BY_HANDLE_FILE_INFORMATION info{};
  {
    const win::FileHandle file = OpenForReading(path);
    if (!file || !GetFileInformationByHandle(file.Get(), &info) || info.nNumberOfLinks != 1) return;
  }
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

}  // namespace

std::vector<std::string> ListUndoKeptFolder(const TavoraManage& manage) {
  std::vector<std::string> names;
  const std::string folder = manage.UndoKeptFolder();
  if (folder.empty()) return names;
  ForEachEntry(win::Wide(folder), [&](const WIN32_FIND_DATAW& found) {
    if (IsPlainFolder(found.dwFileAttributes)) names.push_back(win::Narrow(found.cFileName));
  });
  return names;
}

void RemoveKeptFilesOf(const TavoraManage& manage, const std::string& snapshot) {
  const std::string folder = manage.UndoKeptFolder();
  if (folder.empty() || !IsUndoSnapshotName(snapshot)) return;
  const std::wstring own = win::Wide(folder + snapshot + "\\");
  ForEachEntry(own, [&](const WIN32_FIND_DATAW& bucket) {
    const std::wstring path = own + bucket.cFileName;
    if (!IsPlainFolder(bucket.dwFileAttributes)) {
      // Nothing this program makes: a link is removed as a name, a file left alone.
      if (bucket.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (bucket.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryW(path.c_str());
        else DeleteFileW(path.c_str());
      }
      return;
    }
    ForEachEntry(path + L"\\", [&](const WIN32_FIND_DATAW& file) {
      const std::wstring name = path + L"\\" + file.cFileName;
      if (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (file.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) RemoveDirectoryW(name.c_str());
        return;
      }
      RemoveKeptName(name);
    });
    RemoveDirectoryW(path.c_str());  // only once it is empty
  });
  RemoveDirectoryW(own.c_str());
}

void KeepReplacedFiles(const TavoraManage& manage, const std::string& snapshot, UndoRecord& record) {
  // Nothing writes into a target between here and its replacement, so the second name keeps the
  // file as it is now.
  const std::string keptFolder = manage.UndoKeptFolder();
  if (record.files.empty() || keptFolder.empty()) return;
  std::vector<UndoTarget> copied;
  bool folderMade = false;
  for (UndoTarget& target : record.files) {
    const std::size_t number = record.linked.size() + 1;
    const std::string kept = keptFolder + UndoKeptFilePath(snapshot, number);
    if ((number - 1) % kUndoKeptFilesPerFolder == 0) {
      const std::string folder = text::FolderOf(kept);
      folderMade = lfileCreateSubDir(folder) && lfileCheckPath(folder) == 1;
    }
    if (folderMade && KeepByLink(target.path, kept)) {
      record.linked.push_back(std::move(target));
    } else {
      copied.push_back(std::move(target));
    }
  }
  record.files = std::move(copied);
  if (record.linked.empty()) RemoveKeptFilesOf(manage, snapshot);  // its folders, made for nothing
}

bool KeepByLink(const std::string& target, const std::string& kept) {
  if (LinksRefusedForTest()) return false;
  // A file another program holds without sharing could still be linked, but neither read back
  // nor replaced: it takes the way of the copy, which says that it cannot be read. A read-only
  // file is copied too: its second name could not be removed without taking the attribute from
  // every name of the file.
  const std::wstring wide = win::Wide(target);
  const win::FileHandle readable = OpenForReading(wide);
  BY_HANDLE_FILE_INFORMATION info{};
  return readable && GetFileInformationByHandle(readable.Get(), &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) &&
         CreateHardLinkW(win::Wide(kept).c_str(), wide.c_str(), nullptr) != 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  const win::FileHandle first = OpenForReading(win::Wide(a)), second = OpenForReading(win::Wide(b));
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return first && second && GetFileInformationByHandle(first.Get(), &x) && GetFileInformationByHandle(second.Get(), &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

bool LinkOrCopyKeptFile(const std::string& kept, const std::string& staged) {
  const std::wstring from = win::Wide(kept), to = win::Wide(staged);
  if (!LinksRefusedForTest() && CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return true;
  // Another volume than the one the file was kept from: a copy, which keeps the file's times.
  return CopyFileW(from.c_str(), to.c_str(), TRUE) != 0;
}
