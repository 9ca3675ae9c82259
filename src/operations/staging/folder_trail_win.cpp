#include "operations/staging/folder_trail.h"

#include <windows.h>

#include "productlibs/file_helpers.h"
#include "win/wide.h"

bool FolderTrail::Make(const std::string& folder) { return lfileCreateSubDir(folder, &made_) != 0; }

void FolderTrail::RemoveMade() {
  for (auto level = made_.rbegin(); level != made_.rend(); ++level) RemoveDirectoryW(win::Wide(*level).c_str());
  made_.clear();
}
