// The registry step of an initialise: the version key deleted and made again, keeping three
// values (apply), and what that would delete and keep (preview).
#pragma once

#include <string>
#include <vector>

class PreviewReport;
class TavoraManage;

// The values an initialise keeps (each only when not empty): read before the version key is
// deleted, written back after.
struct InitialiseKeptValues {
  std::string secretFileName;             // \System\Secret File Name
  std::vector<std::string> defaultFolder;  // \System\Default Folder
  std::string startUpApplication;          // \General\Start Up Application
};
InitialiseKeptValues ReadInitialiseKeptValues(const TavoraManage& manage);
// False when the version key could not be made again (the kept values are written back all the
// same) or there is no version key to rebuild.
bool ResetProductRegistry(TavoraManage& manage);
void PreviewInitializeRegistry(TavoraManage& manage, PreviewReport& report, bool& ok);
