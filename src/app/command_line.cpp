#include "app/command_line.h"

#include "core/text.h"

namespace {
const char* const kKeys[] = {"func",    "file",     "ver",     "restore", "equip", "chkpro", "nsave",
                             "vershift", "preview", "quiet", "history", "off"};

// Whether every character of `value` is one of `letters`.
bool OnlyLetters(const std::string& value, const char* letters) {
  return !value.empty() && value.find_first_not_of(letters) == std::string::npos;
}
}  // namespace

void CSysCommandLineInfo::ParseParam(const char* param, bool flag, bool) {
  state_.commandLine = true;
  std::string lowered = text::ToLower(param);
  if (flag) {
    pendingKey_.clear();
    for (const char* key : kKeys)
      if (lowered == key) pendingKey_ = key;
    // An unknown key is passed over as before; only the exit code tells of it.
    if (pendingKey_.empty()) state_.RecordExit(ExitCode::kUsageError);
    if (pendingKey_ == "preview") state_.preview = true;
    if (pendingKey_ == "quiet") state_.quiet = true;
    if (pendingKey_ == "off") history_.off = true;
    return;
  }
  Value(lowered);
}

void CSysCommandLineInfo::Value(const std::string& value) {
  // What a value means is unchanged by its being wrong: a wrong value is only recorded.
  bool understood = true;
  if (pendingKey_ == "func") {
    const HistoryRequest::Function history = value == "history"    ? HistoryRequest::kRun
                                             : value == "schedule" ? HistoryRequest::kSchedule
                                                                   : HistoryRequest::kNone;
    if (value == "init") state_.mode = kModeInitialize;
    else if (value == "save") state_.mode = kModeSave;
    else if (value == "restore") state_.mode = kModeRestore;
    else if (value == "undo") state_.mode = kModeUndo;
    else if (history != HistoryRequest::kNone) state_.mode = kModeNone;
    else {
      state_.RecordExit(ExitCode::kUsageError);
      return;  // not a function: equipment 1 is not marked either
    }
    history_.function = history;  // the last function named wins, of either kind
  } else if (pendingKey_ == "file") {
    state_.environmentFile = value;
    fileGiven_ = true;
  } else if (pendingKey_ == "history") {
    understood = HistoryValue(value);
  } else if (pendingKey_ == "ver") {
    selectVersion_(value);
  } else if (pendingKey_ == "restore") {
    if (text::Find(value, 'f') != std::string::npos) state_.restoreKinds |= kDataFrame;
    if (text::Find(value, 'r') != std::string::npos) state_.restoreKinds |= kDataRegistry;
    if (text::Find(value, 'i') != std::string::npos) state_.restoreKinds |= kDataFiles;
    understood = OnlyLetters(value, "fri");
  } else if (pendingKey_ == "chkpro") {
    if (value == "yes") state_.checkRunning = true;
    understood = value == "yes" || value == "no";
  } else if (pendingKey_ == "nsave") {
    if (text::Find(value, 'i') != std::string::npos) state_.skipSaveKinds |= kDataFiles;
    understood = OnlyLetters(value, "i");
  } else if (pendingKey_ == "vershift") {
    if (value == "yes") state_.versionShift = true;
    understood = value == "yes" || value == "no";
  } else if (pendingKey_ == "equip") {
    // accepted, without effect
  } else {
    understood = false;  // a value without a key, or after /preview, /quiet or /off, which take none
  }
  if (!understood) state_.RecordExit(ExitCode::kUsageError);
  state_.selectedEquipments[0] = true;
}

bool CSysCommandLineInfo::HistoryValue(const std::string& value) {
  historyGiven_ = true;
  // "yyyy-mm-dd hh:mm" split at its space by a command line without quotes: the time completes
  // the day before it.
  if (history::IsTimeOfDay(value) && history_.whenText.size() == 10 && history_.when)
    history_.whenText += " " + value;
  else
    history_.whenText = value;
  history_.when = history::ParseWhen(history_.whenText);
  return history_.when.has_value();
}

void CSysCommandLineInfo::Finish() {
  const bool historyFunction = history_.function != HistoryRequest::kNone;
  history_.refused = historyGiven_ && (!history_.when || state_.mode != kModeRestore || fileGiven_);
  const bool misplaced = history_.refused || (history_.off && history_.function != HistoryRequest::kSchedule) ||
                         (fileGiven_ && historyFunction);
  if (misplaced) state_.RecordExit(ExitCode::kUsageError);
}

void ParseCommandLine(CSysCommandLineInfo& info, const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool flag = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
    info.ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag, i + 1 == args.size());
  }
  info.Finish();
}
