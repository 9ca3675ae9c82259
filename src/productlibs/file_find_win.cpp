#include <windows.h>

#include "core/text.h"
#include "productlibs/file_find_win.h"
#include "win/wide.h"

namespace {

bool Wanted(const WIN32_FIND_DATAW& data, unsigned flags) {
  if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) return false;
  return !(flags & kFindFilesOnly) || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name with every character CP932 lacks as '?', never as a look-alike that names another file.
std::string NarrowVisibly(const wchar_t* name) {
  const int length = static_cast<int>(wcslen(name));
  const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, name, length, nullptr, 0, "?", nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, name, length, out.data(), n, "?", nullptr);
  return out;
}

// Whether the match is one to give: wanted, and named exactly in CP932 (else noted as passed over).
bool Accept(const WIN32_FIND_DATAW& data, unsigned flags, const std::string& folder,
            std::vector<std::string>& unrepresentable) {
  if (!Wanted(data, flags)) return false;
  if (win::RepresentableInCp932(data.cFileName)) return true;
  unrepresentable.push_back(folder + NarrowVisibly(data.cFileName));
  return false;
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
  while (!Accept(data, flags, find.folder_, find.unrepresentable_)) {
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
