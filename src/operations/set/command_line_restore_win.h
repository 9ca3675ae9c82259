// What a set from the command line sets, taken from the definition file: the equipments that are
// installed, their registry items and file items, every frame kind of each.
#pragma once

class TavoraDataManage;
class TavoraManage;

// Reads the definition file and makes the manager's choices for a set from the command line;
// false, with the run's exit code, when the definition file cannot be read or an equipment's
// program cannot be looked for.
bool PrepareCommandLineRestore(TavoraManage& manage);
// The registry selections of every equipment of `data`, the forced items among them.
void SetSelectionsFromDefinition(TavoraManage& manage, TavoraDataManage& data);
