// The common open and save file dialogs, with CP932 texts.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <optional>
#include <string>

namespace win {

class FileDialog {
 public:
  // `filter` is "description|pattern|description|pattern||"; `defaultExtension` has no dot and
  // may be empty; `options` are OFN_* flags.
  FileDialog(bool open, std::string defaultExtension, std::string fileName, DWORD options, std::string filter,
             HWND owner = nullptr);

  void SetTitle(std::string title) { title_ = std::move(title); }
  void SetInitialFolder(std::string folder) { initialFolder_ = std::move(folder); }
  // True when the user chose a file (OK). Shown by the user-interface thread.
  bool DoModal();
  // The full path chosen, as the system gives it; in CP932 when CP932 holds it exactly (a name
  // it cannot hold would name another file, or none: the caller says so).
  const std::wstring& WidePathName() const { return path_; }
  std::optional<std::string> PathName() const;

 private:
  bool open_;
  std::string defaultExtension_;
  std::string fileName_;
  DWORD options_;
  std::string filter_;
  HWND owner_;
  std::string title_;
  std::string initialFolder_;
  std::wstring path_;
};

// The filter text in the double-zero-terminated form of the system: each '|' becomes a zero.
std::wstring FilterForSystem(const std::string& filter);

}  // namespace win
