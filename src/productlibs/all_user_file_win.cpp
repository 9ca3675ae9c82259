#include <windows.h>

#include <vector>

#include "core/file_bytes.h"
#include "productlibs/all_user_file.h"
#include "win/handle.h"
#include "win/wide.h"

int bfltavoraSaveAllUserFile(const std::string& path) {
  std::vector<std::uint8_t> content;
  if (!ReadFileBytes(path, content)) return 0;
  const std::wstring target = win::Wide(path);
  const std::wstring staging = target + L".refresh";
  {
    win::FileHandle file(CreateFileW(staging.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size()) {
      file.Reset();
      DeleteFileW(staging.c_str());
      return 0;
    }
  }
  if (!MoveFileExW(staging.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(staging.c_str());
    return 0;
  }
  return 1;
}
