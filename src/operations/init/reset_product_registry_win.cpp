#include "operations/init/reset_product_registry_win.h"

#include <windows.h>

#include <functional>

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/preview_report.h"
#include "win/registry.h"

namespace {

// Every value below `path` (the key itself first), with its key's full path.
bool ForEachValueBelow(const std::string& path,
                       const std::function<void(const std::string& key, const win::RegistryValue&)>& visit) {
  win::RegistryKey key;
  const win::RegistryRead opened = win::RegistryKey::OpenExisting(HKEY_CURRENT_USER, path, key);
  if (opened == win::RegistryRead::Absent) return true;
  if (opened == win::RegistryRead::Failed) return false;
  const auto info = key.Info();
  if (!info) return false;
  for (DWORD i = 0; i < info->values; ++i)
    if (const auto value = key.ValueAt(i)) visit(path, *value);
  for (DWORD i = 0; i < info->subKeys; ++i) {
    const auto name = key.SubKeyName(i);
    if (!name || !ForEachValueBelow(path + "\\" + *name, visit)) return false;
  }
  return true;
}

}  // namespace

InitialiseKeptValues ReadInitialiseKeptValues(const TavoraManage& manage) {
  InitialiseKeptValues kept;
  const std::string systemKey = text::Format("%s\\%s", manage.version.appKeyPath.c_str(), "System");
  const std::string generalKey = text::Format("%s\\%s", manage.version.appKeyPath.c_str(), "General");
  manage.RegGetString(systemKey, "Secret File Name", kept.secretFileName);
  if (!manage.RegGetMultiString(systemKey, "Default Folder", kept.defaultFolder)) kept.defaultFolder.clear();
  manage.RegGetString(generalKey, "Start Up Application", kept.startUpApplication);
  return kept;
}

bool ResetProductRegistry(TavoraManage& manage) {
  const std::string& versionKey = manage.version.appKeyPath;
  if (manage.version.code.empty() || versionKey.empty()) return false;  // no version key to rebuild
  const std::string systemKey = text::Format("%s\\%s", versionKey.c_str(), "System");
  const std::string generalKey = text::Format("%s\\%s", versionKey.c_str(), "General");
  const InitialiseKeptValues kept = ReadInitialiseKeptValues(manage);
  const std::string& secretFileName = kept.secretFileName;
  const std::vector<std::string>& defaultFolder = kept.defaultFolder;
  const std::string& startUpApplication = kept.startUpApplication;

  manage.RegDeleteTree(versionKey);
  // The key of the version initialised, and no other: recreating another version's key would
  // make that version look installed.
  const bool created = static_cast<bool>(win::RegistryKey::Create(HKEY_CURRENT_USER, versionKey));
  if (!created) manage.RegDeleteTree(versionKey);
  // The kept values are written back even when the version key could not be made again: their
  // writers create the keys they need, and losing them would lose the user's settings.
  if (!secretFileName.empty()) manage.RegSetString(secretFileName, systemKey, "Secret File Name");
  if (!defaultFolder.empty()) manage.RegSetMultiString(defaultFolder, systemKey, "Default Folder");
  if (!startUpApplication.empty()) manage.RegSetString(startUpApplication, generalKey, "Start Up Application");
  return created;
}

void PreviewInitializeRegistry(TavoraManage& manage, PreviewReport& report, bool& ok) {
  const std::string& appKeyPath = manage.version.appKeyPath;
  if (manage.version.code.empty() || appKeyPath.empty()) {
    report.Add("not previewed registry data: no version key", false);
    ok = false;
    return;
  }
  const InitialiseKeptValues kept = ReadInitialiseKeptValues(manage);
  const std::string systemKey = appKeyPath + "\\System", generalKey = appKeyPath + "\\General";
  auto isKept = [&](const std::string& key, const std::string& name) {
    return (!kept.secretFileName.empty() && text::EqualNoCase(key, systemKey) && text::EqualNoCase(name, "Secret File Name")) ||
           (!kept.defaultFolder.empty() && text::EqualNoCase(key, systemKey) && text::EqualNoCase(name, "Default Folder")) ||
           (!kept.startUpApplication.empty() && text::EqualNoCase(key, generalKey) &&
            text::EqualNoCase(name, "Start Up Application"));
  };
  const bool read = ForEachValueBelow(appKeyPath, [&](const std::string& key, const win::RegistryValue& value) {
    const bool keep = isKept(key, value.name);
    report.Add(std::string(keep ? "registry kept " : "registry deleted ") + key + "\\" + value.name, !keep);
  });
  if (!read) {
    report.Add("not previewed registry data: " + appKeyPath + " cannot be read", false);
    ok = false;
    return;
  }
  // The whole key goes; the kept values are written back into it.
  win::RegistryKey versionKey;
  if (win::RegistryKey::OpenExisting(HKEY_CURRENT_USER, appKeyPath, versionKey) == win::RegistryRead::Found)
    report.Add("registry key deleted " + appKeyPath, true);
}
