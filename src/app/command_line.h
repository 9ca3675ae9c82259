// The command line: keys (/key or -key) and the values that follow each key.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/point_choice.h"
#include "operations/manager/manage_state.h"

// What a command line asks of the history, beside the manager's choices:
//   /func history            the history run: a new point when the environment changed
//   /func schedule [/off]    the history run registered to run by itself (or no longer)
//   /history <when>          with /func restore: the point of the history to set from
struct HistoryRequest {
  enum Function { kNone, kRun, kSchedule };
  Function function = kNone;
  bool off = false;
  std::string whenText;              // /history's value as given
  std::optional<history::When> when;  // and as read, when it is one
  // /history given where a set from it cannot run (a value that is no time, beside /file, with
  // another function): the run does nothing.
  bool refused = false;
};

class CSysCommandLineInfo {
 public:
  using VersionSelector = std::function<void(const std::string&)>;
  CSysCommandLineInfo(ManageState& state, HistoryRequest& history, VersionSelector selectVersion)
      : state_(state), history_(history), selectVersion_(std::move(selectVersion)) {}

  // Called once per argument, in order; `flag` is true when the argument began with / or -
  // (which has been removed). `last` is not used.
  void ParseParam(const char* param, bool flag, bool last);
  // After the last argument: keys that only go with a function other than the one chosen
  // (/history without a set, /off without /func schedule, /file with the history run or its
  // registration, /file and /history together) are usage errors.
  void Finish();

 private:
  void Value(const std::string& value);
  bool HistoryValue(const std::string& value);
  ManageState& state_;
  HistoryRequest& history_;
  VersionSelector selectVersion_;
  std::string pendingKey_;
  bool fileGiven_ = false;
  bool historyGiven_ = false;
};

// Hands each argument to ParseParam as the application framework does (a leading / or - is
// removed and marks a key), then calls Finish.
void ParseCommandLine(CSysCommandLineInfo& info, const std::vector<std::string>& args);
