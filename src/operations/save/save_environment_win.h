// Saving the environment into one environment information file.
#pragma once

#include <string>

class TavoraManage;

// Saves the environment into manage.environmentFile; false, after its message, when it failed or
// the user stopped it.
bool SaveEnvironment(TavoraManage& manage);

// The frame data and password steps: the file "Frame Name" (or "Secret File Name") names, added
// whole to the environment file `file`. True with nothing added when the value names no file;
// false when the value cannot be read or the file cannot be added.
bool SaveFrameData(TavoraManage& manage, const std::string& file);
bool SavePasswordFile(TavoraManage& manage, const std::string& file);
