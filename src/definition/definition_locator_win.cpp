// Finding the definition file: the one ".tvv" file beside the program, or the one ".tvd" file in
// the product's definition folder. The path found first is kept for the rest of the run, so every
// user of the definition data reads the same file.
#include <windows.h>

#include <optional>
#include <string>

#include "core/text.h"
#include "definition/definition_data.h"
#include "productlibs/system_object.h"
#include "win/handle.h"
#include "win/module_resources.h"
#include "win/wide.h"

namespace {

std::string& KeptDefinitionPath() {
  static std::string path;
  return path;
}

// Full path of the loaded module of that name, or of the program's own file when there is none.
std::string ModulePath(const std::string& moduleFileName) {
  HMODULE module = GetModuleHandleW(win::Wide(moduleFileName).c_str());  // not owned: no reference taken
  return win::ModuleFileName(module);
}

// The path of the one file (folders do not count) in `folder` matching "*.<extension>" whose extension is exactly
// that (the file system's match also returns longer extensions and short names); empty when
// there are none or several, or when CP932 cannot name the one exactly.
std::string FindOnlyFile(const std::string& folder, const std::string& extension) {
  const std::string pattern = folder + "*." + extension;
  const std::string wanted = "." + extension;
  WIN32_FIND_DATAW found;
  win::FindHandle find(FindFirstFileW(win::Wide(pattern).c_str(), &found));
  if (!find) return {};
  int count = 0;
  std::string last;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // only files count
    // A name CP932 cannot hold still counts, so that it is never passed over for another file.
    const std::optional<std::string> exact = win::ExactCp932(found.cFileName);
    if (text::EqualNoCase(text::ExtensionOf(exact.value_or(win::Narrow(found.cFileName))), wanted)) {
      ++count;
      last = exact ? folder + *exact : std::string();
    }
  } while (FindNextFileW(find.Get(), &found));
  return count == 1 ? last : std::string();
}

}  // namespace

std::string TavoraDataManage::LocateDefinitionFile(const std::string& moduleFileName, bool useSystemFolder) {
  std::string& kept = KeptDefinitionPath();
  if (!kept.empty()) return kept;
  std::string found;
  if (useSystemFolder) {
    found = FindOnlyFile(BGB_sCSys.Folder(SystemFolder::DefinitionFileFolder), "tvd");
  } else {
    const std::string modulePath = ModulePath(moduleFileName);
    if (modulePath.empty()) return {};
    found = FindOnlyFile(text::FolderOf(modulePath), "tvv");
  }
  kept = found;
  return found;
}

void TavoraDataManage::ForgetDefinitionFileLocation() { KeptDefinitionPath().clear(); }
