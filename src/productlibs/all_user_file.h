// The all-user file (AllUser.dat in the common application data folder).
#pragma once

#include <string>

// Refreshes the all-user file for a save: its content is rewritten as it stands, through a
// temporary file beside it, so that the save sees a complete, current file. Non-zero on success.
int bfltavoraSaveAllUserFile(const std::string& path);
