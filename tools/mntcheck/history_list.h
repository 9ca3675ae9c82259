// mntcheck history: the points of a history folder (one version's), oldest first, one line each:
//
//   <yyyy-mm-dd hh:mm:ss>  <size> bytes  <what changed since the point before>  (<file name>)
//
// What changed is counted as the history counts it (registry values and keys, frame entries, the
// password file, files added, removed or of another size or time): "first point" for the oldest,
// "no change" for a point the same as the one before, or "damaged: <problem>" for one that
// cannot be read (the next is then compared with the last that could). Files of the folder that
// are no points are not listed.
#pragma once

#include <functional>
#include <string>

#include "history/point_summary.h"

using HistoryOutputLine = std::function<void(const std::string&)>;

// The summary's words: "3 registry values, 1 frame entry, password file, 12 files".
std::string ChangeCountsText(const history::ChangeCounts& counts);

// 0 every point read, 1 a point damaged, 2 the folder cannot be listed.
int ListHistoryFolder(const std::string& folder, const HistoryOutputLine& out);
