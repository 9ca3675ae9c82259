#include <windows.h>

#include "core/errors.h"
#include "core/text.h"
#include "productlibs/file_helpers.h"
#include "win/wide.h"

int lfileCheckPath(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win::Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int lfileCreateSubDir(const std::string& path) { return lfileCreateSubDir(path, nullptr); }

int lfileCreateSubDir(const std::string& path, std::vector<std::string>* made) {
  if (path.empty()) return 0;
  // Create each level from the top; levels that exist already are passed over.
  // On failure the last error is that of the creation that failed, not of the check after it.
  DWORD failure = ERROR_SUCCESS;
  auto create = [&](const std::string& level) {
    if (CreateDirectoryW(win::Wide(level).c_str(), nullptr)) {
      if (made) made->push_back(level);
      return;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS || failure == ERROR_SUCCESS) failure = error;
  };
  for (std::size_t pos = text::Find(path, '\\'); pos != std::string::npos; pos = text::Find(path, '\\', pos + 1)) {
    if (pos == 0 || path[pos - 1] == ':' || (pos == 1 && path[0] == '\\')) continue;
    create(path.substr(0, pos));
  }
  create(path);
  if (lfileCheckPath(path) == 1) return 1;
  SetLastError(failure != ERROR_SUCCESS ? failure : ERROR_PATH_NOT_FOUND);
  return 0;
}

void lsysThrowStandard(int code, const std::string& sourceName) { throw StandardError(code, sourceName); }
