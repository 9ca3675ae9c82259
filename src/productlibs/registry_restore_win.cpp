#include "productlibs/registry_restore.h"

#include <exception>
#include <map>
#include <optional>
#include <set>

#include "core/text.h"
#include "productlibs/force_context_win.h"
#include "productlibs/preview_report.h"
#include "productlibs/tavora_util.h"
#include "win/registry.h"

namespace {

// The group is the last component of the group key: "...\6.00\System" gives "\System".
std::string GroupPathOf(const std::string& key) {
  const std::size_t slash = text::FindLast(key, '\\');
  return "\\" + (slash == std::string::npos ? key : key.substr(slash + 1));
}

// The file's value as the zero-terminated text a handler reads.
std::string ValueText(const RestoreValueRecord& value) {
  std::string textValue(value.data.begin(), value.data.end());
  if (win::IsStringType(value.type)) {
    const std::size_t end = textValue.find('\0');
    if (end != std::string::npos) textValue.resize(end);
  }
  return textValue;
}

// The handler's answer for writing the file's value over the one `key` holds (0: keep it).
std::int32_t AskHandler(BFL_TAVORA_ForceHandler handler, HKEY key, const RestoreValueRecord& value) {
  const std::string fileValue = ValueText(value);
  BFL_TAVORA_ForceContext context;
  context.key = key;
  context.valueName = value.name.c_str();
  context.type = value.type;
  context.fileValue = fileValue.c_str();
  context.size = static_cast<DWORD>(value.data.size());
  return handler(&context);
}

// Whether the value of `itemText` is one the restore leaves as it is, whatever the file holds.
bool IsNeverSet(const std::vector<std::string>& neverSet, const std::string& itemText) {
  for (const std::string& item : neverSet)
    if (text::EqualNoCase(item, itemText)) return true;
  return false;
}

BFL_TAVORA_ForceHandler HandlerFor(const std::vector<BFL_TAVORA_ForceOperate>& forceItems, const std::string& itemText) {
  for (const auto& item : forceItems)
    if (item.handler && text::EqualNoCase(item.path, itemText)) return item.handler;
  // Chosen with its whole group (or listed in another spelling): the table still protects it.
  return FindForceHandler(itemText);
}

}  // namespace

int RestoreRegistryRecords(const std::string& key, const std::vector<RestoreKeyRecord>& records,
                           const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                           TavoraLogFile* log, const std::vector<std::string>& neverSet) {
  const std::string group = GroupPathOf(key);
  std::vector<std::string> items;
  for (const auto& item : forceItems) items.push_back(item.path);

  std::map<std::size_t, win::RegistryKey> openKeys;  // by key record
  bool ok = true;
  for (const auto& [k, v] : SelectRestoreValues(records, group, items, selection, filter)) {
    const RestoreKeyRecord& keyRecord = records[k];
    const RestoreValueRecord& value = keyRecord.values[v];
    const std::string fullKey = key + keyRecord.path.substr(group.size());
    const std::string where = fullKey + "\\" + value.name;
    const std::string itemText = RestoreItemText(keyRecord.path, value.name);
    if (IsNeverSet(neverSet, itemText)) {
      BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘ保持 " + where);
      continue;
    }

    auto found = openKeys.find(k);
    if (found == openKeys.end()) found = openKeys.emplace(k, win::RegistryKey::Create(HKEY_CURRENT_USER, fullKey)).first;
    win::RegistryKey& target = found->second;
    if (!target) {
      BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘ設定ｴﾗｰ " + where);
      ok = false;
      continue;
    }

    if (BFL_TAVORA_ForceHandler handler = HandlerFor(forceItems, itemText)) {
      if (AskHandler(handler, target.Get(), value) == 0) {
        BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘ保持 " + where);
        continue;
      }
    }

    if (target.SetValue({value.name, value.type, value.data})) {
      BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘ設定 " + where);
    } else {
      BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘ設定ｴﾗｰ " + where);
      ok = false;
    }
  }
  return ok ? 1 : 0;
}

int bfltavoraRestoreReg(const std::string& key, const std::string& envFile,
                        const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                        TavoraLogFile* log) {
  std::vector<RestoreKeyRecord> records;
  if (!ReadRegistryRestoreRecords(envFile, records)) {
    BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘﾃﾞｰﾀ読込みｴﾗｰ " + envFile);
    return 0;
  }
  try {
    return RestoreRegistryRecords(key, records, forceItems, selection, filter, log);
  } catch (const std::exception&) {
    return 0;  // out of memory half way: the caller reports the failed step
  }
}

int PreviewRegistryRecords(const std::string& key, const std::vector<RestoreKeyRecord>& records,
                           const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                           bool chosen, const std::vector<std::string>& neverSet, PreviewReport& report) {
  const std::string group = GroupPathOf(key);
  std::vector<std::string> items;
  for (const auto& item : forceItems) items.push_back(item.path);
  std::set<std::pair<std::size_t, std::size_t>> selected;
  if (chosen)
    for (const auto& pick : SelectRestoreValues(records, group, items, selection, filter)) selected.insert(pick);

  for (std::size_t k = 0; k < records.size(); ++k) {
    const RestoreKeyRecord& keyRecord = records[k];
    if (!IsKeyAtOrBelow(keyRecord.path, group)) continue;
    const std::string fullKey = key + keyRecord.path.substr(group.size());
    // Read only: a key that is not there yet holds none of the values.
    win::RegistryKey current;
    if (win::RegistryKey::OpenExisting(HKEY_CURRENT_USER, fullKey, current, KEY_QUERY_VALUE) ==
        win::RegistryRead::Failed)
      return 0;
    for (std::size_t v = 0; v < keyRecord.values.size(); ++v) {
      const RestoreValueRecord& value = keyRecord.values[v];
      const std::string where = fullKey + "\\" + value.name;
      const std::string itemText = RestoreItemText(keyRecord.path, value.name);
      if (!selected.count({k, v})) {
        report.AddValue(where, "registry left out " + where, false);
        continue;
      }
      if (IsNeverSet(neverSet, itemText)) {
        report.AddValue(where, "registry kept " + where, false);
        continue;
      }
      const std::optional<win::RegistryValue> old =
          current ? current.Value(value.name) : std::optional<win::RegistryValue>();
      const BFL_TAVORA_ForceHandler handler = HandlerFor(forceItems, itemText);
      // A handler guards a value that is there; one that is not there yet is written.
      if (handler && old && AskHandler(handler, current.Get(), value) == 0) {
        report.AddValue(where, "registry kept " + where, false);
        continue;
      }
      const bool secret = handler != nullptr;
      if (!old) report.AddValue(where, preview::RegistryAdded(where, value.type, value.data, secret), true);
      else if (preview::SameValue(old->type, old->data, value.type, value.data))
        report.AddValue(where, "registry unchanged " + where, false);
      else report.AddValue(where, preview::RegistryChanged(where, old->type, old->data, value.type, value.data, secret), true);
    }
  }
  return 1;
}

int bfltavoraPreviewReg(const std::string& key, const std::string& envFile,
                        const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                        bool chosen, const std::vector<std::string>& neverSet, PreviewReport& report) {
  std::vector<RestoreKeyRecord> records;
  if (!ReadRegistryRestoreRecords(envFile, records)) return 0;
  try {
    return PreviewRegistryRecords(key, records, forceItems, selection, filter, chosen, neverSet, report);
  } catch (const std::exception&) {
    return 0;
  }
}
