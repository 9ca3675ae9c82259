// The summary of the snapshot the next undo would set back: read from its record and its
// registry data, without changing anything.
#pragma once

#include <optional>

#include "operations/undo/undo_summary.h"

class TavoraManage;

// What UndoLatest would set back; nothing when there is no snapshot to set back.
std::optional<UndoSnapshotSummary> DescribeUndoSnapshot(const TavoraManage& manage);
