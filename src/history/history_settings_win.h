// Tavora's own settings of the history, which are not the product's: they live under Tavora's
// key, never in the product's version key that a set or an initialise rewrites.
//
//   HKEY_CURRENT_USER\Software\VEVUDAZ\Tavora                    the user's
//   HKEY_LOCAL_MACHINE\Software\Policies\VEVUDAZ\Tavora          the machine's policy, which wins
//
//   "History Folder"     REG_SZ, or REG_EXPAND_SZ whose %variables% are expanded: the folder
//                        below which each version's points lie ("<folder>\<version>\")
//   "History Budget MB"  REG_DWORD: the most the points of a version may take (default 2048)
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace history {

constexpr const char* kUserSettingsKey = "Software\\VEVUDAZ\\Tavora";
constexpr const char* kPolicySettingsKey = "Software\\Policies\\VEVUDAZ\\Tavora";
constexpr const char* kFolderValue = "History Folder";
constexpr const char* kBudgetValue = "History Budget MB";

// Where the settings are read; the tests name keys of their own.
struct SettingsKeys {
  HKEY userRoot = HKEY_CURRENT_USER;
  std::string userKey = kUserSettingsKey;
  HKEY policyRoot = HKEY_LOCAL_MACHINE;
  std::string policyKey = kPolicySettingsKey;
};

enum class SettingSource { Default, User, Policy };

struct HistorySettings {
  // "History Folder" as it stands (expanded), none when neither key has it.
  std::optional<std::string> folder;
  SettingSource folderSource = SettingSource::Default;
  // Set, but of no string type, or a text (or its expansion) CP932 cannot hold exactly: no
  // folder can be taken from it, and none other is taken in its place.
  bool folderUnusable = false;
  std::uint64_t budgetBytes = 0;
  SettingSource budgetSource = SettingSource::Default;
  // Why a value was passed over (a budget of another type than REG_DWORD), for the log.
  std::vector<std::string> notes;
};

HistorySettings ReadHistorySettings(const SettingsKeys& keys = {});

// The history of one version as the settings place it (history/history_folder.h) and bound it.
struct VersionHistory {
  std::string folder;  // ending with a backslash
  std::uint64_t budgetBytes = 0;
  std::vector<std::string> notes;  // values passed over, for the log
};
// Nothing, with `problem`, when the settings name no folder that can be used.
std::optional<VersionHistory> VersionHistoryOf(const std::string& localDataFolder, const std::string& version,
                                               std::string& problem, const SettingsKeys& keys = {});

}  // namespace history
