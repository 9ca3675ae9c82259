// The running-product check made at start-up and before every wizard operation.
#pragma once

#include <string>

enum ProcessLookup { kProcessRunning = -1, kProcessUnknown = 0, kProcessNotRunning = 1 };

// Looks for a process whose upper-cased file name contains NAME.EXE (so XPLANOX.EXE matches
// PLANOX); unknown when the process list cannot be taken.
ProcessLookup FindProcessByName(const std::string& name);

// Before an operation (`operationName` such as "保存"): false, after a warning, while the
// product runs; true otherwise (after an information message when it cannot be told).
bool ConfirmProductNotRunning(const std::string& operationName);
