#include <windows.h>

#include <optional>

#include "core/text.h"
#include "productlibs/file_find_win.h"
#include "win/file_time.h"
#include "win/wide.h"

namespace {

bool Wanted(const WIN32_FIND_DATAW& data, unsigned flags) {
  if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) return false;
  return !(flags & kFindFilesOnly) || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The match's name when it is one to give: wanted, and named exactly in CP932 (else noted as
// passed over, with each character CP932 lacks as '?').
std::optional<std::string> Accept(const WIN32_FIND_DATAW& data, unsigned flags, const std::string& folder,
                                  std::vector<std::string>& unrepresentable) {
  if (!Wanted(data, flags)) return std::nullopt;
  std::optional<std::string> name = win::ExactCp932(data.cFileName);
  if (!name) unrepresentable.push_back(folder + win::Narrow(data.cFileName));
  return name;
}

}  // namespace

int lfileFindFileAll(LFileFind& find, const std::string& pattern, unsigned flags, std::string& found) {
  WIN32_FIND_DATAW data;
  if (!find.started_) {
    find.started_ = true;
    find.folder_ = text::FolderOf(pattern);
    find.unrepresentable_.clear();
    find.handle_.Reset(FindFirstFileExW(win::Wide(pattern).c_str(), FindExInfoStandard, &data, FindExSearchNameMatch,
                                        nullptr, 0));
    if (!find.handle_) return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND
                                  ? kFindNoMore
                                  : kFindStop;
  } else {
    if (!find.handle_) return kFindNoMore;
    if (!FindNextFileW(find.handle_.Get(), &data)) return GetLastError() == ERROR_NO_MORE_FILES ? kFindNoMore : kFindStop;
  }
  std::optional<std::string> name;
  while (!(name = Accept(data, flags, find.folder_, find.unrepresentable_))) {
    if (!FindNextFileW(find.handle_.Get(), &data)) return GetLastError() == ERROR_NO_MORE_FILES ? kFindNoMore : kFindStop;
  }
  found = find.folder_ + *name;
  find.foundSize_ = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  find.foundModified_ = win::FileTimeToSeconds(data.ftLastWriteTime);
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
