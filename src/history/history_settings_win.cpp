#include "history/history_settings_win.h"

#include <cstring>

#include "core/text.h"
#include "history/history_folder.h"
#include "history/thinning.h"
#include "win/registry.h"
#include "win/wide.h"

namespace history {
namespace {

// The value `name` of the key, when the key and the value are there.
std::optional<win::RegistryValue> ValueOf(HKEY root, const std::string& key, const char* name) {
  win::RegistryKey opened;
  if (win::RegistryKey::OpenExisting(root, key, opened, KEY_QUERY_VALUE) != win::RegistryRead::Found) return std::nullopt;
  return opened.Value(name);
}

// The folder a string value names: its text up to the first zero, and for REG_EXPAND_SZ with its
// %variables% expanded; nothing when CP932 cannot hold it (or its expansion) exactly.
std::optional<std::string> FolderText(const win::RegistryValue& value) {
  if (!value.dataExact) return std::nullopt;
  std::string folder(value.data.begin(), value.data.end());
  folder.resize(std::strlen(folder.c_str()));
  if (value.type == REG_SZ) return folder;
  const std::wstring wide = win::Wide(folder);
  const DWORD length = ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring expanded(length, L'\0');
  if (ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), length) != length) return std::nullopt;
  expanded.resize(length - 1);
  return win::ExactCp932(expanded);
}

}  // namespace

HistorySettings ReadHistorySettings(const SettingsKeys& keys) {
  HistorySettings settings;
  settings.budgetBytes = std::uint64_t{kDefaultBudgetMegabytes} << 20;
  const struct {
    HKEY root;
    const std::string& key;
    SettingSource source;
  } sources[] = {{keys.policyRoot, keys.policyKey, SettingSource::Policy},
                 {keys.userRoot, keys.userKey, SettingSource::User}};

  for (const auto& source : sources) {
    const std::optional<win::RegistryValue> value = ValueOf(source.root, source.key, kFolderValue);
    if (!value) continue;
    settings.folderSource = source.source;
    if (value->type == REG_SZ || value->type == REG_EXPAND_SZ) settings.folder = FolderText(*value);
    settings.folderUnusable = !settings.folder;
    break;
  }
  for (const auto& source : sources) {
    const std::optional<win::RegistryValue> value = ValueOf(source.root, source.key, kBudgetValue);
    if (!value) continue;
    if (value->type != REG_DWORD || value->data.size() != 4) {
      settings.notes.push_back(text::Format("%s\\%s: not a REG_DWORD, passed over", source.key.c_str(), kBudgetValue));
      continue;
    }
    DWORD megabytes = 0;
    std::memcpy(&megabytes, value->data.data(), 4);
    settings.budgetBytes = std::uint64_t{megabytes} << 20;
    settings.budgetSource = source.source;
    break;
  }
  return settings;
}

std::optional<VersionHistory> VersionHistoryOf(const std::string& localDataFolder, const std::string& version,
                                               std::string& problem, const SettingsKeys& keys) {
  const HistorySettings settings = ReadHistorySettings(keys);
  if (settings.folderUnusable) {
    const std::string& key = settings.folderSource == SettingSource::Policy ? keys.policyKey : keys.userKey;
    problem = text::Format("%s の値を使用できません (%s)", kFolderValue, key.c_str());
    return std::nullopt;
  }
  const std::optional<std::string> folder = VersionHistoryFolder(settings.folder, localDataFolder, version, problem);
  if (!folder) return std::nullopt;
  return VersionHistory{*folder, settings.budgetBytes, settings.notes};
}

}  // namespace history
