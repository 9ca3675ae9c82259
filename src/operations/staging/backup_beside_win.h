// The staging copy beside a destination, under the first backup name that nothing has yet.
#pragma once

#include <windows.h>

#include <string>

#include "core/text.h"
#include "operations/staging/file_delay_copy.h"
#include "operations/staging/folder_trail.h"
#include "operations/staging/staging_record.h"
#include "productlibs/file_helpers.h"

enum class BackupOutcome {
  Made,
  NoFolder,  // the destination's folder is missing and cannot be made
  Failed,    // `make` failed for another reason; nothing it wrote is left
};

// Puts a file beside `target` under the first backup name (TavoraFileDelayCopy::BackupName)
// that no file or folder has: `make(name)` creates or moves the file there without ever
// replacing one, and so finds the name too, reporting a taken name by the system's last error.
// The target's folder is made when it is missing (noted in `folders` when given). Each name is
// noted in the staging record before the file can exist. A `make` that fails part-way (a move across volumes is a copy,
// which a full disk cuts short) leaves no partial file under the name.
template <typename Make>
BackupOutcome PlaceBesideTarget(const std::string& target, std::string& backup, Make make, FolderTrail* folders = nullptr) {
  bool folderMade = false;
  for (int n = 0;;) {
    backup = TavoraFileDelayCopy::BackupName(target, n);
    staging::Note(backup);
    if (make(backup)) return BackupOutcome::Made;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
        (error == ERROR_ACCESS_DENIED && lfileCheckPath(backup) != -1)) {  // a folder of that name
      ++n;
      continue;
    }
    if (error == ERROR_PATH_NOT_FOUND && !folderMade) {
      folderMade = true;
      const std::string folder = text::FolderOf(backup);
      if (!folder.empty() && !(folders ? folders->Make(folder) : lfileCreateSubDir(folder) != 0))
        return BackupOutcome::NoFolder;
      continue;  // the same name again, now that its folder is there
    }
    // The name was free (a taken one fails as above): whatever is there now, `make` wrote.
    staging::Remove(backup);
    SetLastError(error);
    return BackupOutcome::Failed;
  }
}
