// Putting staged files in place.
//
// The staged file already lies beside its destination, so it is moved over the destination
// rather than copied into it: if the process dies half-way, the destination is either the old
// file or the new one, never a half-written mix. Attributes of the destination that would block
// the move are cleared for it; the destination's attributes and times are restored afterwards,
// and the recorded modification time is set.
#include <windows.h>

#include "core/file_name_set.h"
#include "core/text.h"
#include "operations/staging/file_delay_copy.h"
#include "operations/staging/staging_record.h"
#include "win/file_time.h"
#include "win/handle.h"
#include "win/interruption_point.h"
#include "win/wide.h"

namespace {

constexpr const char* kBackupExtension = "( -_- ﾒ )";

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives the file the times that are not null.
bool SetTimes(const std::wstring& path, const FILETIME* creation, const FILETIME* access, const FILETIME* modified) {
  win::FileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file && SetFileTime(file.Get(), creation, access, modified) != 0;
}

// Deletes a staged file that is not to be put in place; false when it is still there.
bool Discard(const std::wstring& temporary) {
  if (DeleteFileW(temporary.c_str())) return true;
  if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only staged file
  return DeleteFileW(temporary.c_str()) != 0;
}

// What a freshly written file carries: a destination that had these gets them with the move.
constexpr DWORD kPlainAttributes = FILE_ATTRIBUTE_ARCHIVE;
// Attributes that keep a file from being replaced: cleared for the move.
constexpr DWORD kBlockingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

struct Outcome {
  DWORD error = ERROR_SUCCESS;  // or the error that kept the destination as it was
  bool left = false;            // the staged file is still there for the clean-up pass
  bool placed = false;          // the staged file is at the destination now
};

// Each call here is a round trip through the system that a set of thousands of small files pays
// per file, and under Wine every look-up of a name that does not exist reads its whole folder.
// So a destination known to be new costs one call (the move, which finds it free), and one
// that exists four (its status, the move, and its creation and access times), plus one each to
// lift and restore attributes that would block the move.
Outcome PutInPlace(const DelayCopyEntry& entry) {
  const std::wstring destination = win::Wide(entry.conversion.GetNewPath());
  const std::wstring temporary = win::Wide(entry.conversion.GetTempPathA());

  const auto operation = entry.conversion.GetOperation();
  if (operation != BFL_CFileCnvInfo::OpeCopy && operation != BFL_CFileCnvInfo::OpeRename)
    return {ERROR_SUCCESS, !Discard(temporary)};  // an operation of none: the staged content goes

  FILETIME modified = win::SecondsToFileTime(entry.modified);
  const FILETIME* newTime = entry.modified != 0 && !entry.stagedFresh ? &modified : nullptr;
  // Never over anything: a destination that has appeared since (or any other failure) takes the
  // way below, as if no hint had been given.
  if (entry.destinationAbsent && MoveFileExW(temporary.c_str(), destination.c_str(), MOVEFILE_COPY_ALLOWED)) {
    win::InterruptionPoint("delayed-copy-moved");
    if (newTime) SetTimes(destination, nullptr, nullptr, newTime);
    return {ERROR_SUCCESS, false, true};
  }

  WIN32_FILE_ATTRIBUTE_DATA before{};
  const bool existed = GetFileAttributesExW(destination.c_str(), GetFileExInfoStandard, &before) != 0;
  if (existed && (before.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // A folder is never replaced by a file. A staged file that is not there is no failure.
    if (GetFileAttributesW(temporary.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
    return {ERROR_ACCESS_DENIED, !Discard(temporary)};  // as a move onto a folder reports it
  }
  const bool lifted = existed && (before.dwFileAttributes & kBlockingAttributes);
  if (lifted) SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (MoveFileExW(temporary.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    win::InterruptionPoint("delayed-copy-moved");
    // The destination keeps its creation and access times and its attributes.
    if (existed) SetTimes(destination, &before.ftCreationTime, &before.ftLastAccessTime, newTime);
    else if (newTime) SetTimes(destination, nullptr, nullptr, newTime);
    if (existed && !(entry.stagedFresh && before.dwFileAttributes == kPlainAttributes))
      SetFileAttributesW(destination.c_str(), before.dwFileAttributes);
    return {ERROR_SUCCESS, false, true};
  }
  DWORD failure = GetLastError();
  if (lifted) SetFileAttributesW(destination.c_str(), before.dwFileAttributes);
  // A staged file that is not there skips its entry.
  if (failure == ERROR_FILE_NOT_FOUND && GetFileAttributesW(temporary.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  if (failure == ERROR_SUCCESS) failure = ERROR_GEN_FAILURE;
  return {failure, !Discard(temporary)};
}

}  // namespace

bool TavoraFileDelayCopy::AddDelayCopy(const DelayCopyEntry& entry) {
  return entries_.emplace(FileNameKey(entry.conversion.GetOrgPath()), entry).second;
}

bool TavoraFileDelayCopy::Holds(const std::string& origin) const { return entries_.count(FileNameKey(origin)) != 0; }

std::set<std::string> TavoraFileDelayCopy::Origins() const {
  std::set<std::string> origins;
  for (const auto& [origin, entry] : entries_) origins.insert(origin);
  return origins;
}

std::vector<const DelayCopyEntry*> TavoraFileDelayCopy::Entries() const {
  std::vector<const DelayCopyEntry*> entries;
  entries.reserve(entries_.size());
  for (const auto& [origin, entry] : entries_) entries.push_back(&entry);
  return entries;
}

void TavoraFileDelayCopy::MarkAbsentDestinations(const std::function<bool(const std::string&)>& absent) {
  for (auto& [origin, entry] : entries_) entry.destinationAbsent = absent(entry.conversion.GetNewPath());
}

void TavoraFileDelayCopy::DiscardExcept(const std::set<std::string>& kept) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (kept.count(it->first)) {
      ++it;
      continue;
    }
    staging::Remove(it->second.conversion.GetTempPathA());
    it = entries_.erase(it);
  }
}

std::vector<DelayCopyFailure> TavoraFileDelayCopy::RunDelayCopies(const std::function<void(const DelayCopyEntry&)>& placed) {
  std::vector<DelayCopyFailure> failures;
  std::vector<const DelayCopyEntry*> left;
  for (const auto& [origin, entry] : entries_) {
    const Outcome outcome = PutInPlace(entry);
    if (outcome.error != ERROR_SUCCESS) failures.push_back({entry.conversion.GetNewPath(), outcome.error});
    else if (outcome.placed && placed) placed(entry);
    if (outcome.left) left.push_back(&entry);
  }
  // Clean-up pass: staged files that could not be deleted on the first try (the next run
  // removes what is still there).
  for (const DelayCopyEntry* entry : left) staging::Remove(entry->conversion.GetTempPathA());
  entries_.clear();
  return failures;
}

std::string TavoraFileDelayCopy::BackupName(const std::string& path, int n) {
  return n == 0 ? text::Format("%s.%s", path.c_str(), kBackupExtension)
                : text::Format("%s%d.%s", path.c_str(), n, kBackupExtension);
}

std::string TavoraFileDelayCopy::MakeBackupName(const std::string& path) {
  std::string name = BackupName(path, 0);
  for (int n = 1; Exists(win::Wide(name)); ++n) name = BackupName(path, n);
  return name;
}
