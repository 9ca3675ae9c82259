#include "operations/undo/undo_record_check.h"

#include "core/text.h"
#include "operations/staging/safe_relative_path.h"

namespace {

bool PlainNameInAny(const std::string& path, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders)
    if (IsPlainNameIn(path, folder)) return true;
  return false;
}

bool IsWritableTarget(const UndoTarget& target, const UndoRecordFolders& folders) {
  if (target.folderType < 6 && IsSafeRelativePath(target.relative) &&
      FitsPathLimits(target.path, kStagingSuffixCharacters)) {
    for (const std::string& folder : folders.ofType[target.folderType]) {
      const bool full = text::IsFullPath(folder) && text::EndsWithBackslash(folder);
      if (full && text::EqualNoCase(target.path, folder + target.relative)) return true;
    }
  }
  // The frame file or password file a set writes under the user's name.
  if (target.folderType == 3 && PlainNameInAny(target.path, folders.frame)) return true;
  if (target.folderType == 2 && PlainNameInAny(target.path, folders.password)) return true;
  return false;
}

}  // namespace

std::optional<std::string> FindPathOutsideTheProduct(const UndoRecord& record, const UndoRecordFolders& folders) {
  if (record.frame && !PlainNameInAny(record.frame->path, folders.frame)) return record.frame->path;
  if (record.password && !PlainNameInAny(record.password->path, folders.password)) return record.password->path;
  for (const std::vector<UndoTarget>* lines : {&record.files, &record.linked, &record.absent})
    for (const UndoTarget& target : *lines)
      if (!IsWritableTarget(target, folders)) return target.path;
  return std::nullopt;
}

std::optional<std::string> RefusalForComputer(const UndoRecord& record, const std::string& thisComputer) {
  if (record.computer.empty()) return "taken on an unknown computer (the record names none)";
  if (thisComputer.empty() || !text::EqualNoCase(record.computer, thisComputer))
    return "taken on another computer: " + record.computer;
  return std::nullopt;
}
