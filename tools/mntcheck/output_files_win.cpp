#include <windows.h>

#include <vector>

#include "core/binary_file.h"
#include "core/text.h"
#include "output_files.h"
#include "productlibs/file_helpers.h"
#include "win/handle.h"
#include "win/wide.h"

namespace outfiles {

char Separator() { return '\\'; }

namespace {

bool IsSingleName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && text::FindAnyOf(name, "\\/:") == std::string::npos;
}

// The folder itself at `path`, never what a reparse point leads to; held without letting it be
// renamed or deleted meanwhile (an open for attributes alone would not hold it: it takes no
// part in sharing).
win::FileHandle OpenItself(const std::string& path) {
  return win::FileHandle(CreateFileW(win::Wide(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

}  // namespace

bool CreateFolders(const std::string& path) { return lfileCreateSubDir(path) != 0; }

std::string WithoutTrailingSeparator(std::string path) {
  if (text::EndsWithBackslash(path)) path.pop_back();
  return path;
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

struct Folder::State {
  std::string path;
  // Each level below DIR, held open: none can be exchanged for a junction while it is held.
  std::vector<win::FileHandle> levels;
};

Folder::Folder() = default;
Folder::~Folder() = default;

bool Folder::Open(const std::string& base, const std::string& relative, std::string& why) {
  state_.reset();
  auto state = std::make_unique<State>();
  state->path = base;
  while (!state->path.empty() && text::EndsWithBackslash(state->path)) state->path.pop_back();
  std::size_t pos = 0;
  while (pos < relative.size()) {
    std::size_t end = text::Find(relative, '\\', pos);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(pos, end - pos);
    pos = end + 1;
    if (name.empty()) continue;
    state->path += "\\" + name;
    if (!IsSingleName(name)) {
      why = "\"" + state->path + "\" is no plain folder name";
      return false;
    }
    const std::wstring wide = win::Wide(state->path);
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      why = "the folder \"" + state->path + "\" cannot be made";
      return false;
    }
    win::FileHandle level = OpenItself(state->path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!level || !GetFileInformationByHandle(level.Get(), &info)) {
      why = "the folder \"" + state->path + "\" cannot be opened";
      return false;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      why = "\"" + state->path + "\" is a link or junction, which is never followed";
      return false;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      why = "\"" + state->path + "\" is no folder";
      return false;
    }
    state->levels.push_back(std::move(level));
  }
  state_ = std::move(state);
  return true;
}

Kind Folder::KindOf(const std::string& name) const {
  if (!state_ || !IsSingleName(name)) return Kind::Other;
  const DWORD attributes = GetFileAttributesW(win::Wide(state_->path + "\\" + name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::Missing : Kind::Other;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::Other;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Folder;
  return attributes & FILE_ATTRIBUTE_DEVICE ? Kind::Other : Kind::File;
}

bool Folder::CreateNew(const std::string& name, BinaryFile& file) const {
  return state_ && IsSingleName(name) && file.Open(state_->path + "\\" + name, BinaryFile::Mode::CreateNew);
}

bool Folder::Remove(const std::string& name) const {
  return state_ && IsSingleName(name) && DeleteFileW(win::Wide(state_->path + "\\" + name).c_str()) != 0;
}

bool Folder::Move(const std::string& from, const std::string& to, bool replace) const {
  if (!state_ || !IsSingleName(from) || !IsSingleName(to)) return false;
  return MoveFileExW(win::Wide(state_->path + "\\" + from).c_str(), win::Wide(state_->path + "\\" + to).c_str(),
                     replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

}  // namespace outfiles
