#include "productlibs/registry_restore.h"

#include <exception>
#include <map>

#include "core/text.h"
#include "productlibs/force_context_win.h"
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

BFL_TAVORA_ForceHandler HandlerFor(const std::vector<BFL_TAVORA_ForceOperate>& forceItems, const std::string& itemText) {
  for (const auto& item : forceItems)
    if (item.handler && text::EqualNoCase(item.path, itemText)) return item.handler;
  // Chosen with its whole group (or listed in another spelling): the table still protects it.
  return FindForceHandler(itemText);
}

}  // namespace

int RestoreRegistryRecords(const std::string& key, const std::vector<RestoreKeyRecord>& records,
                           const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                           TavoraLogFile* log) {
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

    auto found = openKeys.find(k);
    if (found == openKeys.end()) found = openKeys.emplace(k, win::RegistryKey::Create(HKEY_CURRENT_USER, fullKey)).first;
    win::RegistryKey& target = found->second;
    if (!target) {
      BFL_CTavoraUtil::LogOutput(log, "ﾚｼﾞｽﾄﾘ設定ｴﾗｰ " + where);
      ok = false;
      continue;
    }

    if (BFL_TAVORA_ForceHandler handler = HandlerFor(forceItems, RestoreItemText(keyRecord.path, value.name))) {
      const std::string fileValue = ValueText(value);
      BFL_TAVORA_ForceContext context;
      context.key = target.Get();
      context.valueName = value.name.c_str();
      context.type = value.type;
      context.fileValue = fileValue.c_str();
      context.size = static_cast<DWORD>(value.data.size());
      if (handler(&context) == 0) {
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
