#include "productlibs/force_operate.h"

#include <map>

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
