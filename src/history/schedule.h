// How the history run is registered to run by itself: a value of the user's Run key starts it at
// every logon, and where the system's Task Scheduler serves, a daily task starts it too. Each
// version has its own: the run names the version it saves.
#pragma once

#include <string>

namespace history {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run key's value name for `version`: "Tavora History 6.00".
std::string RunValueName(const std::string& version);
// The arguments of the history run of `version`: "/quiet /func history /ver 6.00".
std::string HistoryRunArguments(const std::string& version);
// The Run value's data: the program, quoted, and those arguments.
std::string RunValueData(const std::string& program, const std::string& version);
// The daily task's name for `version` and the user: tasks of every user share one folder.
std::string DailyTaskName(const std::string& version, const std::string& userName);

}  // namespace history
