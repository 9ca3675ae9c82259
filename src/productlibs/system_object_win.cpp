// The product's folders, determined from the running program and the system's known folders.
#include <windows.h>
#include <shlobj.h>

#include <optional>

#include "core/text.h"
#include "productlibs/system_object.h"
#include "win/module_resources.h"
#include "win/wide.h"

BGB_CSys BGB_sCSys;
int BGB_fSystemSetting = 0;

namespace {

// A folder of the system in CP932 with its trailing backslash; empty when the system does not
// give it, or when CP932 cannot name it exactly (then noted in `inexact`).
std::string ExactFolder(const std::wstring& folder, std::vector<std::string>& inexact) {
  if (folder.empty()) return {};
  if (std::optional<std::string> exact = win::ExactCp932(folder)) return text::WithTrailingBackslash(*exact);
  inexact.push_back(win::Narrow(folder));
  return {};
}

std::wstring KnownFolder(int csidl) {
  wchar_t buffer[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return buffer;
}

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  return length && length <= MAX_PATH ? std::wstring(temp, length) : std::wstring();
}

// The folder of the running program, up to its last backslash.
std::wstring ProgramFolder() {
  const std::wstring path = win::ModuleFileNameW(nullptr);
  const std::size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// A folder below a base folder, or empty when the base is unknown.
std::string Below(const std::string& base, const char* sub) { return base.empty() ? std::string() : base + sub; }

}  // namespace

void BGB_CSys_PathData::InitPathData(int) {
  inexact_.clear();
  const std::string program = ExactFolder(ProgramFolder(), inexact_);
  const std::string commonAppData = Below(ExactFolder(KnownFolder(CSIDL_COMMON_APPDATA), inexact_), "VEVUDAZ\\PLANOX\\");
  const std::string tempBase = ExactFolder(TempFolder(), inexact_);
  const std::string appData = ExactFolder(KnownFolder(CSIDL_APPDATA), inexact_);
  const std::string commonDocuments = ExactFolder(KnownFolder(CSIDL_COMMON_DOCUMENTS), inexact_);
  const std::string documents = ExactFolder(KnownFolder(CSIDL_PERSONAL), inexact_);
  const std::string localAppData = ExactFolder(KnownFolder(CSIDL_LOCAL_APPDATA), inexact_);

  Set(SystemFolder::ProgramFolder, program);
  Set(SystemFolder::NameListFolder, program);
  Set(SystemFolder::DefinitionFileFolder, Below(program, "System\\"));
  Set(SystemFolder::HelpFolder, Below(program, "Help\\"));
  Set(SystemFolder::PasswordSourceFolder, Below(program, "Password\\"));
  Set(SystemFolder::CommonAppDataFolder, commonAppData);
  Set(SystemFolder::TableFolder, Below(commonAppData, "Table\\"));
  Set(SystemFolder::UserAppDataFolder, Below(appData, "VEVUDAZ\\PLANOX\\"));
  Set(SystemFolder::TempFolder, Below(tempBase, "PLANOX\\"));
  Set(SystemFolder::CommonDocumentFolder, Below(commonDocuments, "PLANOX\\"));
  Set(SystemFolder::UserDocumentFolder, Below(documents, "PLANOX\\"));
  Set(SystemFolder::AllUserFile, Below(commonAppData, "AllUser.dat"));
  Set(SystemFolder::UserLocalAppDataFolder, Below(localAppData, "VEVUDAZ\\PLANOX\\"));
}

int bgblsysCreate() { return 1; }

void binitSysExitFree() {}
