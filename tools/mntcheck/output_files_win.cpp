#include <windows.h>

#include "output_files.h"
#include "productlibs/file_helpers.h"
#include "win/wide.h"

namespace outfiles {

char Separator() { return '\\'; }

Kind KindOf(const std::string& path) {
  switch (lfileCheckPath(path)) {
    case -1: return Kind::Missing;
    case 1: return Kind::Folder;
    default: return Kind::File;
  }
}

bool CreateFolders(const std::string& path) { return lfileCreateSubDir(path) != 0; }

bool MoveReplacing(const std::string& from, const std::string& to) {
  return MoveFileExW(win::Wide(from).c_str(), win::Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string Absolute(const std::string& path) {
  const std::wstring wide = win::Wide(path);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (written == 0 || written >= n) return path;
  full.resize(written);
  return win::Narrow(full);
}

std::string SystemRelativePath(const std::string& storedCp932) { return storedCp932; }

}  // namespace outfiles
