#include "operations/undo/undo_registry_win.h"

#include <map>
#include <set>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/undo/undo_record_check.h"
#include "productlibs/environment_file.h"
#include "productlibs/force_context_win.h"
#include "productlibs/force_operate.h"
#include "productlibs/registry_restore_select.h"
#include "productlibs/tavora_util.h"
#include "win/registry.h"

namespace {

std::string Folded(const std::string& s) { return text::ToLower(s); }

// The snapshot's keys and value names, compared as the registry compares them.
struct SnapshotIndex {
  std::map<std::string, std::set<std::string>> valuesByKey;  // folded key path -> folded value names
  std::set<std::string> kept;                                // folded "\key\name"

  bool HasKey(const std::string& path) const { return valuesByKey.count(Folded(path)) != 0; }
  bool HasValue(const std::string& path, const std::string& name) const {
    auto found = valuesByKey.find(Folded(path));
    return found != valuesByKey.end() && found->second.count(Folded(name)) != 0;
  }
  bool IsKept(const std::string& path, const std::string& name) const {
    return kept.count(Folded(RestoreItemText(path, name))) != 0;
  }
  // Whether a kept value lies in the key `path` or below it.
  bool KeepsBelow(const std::string& path) const {
    const std::string prefix = Folded(path) + "\\";
    for (const std::string& item : kept)
      if (item.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }
};

// The handler's answer for a protected value (non-zero: it may be written or deleted), or 1 when
// the value is not protected.
std::int32_t AskHandler(HKEY key, const std::string& path, const std::string& name, DWORD type, const std::string& value,
                        DWORD size) {
  const BFL_TAVORA_ForceHandler handler = FindForceHandler(RestoreItemText(path, name));
  if (!handler) return 1;
  BFL_TAVORA_ForceContext context;
  context.key = key;
  context.valueName = name.c_str();
  context.type = type;
  context.fileValue = value.c_str();
  context.size = size;
  return handler(&context);
}

class KeyRestorer {
 public:
  KeyRestorer(const std::string& appKeyPath, const SnapshotIndex& index, TavoraLogFile* log)
      : appKeyPath_(appKeyPath), index_(index), log_(log) {}

  // Deletes what the key at `path` (and below) holds that the snapshot does not.
  void RemoveAdded(const std::string& path) {
    win::RegistryKey key = win::RegistryKey::Open(HKEY_CURRENT_USER, appKeyPath_ + path, KEY_READ | KEY_SET_VALUE);
    if (!key) return;
    auto info = key.Info();
    if (!info) {
      Fail(appKeyPath_ + path);
      return;
    }
    // Names first: deleting while enumerating would move the indexes.
    std::vector<std::string> values, subKeys;
    for (DWORD i = 0; i < info->values; ++i)
      if (auto value = key.ValueAt(i); value && value->nameExact) values.push_back(value->name);
    for (DWORD i = 0; i < info->subKeys; ++i) {
      bool exact = true;
      if (auto name = key.SubKeyName(i, &exact); name && exact) subKeys.push_back(*name);
    }
    for (const std::string& name : values) {
      if (index_.HasValue(path, name) || index_.IsKept(path, name)) continue;
      const std::string where = appKeyPath_ + path + "\\" + name;
      if (AskHandler(key.Get(), path, name, REG_SZ, std::string(), 0) == 0) {
        BFL_CTavoraUtil::LogOutput(log_, "ﾚｼﾞｽﾄﾘ保持 " + where);
        continue;
      }
      if (key.DeleteValue(name)) BFL_CTavoraUtil::LogOutput(log_, "ﾚｼﾞｽﾄﾘ削除 " + where);
      else Fail(where);
    }
    for (const std::string& name : subKeys) {
      const std::string sub = path + "\\" + name;
      if (index_.HasKey(sub) || index_.KeepsBelow(sub)) {
        RemoveAdded(sub);
      } else if (win::DeleteKeyTree(HKEY_CURRENT_USER, appKeyPath_ + sub)) {
        BFL_CTavoraUtil::LogOutput(log_, "ﾚｼﾞｽﾄﾘ削除 " + appKeyPath_ + sub);
      } else {
        Fail(appKeyPath_ + sub);
      }
    }
  }

  // Writes the snapshot's values of one key where they differ from what is there.
  void WriteBack(const RegistryKeyRecord& record) {
    const std::string full = appKeyPath_ + record.path;
    win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, full);
    if (!key) {
      Fail(full);
      return;
    }
    for (const RegistryValueRecord& value : record.values) {
      const std::string where = full + "\\" + value.name;
      const auto current = key.Value(value.name);
      if (current && current->type == value.type && current->data == value.data) continue;
      std::string shown(value.data.begin(), value.data.end());
      if (win::IsStringType(value.type)) shown.resize(std::char_traits<char>::length(shown.c_str()));
      if (AskHandler(key.Get(), record.path, value.name, value.type, shown, static_cast<DWORD>(value.data.size())) == 0) {
        BFL_CTavoraUtil::LogOutput(log_, "ﾚｼﾞｽﾄﾘ保持 " + where);
        continue;
      }
      if (key.SetValue({value.name, value.type, value.data})) BFL_CTavoraUtil::LogOutput(log_, "ﾚｼﾞｽﾄﾘ設定 " + where);
      else Fail(where);
    }
  }

  bool Succeeded() const { return ok_; }

 private:
  void Fail(const std::string& where) {
    BFL_CTavoraUtil::LogOutput(log_, "ﾚｼﾞｽﾄﾘ設定ｴﾗｰ " + where);
    ok_ = false;
  }

  const std::string& appKeyPath_;
  const SnapshotIndex& index_;
  TavoraLogFile* log_;
  bool ok_ = true;
};

}  // namespace

std::vector<RegistryKeyRecord> ReadSnapshotRegistry(const std::string& environmentPath, const std::string& appKeyPath) {
  EnvironmentSection section;
  if (OpenEnvironmentSection(environmentPath, SectionKind::RegistryData, section) != SectionOpen::Opened)
    throw UndoRefusal{"no registry data"};
  FileSource source(section.file, section.size);
  RegistrySection registry;
  std::string error;
  if (!ReadRegistrySection(source, registry, error) || source.Failed()) throw UndoRefusal{"registry data: " + error};
  if (!text::EqualNoCase(registry.appKeyPath, appKeyPath)) throw UndoRefusal{"the registry data of another key"};
  for (std::size_t i = 1; i < registry.keys.size(); ++i)
    if (registry.keys[i].path.size() < 2 || registry.keys[i].path[0] != '\\') throw UndoRefusal{"a broken key path"};
  if (registry.keys.empty() || !registry.keys[0].path.empty()) throw UndoRefusal{"no record of the version key"};
  return std::move(registry.keys);
}

bool SetVersionKeyBack(const std::string& appKeyPath, const std::vector<RegistryKeyRecord>& keys,
                       const std::vector<std::string>& kept, TavoraLogFile* log) {
  SnapshotIndex index;
  for (const RegistryKeyRecord& key : keys) {
    std::set<std::string>& names = index.valuesByKey[Folded(key.path)];
    for (const RegistryValueRecord& value : key.values) names.insert(Folded(value.name));
  }
  for (const std::string& item : kept) index.kept.insert(Folded(item));

  KeyRestorer restorer(appKeyPath, index, log);
  restorer.RemoveAdded("");
  for (const RegistryKeyRecord& key : keys) restorer.WriteBack(key);
  return restorer.Succeeded();
}
