// The environment of the selected version as a save would write it now, read into the history's
// summary (history/point_summary.h) without writing anything: the version key walked as the save
// walks it, the frame and password files digested, and the files the save would take listed by
// name, size and time, none of them read.
#pragma once

#include <string>

#include "history/point_summary.h"

class TavoraManage;

// False, with `why`, when a part cannot be read (the save would then fail on it too).
bool ReadCurrentSummary(TavoraManage& manage, history::EnvironmentSummary& out, std::string& why);
