#include "productlibs/force_operate.h"

#include <map>

#include "core/text.h"

namespace {
std::map<std::string, BFL_TAVORA_ForceHandler>& Table() {
  static std::map<std::string, BFL_TAVORA_ForceHandler> table;
  return table;
}
}  // namespace

void RegisterForceHandler(const std::string& itemText, BFL_TAVORA_ForceHandler handler) { Table()[itemText] = handler; }

BFL_TAVORA_ForceHandler FindForceHandler(const std::string& itemText) {
  auto it = Table().find(itemText);
  return it == Table().end() ? nullptr : it->second;
}

void ClearForceHandlers() { Table().clear(); }

int FilterForceItemsByPrefix(const std::vector<BFL_TAVORA_ForceOperate>& list, const std::string& prefix,
                             std::vector<BFL_TAVORA_ForceOperate>& out) {
  const std::string lowered = text::ToLower(prefix);
  bool forced = false, plain = false;
  for (const BFL_TAVORA_ForceOperate& record : list) {
    if (record.force) forced = true;
    const std::string path = text::ToLower(record.path);
    if (path == lowered) {
      out.clear();
      return 1;  // the whole group is meant
    }
    if (path.compare(0, lowered.size(), lowered) == 0) {
      out.push_back(record);
      (record.force ? forced : plain) = true;
    }
  }
  if (plain) return 1;
  return forced ? 2 : 1;
}

bool ListReachesGroup(const std::vector<BFL_TAVORA_ForceOperate>& list, const std::string& prefix) {
  const std::string lowered = text::ToLower(prefix);
  const std::string group = lowered.empty() ? lowered : lowered.substr(0, lowered.size() - 1);
  for (const BFL_TAVORA_ForceOperate& record : list) {
    const std::string path = text::ToLower(record.path);
    if (path == group || path.compare(0, lowered.size(), lowered) == 0) return true;
  }
  return false;
}
