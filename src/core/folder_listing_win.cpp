// The names in one folder on Windows: FindFirstFileW over "<folder>\*".
#include "core/folder_listing.h"
#include "core/text.h"
#include "win/handle.h"
#include "win/wide.h"

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder, bool missingIsEmpty) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found{};
  win::FindHandle find(FindFirstFileW(win::Wide(text::WithTrailingBackslash(folder) + "*").c_str(), &found));
  if (!find) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return entries;  // an empty drive's root
    if (missingIsEmpty && error == ERROR_PATH_NOT_FOUND) return entries;
    return std::nullopt;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::optional<std::string> narrow = win::ExactCp932(name);
    if (!narrow) continue;
    FolderEntry entry;
    entry.name = *narrow;
    entry.file = !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
    entry.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find.Get(), &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
  return entries;
}
