// The product library's system object: the product's folders, each ending with a backslash
// (or empty when it cannot be determined).
#pragma once

#include <string>
#include <vector>

enum class SystemFolder {
  ProgramFolder,         // folder of the running program
  NameListFolder,        // ProgramFolder
  DefinitionFileFolder,  // ProgramFolder + "System\"
  HelpFolder,            // ProgramFolder + "Help\"
  PasswordSourceFolder,  // ProgramFolder + "Password\"
  CommonAppDataFolder,   // all-users application data + "VEVUDAZ\PLANOX\"
  TableFolder,           // CommonAppDataFolder + "Table\"
  UserAppDataFolder,     // the user's roaming application data + "VEVUDAZ\PLANOX\"
  TempFolder,            // the user's temporary folder + "PLANOX\"
  CommonDocumentFolder,  // public documents + "PLANOX\"
  UserDocumentFolder,    // the user's documents + "PLANOX\"
  AllUserFile,           // CommonAppDataFolder + "AllUser.dat" (a file, not a folder)
  UserLocalAppDataFolder,  // the user's local (machine's own) application data + "VEVUDAZ\PLANOX\"
};

class BGB_CSys_PathData {
 public:
  // Determines every folder from the running program and the system's known folders.
  void InitPathData(int mode);
  const std::string& Get(SystemFolder role) const { return folders_[static_cast<int>(role)]; }
  // For tests and tools that lay out a product elsewhere.
  void Set(SystemFolder role, std::string value) { folders_[static_cast<int>(role)] = std::move(value); }
  // The system's folders whose names CP932 cannot hold exactly, as a message can show them
  // (each character CP932 lacks as '?'). The product's folders below them are left empty: no
  // CP932 path names them, and any other would be another folder. A run must not start.
  const std::vector<std::string>& InexactFolders() const { return inexact_; }

 private:
  std::string folders_[static_cast<int>(SystemFolder::UserLocalAppDataFolder) + 1];
  std::vector<std::string> inexact_;
};

class BGB_CSys {
 public:
  BGB_CSys_PathData& PathData() { return pathData_; }
  const std::string& Folder(SystemFolder role) const { return pathData_.Get(role); }

 private:
  BGB_CSys_PathData pathData_;
};

extern BGB_CSys BGB_sCSys;
extern int BGB_fSystemSetting;
int bgblsysCreate();
void binitSysExitFree();
