// The command line: keys (/key or -key) and the values that follow each key.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "operations/manager/manage_state.h"

class CSysCommandLineInfo {
 public:
  using VersionSelector = std::function<void(const std::string&)>;
  CSysCommandLineInfo(ManageState& state, VersionSelector selectVersion)
      : state_(state), selectVersion_(std::move(selectVersion)) {}

  // Called once per argument, in order; `flag` is true when the argument began with / or -
  // (which has been removed). `last` is not used.
  void ParseParam(const char* param, bool flag, bool last);

 private:
  void Value(const std::string& value);
  ManageState& state_;
  VersionSelector selectVersion_;
  std::string pendingKey_;
};

// Hands each argument to ParseParam as the application framework does: a leading / or - is
// removed and marks a key.
void ParseCommandLine(CSysCommandLineInfo& info, const std::vector<std::string>& args);
