// A set from the history: the point it sets from, chosen for `<when>` among the selected
// version's points. The set itself is a set from that point's file, unchanged.
#pragma once

#include <string>

#include "history/point_choice.h"

class TavoraManage;

// Makes the newest point at or before `when` the set's file (manage.environmentFile). False
// when there is none, or the history folder cannot be used: nothing is set, the log says why
// (`whenText` as it was given) and the run ends as a set from a file it cannot use (exit code 6).
bool ChooseHistoryPoint(TavoraManage& manage, const history::When& when, const std::string& whenText);
