#include "operations/staging/whole_file_win.h"

#include <windows.h>

#include <algorithm>

#include "core/text.h"
#include "operations/staging/folder_trail.h"
#include "operations/staging/staging_record.h"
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

// A move replaces a read-only file as readily as any other: such a target is refused, as a
// write into it would be.
bool Replaceable(const std::string& target) {
  const DWORD attributes = GetFileAttributesW(win::Wide(target).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

}  // namespace

bool StageWholeFile(const std::string& target, std::span<const std::uint8_t> bytes, std::string& staged,
                    FolderTrail* folders) {
  staged.clear();
  if (!Replaceable(target)) return false;
  const std::string folder = text::FolderOf(target);
  if (!folder.empty() && lfileCheckPath(folder) == -1 && !(folders ? folders->Make(folder) : lfileCreateSubDir(folder)))
    return false;
  const std::string name = staging::NameBeside(target);
  staging::Note(name);
  if (!WriteAndFlush(name, bytes)) {
    staging::Remove(name);
    return false;
  }
  staged = name;
  return true;
}

bool PutStagedFileInPlace(const std::string& staged, const std::string& target) {
  if (Replaceable(target) &&
      MoveFileExW(win::Wide(staged).c_str(), win::Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  staging::Remove(staged);
  return false;
}

bool ReplaceFileWhole(const std::string& target, std::span<const std::uint8_t> bytes) {
  std::string staged;
  return StageWholeFile(target, bytes, staged) && PutStagedFileInPlace(staged, target);
}
