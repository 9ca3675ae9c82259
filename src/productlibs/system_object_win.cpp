// The product's folders, determined from the running program and the system's known folders.
#include <windows.h>
#include <shlobj.h>

#include "core/text.h"
#include "productlibs/system_object.h"
#include "win/module_resources.h"
#include "win/wide.h"

BGB_CSys BGB_sCSys;
int BGB_fSystemSetting = 0;

namespace {

std::string KnownFolder(int csidl) {
  wchar_t buffer[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return text::WithTrailingBackslash(win::Narrow(buffer));
}

std::string ProgramFolder() {
  const std::string path = win::ModuleFileName(nullptr);
  return path.empty() ? std::string() : text::FolderOf(path);
}

// A folder below a base folder, or empty when the base is unknown.
std::string Below(const std::string& base, const char* sub) { return base.empty() ? std::string() : base + sub; }

}  // namespace

void BGB_CSys_PathData::InitPathData(int) {
  const std::string program = ProgramFolder();
  const std::string commonAppData = Below(KnownFolder(CSIDL_COMMON_APPDATA), "VEVUDAZ\\PLANOX\\");
  wchar_t temp[MAX_PATH + 1];
  DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
  const std::string tempBase = tempLength ? text::WithTrailingBackslash(win::Narrow(std::wstring(temp, tempLength))) : "";

  Set(SystemFolder::ProgramFolder, program);
  Set(SystemFolder::NameListFolder, program);
  Set(SystemFolder::DefinitionFileFolder, Below(program, "System\\"));
  Set(SystemFolder::HelpFolder, Below(program, "Help\\"));
  Set(SystemFolder::PasswordSourceFolder, Below(program, "Password\\"));
  Set(SystemFolder::CommonAppDataFolder, commonAppData);
  Set(SystemFolder::TableFolder, Below(commonAppData, "Table\\"));
  Set(SystemFolder::UserAppDataFolder, Below(KnownFolder(CSIDL_APPDATA), "VEVUDAZ\\PLANOX\\"));
  Set(SystemFolder::TempFolder, Below(tempBase, "PLANOX\\"));
  Set(SystemFolder::CommonDocumentFolder, Below(KnownFolder(CSIDL_COMMON_DOCUMENTS), "PLANOX\\"));
  Set(SystemFolder::UserDocumentFolder, Below(KnownFolder(CSIDL_PERSONAL), "PLANOX\\"));
  Set(SystemFolder::AllUserFile, Below(commonAppData, "AllUser.dat"));
  Set(SystemFolder::UserLocalAppDataFolder, Below(KnownFolder(CSIDL_LOCAL_APPDATA), "VEVUDAZ\\PLANOX\\"));
}

int bgblsysCreate() { return 1; }

void binitSysExitFree() {}
