// Registering the history run (history/schedule.h) with the system: the user's Run key, and a
// daily task of the Task Scheduler where it serves.
#pragma once

#include <windows.h>

#include <string>

#include "history/schedule.h"

namespace history {

// The Run key; the tests name a key of their own.
struct RunKeyPlace {
  HKEY root = HKEY_CURRENT_USER;
  std::string key = kRunKey;
};

// Writes the Run key's value `name` (REG_SZ) as `data`; false when it cannot.
bool WriteRunValue(const RunKeyPlace& place, const std::string& name, const std::string& data);
// Removes the value; true also when it was not there.
bool RemoveRunValue(const RunKeyPlace& place, const std::string& name);

enum class TaskOutcome {
  Done,         // registered, or removed (or not there to remove)
  Unavailable,  // the Task Scheduler does not serve here (no service, no interface, or one that
                // does not keep a task's trigger and program: nothing is left registered then)
  Failed,       // it serves, but refused the task
};

// Registers (or replaces) the task `name` that runs `program` with `arguments` once a day, and
// as soon as it can when the computer was off at that time, as the user who registers it, only
// while that user is logged on. `why` says what failed.
TaskOutcome RegisterDailyTask(const std::string& name, const std::string& program, const std::string& arguments,
                              std::string& why);
TaskOutcome RemoveDailyTask(const std::string& name, std::string& why);

}  // namespace history
