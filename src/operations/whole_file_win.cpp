#include "operations/whole_file_win.h"

#include <windows.h>

#include <algorithm>

#include "core/text.h"
#include "operations/staging_record.h"
#include "productlibs/file_helpers.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

bool WriteAndFlush(const std::string& path, std::span<const std::uint8_t> bytes) {
  win::FileHandle file(
      CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return FlushFileBuffers(file.Get()) != 0;
}

}  // namespace

bool ReplaceFileWhole(const std::string& target, std::span<const std::uint8_t> bytes) {
  // A move replaces a read-only file as readily as any other: such a target is refused, as a
  // write into it would be.
  const DWORD attributes = GetFileAttributesW(win::Wide(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  const std::string folder = text::FolderOf(target);
  if (!folder.empty() && lfileCheckPath(folder) == -1 && !lfileCreateSubDir(folder)) return false;
  const std::string staged = staging::NameBeside(target);
  staging::Note(staged);
  if (WriteAndFlush(staged, bytes) && MoveFileExW(win::Wide(staged).c_str(), win::Wide(target).c_str(),
                                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(win::Wide(staged).c_str());
  return false;
}
