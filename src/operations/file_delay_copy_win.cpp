// Putting staged files in place.
//
// The staged file already lies beside its destination, so it is moved over the destination
// rather than copied into it: if the process dies half-way, the destination is either the old
// file or the new one, never a half-written mix. The destination's attributes are cleared for
// the move and restored afterwards, and the recorded modification time is set.
#include <windows.h>

#include "core/text.h"
#include "operations/file_delay_copy.h"
#include "win/file_time.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

constexpr const char* kBackupExtension = "( -_- ﾒ )";

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool SetModificationTime(const std::wstring& path, std::int64_t secondsSince1970) {
  win::FileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return false;
  const FILETIME time = win::SecondsToFileTime(secondsSince1970);
  return SetFileTime(file.Get(), nullptr, nullptr, &time) != 0;
}

struct DestinationStatus {
  DWORD attributes = 0;
  FILETIME creation{}, access{};
};

// ERROR_SUCCESS, or the error that kept the destination as it was.
DWORD PutInPlace(const DelayCopyEntry& entry) {
  const std::wstring destination = win::Wide(entry.conversion.GetNewPath());
  const std::wstring temporary = win::Wide(entry.conversion.GetTempPathA());
  if (!Exists(temporary)) return ERROR_SUCCESS;
  DWORD failure = ERROR_SUCCESS;

  const auto operation = entry.conversion.GetOperation();
  if (operation == BFL_CFileCnvInfo::OpeCopy || operation == BFL_CFileCnvInfo::OpeRename) {
    WIN32_FILE_ATTRIBUTE_DATA before{};
    const bool existed = GetFileAttributesExW(destination.c_str(), GetFileExInfoStandard, &before) != 0;
    if (existed && (before.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // A folder is never replaced by a file.
      SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(temporary.c_str());
      return ERROR_ACCESS_DENIED;  // as a move onto a folder reports it
    }
    if (existed) SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (MoveFileExW(temporary.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
      if (existed) {
        // The destination keeps its creation and access times and its attributes.
        win::FileHandle file(CreateFileW(destination.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
        if (file) SetFileTime(file.Get(), &before.ftCreationTime, &before.ftLastAccessTime, nullptr);
      }
      if (entry.modified != 0) SetModificationTime(destination, entry.modified);
      if (existed) SetFileAttributesW(destination.c_str(), before.dwFileAttributes);
      return ERROR_SUCCESS;
    }
    failure = GetLastError();
    if (failure == ERROR_SUCCESS) failure = ERROR_GEN_FAILURE;
    if (existed) SetFileAttributesW(destination.c_str(), before.dwFileAttributes);
  }
  // A failed move, or an operation of none: the staged content is discarded.
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temporary.c_str());
  return failure;
}

}  // namespace

bool TavoraFileDelayCopy::AddDelayCopy(const DelayCopyEntry& entry) {
  return entries_.emplace(entry.conversion.GetOrgPath(), entry).second;
}

std::set<std::string> TavoraFileDelayCopy::Origins() const {
  std::set<std::string> origins;
  for (const auto& [origin, entry] : entries_) origins.insert(origin);
  return origins;
}

void TavoraFileDelayCopy::DiscardExcept(const std::set<std::string>& kept) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (kept.count(it->first)) {
      ++it;
      continue;
    }
    const std::wstring temporary = win::Wide(it->second.conversion.GetTempPathA());
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary.c_str());
    it = entries_.erase(it);
  }
}

std::vector<DelayCopyFailure> TavoraFileDelayCopy::RunDelayCopies() {
  std::vector<DelayCopyFailure> failures;
  for (const auto& [origin, entry] : entries_)
    if (const DWORD error = PutInPlace(entry); error != ERROR_SUCCESS)
      failures.push_back({entry.conversion.GetNewPath(), error});
  for (const auto& [origin, entry] : entries_) {
    const std::wstring temporary = win::Wide(entry.conversion.GetTempPathA());
    if (Exists(temporary)) {
      SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(temporary.c_str());
    }
  }
  entries_.clear();
  return failures;
}

std::string TavoraFileDelayCopy::MakeBackupName(const std::string& path) {
  std::string name = text::Format("%s.%s", path.c_str(), kBackupExtension);
  for (int n = 1; Exists(win::Wide(name)); ++n) name = text::Format("%s%d.%s", path.c_str(), n, kBackupExtension);
  return name;
}
