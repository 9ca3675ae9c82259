#include "productlibs/force_operate.h"

#include <map>

#include "core/text.h"

namespace {
std::map<std::string, BFL_TAVORA_ForceHandler>& Table() {
  static std::map<std::string, BFL_TAVORA_ForceHandler> table;
  return table;
}
}  // namespace

// Keyed by the lower-cased item text.
void RegisterForceHandler(const std::string& itemText, BFL_TAVORA_ForceHandler handler) {
  Table()[text::ToLower(itemText)] = handler;
}

BFL_TAVORA_ForceHandler FindForceHandler(const std::string& itemText) {
  auto it = Table().find(text::ToLower(itemText));
  return it == Table().end() ? nullptr : it->second;
}

void ClearForceHandlers() { Table().clear(); }

bool NamesWholeGroup(const std::string& item, const std::string& prefix) {
  if (text::EqualNoCase(item, prefix)) return true;
  return text::EndsWithBackslash(prefix) && text::EqualNoCase(item, std::string_view(prefix).substr(0, prefix.size() - 1));
}

int FilterForceItemsByPrefix(const std::vector<BFL_TAVORA_ForceOperate>& list, const std::string& prefix,
                             std::vector<BFL_TAVORA_ForceOperate>& out) {
  bool forced = false, plain = false;
  for (const BFL_TAVORA_ForceOperate& record : list) {
    if (record.force) forced = true;
    if (NamesWholeGroup(record.path, prefix)) {
      out.clear();
      return 1;  // the whole group is meant
    }
    if (text::StartsWithNoCase(record.path, prefix)) {
      out.push_back(record);
      (record.force ? forced : plain) = true;
    }
  }
  if (plain) return 1;
  return forced ? 2 : 1;
}

bool ListReachesGroup(const std::vector<BFL_TAVORA_ForceOperate>& list, const std::string& prefix) {
  for (const BFL_TAVORA_ForceOperate& record : list)
    if (NamesWholeGroup(record.path, prefix) || text::StartsWithNoCase(record.path, prefix)) return true;
  return false;
}
