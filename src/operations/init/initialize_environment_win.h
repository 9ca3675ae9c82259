// Returning the environment to the state right after installation.
#pragma once

#include <string>

class TavoraManage;

// The initialisation file the product ships ("Tavora*.imt" in the program folder): the one
// there is, or, when there are several and `mayAsk`, the one the user chooses; empty otherwise.
std::string ChooseInitFile(bool mayAsk);
// Initialises the environment of the selected version with manage.initFile; false, after its
// message, when a step failed or the initialise was refused.
bool InitializeEnvironment(TavoraManage& manage);
