// The history run (/func history): the whole environment of the selected version saved as a new
// point of its history when it differs from the newest point, then the folder thinned.
#pragma once

class TavoraManage;

// Saves a new point, or none when nothing changed, and thins the points; false when the history
// folder cannot be used, the save failed or a point could not be removed (exit code 7; a failed
// save's own code and message as for a save).
bool RunHistory(TavoraManage& manage);
