#include "app/command_line.h"

#include "core/text.h"

namespace {
const char* const kKeys[] = {"func", "file", "ver", "restore", "equip", "chkpro", "nsave", "vershift"};
}

void CSysCommandLineInfo::ParseParam(const char* param, bool flag, bool) {
  state_.commandLine = true;
  std::string lowered = text::ToLower(param);
  if (flag) {
    pendingKey_.clear();
    for (const char* key : kKeys)
      if (lowered == key) pendingKey_ = key;
    return;
  }
  Value(lowered);
}

void CSysCommandLineInfo::Value(const std::string& value) {
  if (pendingKey_ == "func") {
    if (value == "init") state_.mode = kModeInitialize;
    else if (value == "save") state_.mode = kModeSave;
    else if (value == "restore") state_.mode = kModeRestore;
    else if (value == "undo") state_.mode = kModeUndo;
    else return;  // not a function: equipment 1 is not marked either
  } else if (pendingKey_ == "file") {
    state_.environmentFile = value;
  } else if (pendingKey_ == "ver") {
    selectVersion_(value);
  } else if (pendingKey_ == "restore") {
    if (text::Find(value, 'f') != std::string::npos) state_.restoreKinds |= kDataFrame;
    if (text::Find(value, 'r') != std::string::npos) state_.restoreKinds |= kDataRegistry;
    if (text::Find(value, 'i') != std::string::npos) state_.restoreKinds |= kDataFiles;
  } else if (pendingKey_ == "chkpro") {
    if (value == "yes") state_.checkRunning = true;
  } else if (pendingKey_ == "nsave") {
    if (text::Find(value, 'i') != std::string::npos) state_.skipSaveKinds |= kDataFiles;
  } else if (pendingKey_ == "vershift") {
    if (value == "yes") state_.versionShift = true;
  }
  state_.selectedEquipments[0] = true;
}

void ParseCommandLine(CSysCommandLineInfo& info, const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool flag = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
    info.ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag, i + 1 == args.size());
  }
}
