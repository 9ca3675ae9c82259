#include "history/schedule.h"

namespace history {

std::string RunValueName(const std::string& version) { return "Tavora History " + version; }

std::string HistoryRunArguments(const std::string& version) { return "/quiet /func history /ver " + version; }

std::string RunValueData(const std::string& program, const std::string& version) {
  return "\"" + program + "\" " + HistoryRunArguments(version);
}

std::string DailyTaskName(const std::string& version, const std::string& userName) {
  return RunValueName(version) + " (" + userName + ")";
}

}  // namespace history
