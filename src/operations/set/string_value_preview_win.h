// How a preview reports a string value a step writes as it stands: added, changed or unchanged.
#pragma once

#include <string>

class PreviewReport;
class TavoraManage;

// The value `name` of `key` (below HKEY_CURRENT_USER) set to `value`.
void PreviewStringValue(TavoraManage& manage, const std::string& key, const std::string& name, const std::string& value,
                        PreviewReport& report);
