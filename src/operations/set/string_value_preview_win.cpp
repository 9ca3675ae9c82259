#include "operations/set/string_value_preview_win.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "operations/manager/tavora_manage_win.h"
#include "productlibs/preview_report.h"
#include "win/registry.h"

void PreviewStringValue(TavoraManage& manage, const std::string& key, const std::string& name, const std::string& value,
                        PreviewReport& report) {
  const std::string where = key + "\\" + name;
  const std::vector<std::uint8_t> newData(value.begin(), value.end());
  std::string current;
  if (manage.RegReadString(key, name, current) != win::RegistryRead::Found)
    report.AddValue(where, preview::RegistryAdded(where, REG_SZ, newData, false), true);
  else if (current == value)
    report.AddValue(where, "registry unchanged " + where, false);
  else
    report.AddValue(
        where, preview::RegistryChanged(where, REG_SZ, {current.begin(), current.end()}, REG_SZ, newData, false), true);
}
