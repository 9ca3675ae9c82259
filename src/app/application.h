// The application object: one run per process, all of it inside InitInstance.
#pragma once

#include "app/command_line.h"
#include "win/run_lock.h"

#include <optional>
#include <string>
#include <vector>

class RARARORUze {
 public:
  // The start-up sequence; always false: no message loop runs afterwards.
  bool InitInstance();
  int ExitInstance();
  // Every help request opens the help file at its table of contents.
  void HelpRequest(unsigned long data, unsigned int command);
  // The dispatch after start-up: the wizard, or one operation without a window.
  void RunWizard();

  const std::string& HelpFilePath() const { return helpFilePath_; }

 private:
  bool StartUpChecksPass(int installedCount, const std::vector<std::string>& installed);
  std::string helpFilePath_;
  // What the command line asks of the history.
  HistoryRequest history_;
  // Held from the start of the run to the end of the process: no second run of the same user
  // starts meanwhile.
  std::optional<win::RunLock> runLock_;
};

extern RARARORUze theApp;

// The program's arguments (without the program name), as CP932 texts. An argument CP932 cannot
// hold exactly comes with each character it lacks as '?', and is added to `inexact` as well.
std::vector<std::string> ProgramArguments(std::vector<std::string>& inexact);
