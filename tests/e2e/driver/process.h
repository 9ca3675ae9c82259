// A program started for a test, as a user would start it, and never left running.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/wait.h"
#include "win/handle.h"

namespace e2e {

class Process {
 public:
  // Starts `program` (a CP932 path) with `arguments` as the rest of its command line, in
  // `work_folder` (empty: the program's own folder). Throws std::runtime_error when it cannot;
  // a start that Wine reports as ended while starting is tried again (fixtures/start_process.h).
  static Process Start(const std::string& program, const std::string& arguments = "",
                       const std::string& work_folder = "");
  // The same with arguments as the system passes them, which may hold what CP932 cannot.
  static Process Start(const std::string& program, const std::wstring& arguments, const std::string& work_folder = "");

  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process();

  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_.Get(); }
  bool IsRunning() const;
  // The exit code once the process has ended, or nothing when it still runs after `timeout`.
  std::optional<DWORD> WaitForExit(Duration timeout = kDefaultTimeout) const;
  // Ends the process if it still runs and waits until it has gone.
  void Kill();

 private:
  Process(win::KernelHandle process, DWORD id);
  void Release();  // kills the process if still running and forgets it

  win::KernelHandle process_;
  DWORD id_ = 0;
};

// Ids of the running processes whose program file is named `exe_name` (any case).
std::vector<DWORD> FindProcesses(const std::string& exe_name);

// File names of every program Process::Start has started in this test program.
std::vector<std::string> StartedProgramNames();
// Ids of the started programs whose Process objects still stand and which still run.
std::vector<DWORD> RunningStartedProcesses();

}  // namespace e2e
