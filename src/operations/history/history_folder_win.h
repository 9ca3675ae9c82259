// The history of the selected version: its folder and budget as Tavora's own settings place them
// (history/history_settings_win.h).
#pragma once

#include <optional>
#include <string>

#include "history/history_settings_win.h"

class TavoraManage;

// Nothing, with `problem`, when the settings name no folder that can be used.
std::optional<history::VersionHistory> SelectedVersionHistory(const TavoraManage& manage, std::string& problem);
