// Files an undo snapshot keeps by a second name. Where the kept-files folder lies on the volume
// of a file a set or an initialise replaces, the snapshot gives the file a second name (a hard
// link) there instead of compressing a copy into its environment file: once the staged file has
// been moved over the target, the second name is the old file's only one, and an undo links it
// back beside the target and moves it into place. A file that cannot be linked (another volume,
// a file system without links) is copied into the snapshot as before.
#include <windows.h>

#include "core/text.h"
#include "operations/tavora_manage_win.h"
#include "operations/undo_names.h"
#include "productlibs/file_find_win.h"
#include "productlibs/file_helpers.h"
#include "productlibs/system_object.h"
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

}  // namespace

std::string TavoraManage::UndoKeptFolder() const {
  // Beside the snapshot folder, on its volume: a name in the snapshot folder is never taken by
  // one of these files, nor one of these by anything the snapshot folder holds.
  const std::string& folder = BGB_sCSys.Folder(SystemFolder::UserLocalAppDataFolder);
  return folder.empty() ? std::string() : folder + "UndoKept\\";
}

std::vector<std::string> TavoraManage::ListUndoKeptFolder() const {
  std::vector<std::string> names;
  const std::string folder = UndoKeptFolder();
  if (folder.empty() || lfileCheckPath(folder) != 1) return names;
  LFileFind find;
  std::string found;
  while (lfileFindFileAll(find, folder + "*", 0, found) == kFindFound)
    if (lfileCheckPath(found) == 0) names.push_back(text::FileNameOf(found));
  lfileFindFileAllEnd(find);
  return names;
}

namespace {

win::FileHandle OpenForReading(const std::wstring& path) {
  return win::FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
}

}  // namespace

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

void RemoveKeptFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const std::wstring wide = win::Wide(path);
    if (DeleteFileW(wide.c_str())) continue;
    // A file made read-only since it was kept: its attribute is lifted only when no other name
    // shares it; otherwise the name stays for a later run.
    BY_HANDLE_FILE_INFORMATION info{};
    {
      const win::FileHandle file = OpenForReading(wide);
      if (!file || !GetFileInformationByHandle(file.Get(), &info) || info.nNumberOfLinks != 1) continue;
    }
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wide.c_str());
  }
}
