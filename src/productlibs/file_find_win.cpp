#include <windows.h>

#include "core/text.h"
#include "productlibs/file_find_win.h"
#include "win/wide.h"

namespace {

bool Accept(const WIN32_FIND_DATAW& data, unsigned flags) {
  if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) return false;
  return !(flags & kFindFilesOnly) || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int lfileFindFileAll(LFileFind& find, const std::string& pattern, unsigned flags, std::string& found) {
  WIN32_FIND_DATAW data;
  if (!find.started_) {
    find.started_ = true;
    find.folder_ = text::FolderOf(pattern);
    find.handle_.Reset(FindFirstFileExW(win::Wide(pattern).c_str(), FindExInfoStandard, &data, FindExSearchNameMatch,
                                        nullptr, 0));
    if (!find.handle_) return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND
                                  ? kFindNoMore
                                  : kFindStop;
  } else {
    if (!find.handle_) return kFindNoMore;
    if (!FindNextFileW(find.handle_.Get(), &data)) return GetLastError() == ERROR_NO_MORE_FILES ? kFindNoMore : kFindStop;
  }
  while (!Accept(data, flags)) {
    if (!FindNextFileW(find.handle_.Get(), &data)) return GetLastError() == ERROR_NO_MORE_FILES ? kFindNoMore : kFindStop;
  }
  found = find.folder_ + win::Narrow(data.cFileName);
  find.foundSize_ = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return kFindFound;
}

void lfileFindFileAllEnd(LFileFind& find) {
  find.handle_.Reset();
  find.started_ = false;
  find.folder_.clear();
}

int lfileFindFile(LFileFind& find, const std::string& pattern, unsigned flags, std::string& found) {
  lfileFindFileAllEnd(find);
  return lfileFindFileAll(find, pattern, flags, found);
}

void lfileFindFileEnd(LFileFind& find) { lfileFindFileAllEnd(find); }
