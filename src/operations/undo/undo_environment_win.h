// The undo: the newest snapshot that no undo has set back yet, set back.
#pragma once

class TavoraManage;

// Sets back the snapshot UndoSnapshotToSetBack names; false when nothing was set back, or not all.
bool UndoLatest(TavoraManage& manage);
