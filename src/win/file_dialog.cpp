#include "win/file_dialog.h"

#include <algorithm>

#include "win/ui_thread.h"
#include "win/unattended.h"
#include "win/wide.h"

namespace win {

namespace {
// Long paths are possible on the systems the program runs on; the dialog reports a longer
// choice as a failure rather than truncating it.
constexpr DWORD kPathBufferLength = 32768;
}  // namespace

std::wstring FilterForSystem(const std::string& filter) {
  // Converted first: in CP932 a '|' byte can be the second half of a double-byte character.
  std::wstring wide = Wide(filter);
  std::replace(wide.begin(), wide.end(), L'|', L'\0');
  // Two terminating zeros whatever the text ends with.
  wide.push_back(L'\0');
  wide.push_back(L'\0');
  return wide;
}

FileDialog::FileDialog(bool open, std::string defaultExtension, std::string fileName, DWORD options,
                       std::string filter, HWND owner)
    : open_(open),
      defaultExtension_(std::move(defaultExtension)),
      fileName_(std::move(fileName)),
      options_(options),
      filter_(std::move(filter)),
      owner_(owner) {}

bool FileDialog::DoModal() {
  if (Unattended()) return false;
  std::wstring buffer(kPathBufferLength, L'\0');
  const std::wstring initial = Wide(fileName_);
  std::copy_n(initial.begin(), std::min<std::size_t>(initial.size(), kPathBufferLength - 1), buffer.begin());
  const std::wstring filter = FilterForSystem(filter_);
  const std::wstring extension = Wide(defaultExtension_);
  const std::wstring title = Wide(title_);
  const std::wstring initialFolder = Wide(initialFolder_);

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = kPathBufferLength;
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  ofn.Flags = options_ | OFN_EXPLORER;

  const BOOL chosen = static_cast<BOOL>(OnUiThread([&] { return open_ ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn); }));
  if (!chosen) return false;
  path_ = buffer.c_str();
  return true;
}

std::optional<std::string> FileDialog::PathName() const { return ExactCp932(path_); }

}  // namespace win
