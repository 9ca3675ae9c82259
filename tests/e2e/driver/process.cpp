#include "driver/process.h"

#include <tlhelp32.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

#include "fixtures/start_process.h"
#include "win/wide.h"

namespace e2e {
namespace {

std::mutex started_mutex;
std::set<std::wstring>& StartedNames() {
  static std::set<std::wstring> names;
  return names;
}
std::set<DWORD>& LiveIds() {
  static std::set<DWORD> ids;
  return ids;
}

std::wstring Upper(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

Process Process::Start(const std::string& program, const std::string& arguments,
                       const std::string& work_folder) {
  return Start(program, win::Wide(arguments), work_folder);
}

Process Process::Start(const std::string& program, const std::wstring& arguments, const std::string& work_folder) {
  const std::wstring path = win::Wide(program);
  std::wstring command_line = L"\"" + path + L"\"";
  if (!arguments.empty()) command_line += L" " + arguments;
  std::wstring folder = work_folder.empty()
                            ? std::filesystem::path(path).parent_path().wstring()
                            : win::Wide(work_folder);
  PROCESS_INFORMATION info{};
  if (!fixtures::CreateProcessRetrying(path.c_str(), command_line, 0,
                                       folder.empty() ? nullptr : folder.c_str(), info))
    throw std::runtime_error("cannot start " + program + " (error " +
                             std::to_string(GetLastError()) + ")");
  win::KernelHandle thread(info.hThread);  // not waited on
  {
    std::lock_guard lock(started_mutex);
    StartedNames().insert(Upper(std::filesystem::path(path).filename().wstring()));
  }
  return Process(win::KernelHandle(info.hProcess), info.dwProcessId);
}

Process::Process(win::KernelHandle process, DWORD id) : process_(std::move(process)), id_(id) {
  std::lock_guard lock(started_mutex);
  LiveIds().insert(id_);
}

Process::Process(Process&& other) noexcept
    : process_(std::move(other.process_)), id_(std::exchange(other.id_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Release();
    process_ = std::move(other.process_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Process::~Process() { Release(); }

void Process::Release() {
  Kill();
  if (id_) {
    std::lock_guard lock(started_mutex);
    LiveIds().erase(std::exchange(id_, 0));
  }
}

bool Process::IsRunning() const {
  return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitForExit(Duration timeout) const {
  if (!process_) return std::nullopt;
  if (WaitForSingleObject(process_.Get(), ScaledMilliseconds(timeout)) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return code;
}

void Process::Kill() {
  if (!IsRunning()) return;
  TerminateProcess(process_.Get(), 1);
  WaitForSingleObject(process_.Get(), ScaledMilliseconds(kDefaultTimeout));
}

std::vector<DWORD> FindProcesses(const std::string& exe_name) {
  std::vector<DWORD> ids;
  win::FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  const std::wstring wanted = Upper(win::Wide(exe_name));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    if (Upper(std::filesystem::path(entry.szExeFile).filename().wstring()) == wanted)
      ids.push_back(entry.th32ProcessID);
  }
  return ids;
}

std::vector<DWORD> RunningStartedProcesses() {
  std::lock_guard lock(started_mutex);
  std::vector<DWORD> ids;
  for (DWORD id : LiveIds()) {
    win::KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
    if (process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT) ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> StartedProgramNames() {
  std::lock_guard lock(started_mutex);
  std::vector<std::string> names;
  for (const std::wstring& name : StartedNames()) names.push_back(win::Narrow(name));
  return names;
}

}  // namespace e2e
