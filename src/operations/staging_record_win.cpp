#include "operations/staging_record.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "core/text.h"
#include "operations/safe_relative_path.h"
#include "productlibs/file_helpers.h"
#include "productlibs/system_object.h"
#include "win/handle.h"
#include "win/wide.h"

namespace staging {
namespace {

struct Line {
  DWORD process = 0;
  std::string staged, restoreTo;
};

std::string RecordPath() {
  const std::string& folder = BGB_sCSys.Folder(SystemFolder::TempFolder);
  return folder.empty() ? std::string() : folder + "Tavora_staged.txt";
}

// Never destroyed: the manager, a global, may still use it while the program's globals go.
std::set<std::string>& NotedHere() {
  static auto* noted = new std::set<std::string>;
  return *noted;
}

// Staged files this run could not remove: their lines outlive the run (never destroyed, as above).
std::set<std::string>& LeftForNextRun() {
  static auto* left = new std::set<std::string>;
  return *left;
}

// The record, held open for appending from the first note of a run until ForgetMine, so that
// a run that stages thousands of files opens it once.
struct Held {
  std::string path;
  win::FileHandle handle;
};
Held& HeldRecord() {
  static auto* held = new Held;  // never destroyed, as NotedHere
  return *held;
}

HANDLE OpenRecord(const std::string& record) {
  Held& held = HeldRecord();
  if (held.handle && held.path == record) return held.handle.Get();
  held = {};
  lfileCreateSubDir(BGB_sCSys.Folder(SystemFolder::TempFolder));
  // No FILE_SHARE_DELETE: another run cannot replace the record under this one's appends.
  held.handle.Reset(CreateFileW(win::Wide(record).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  held.path = record;
  return held.handle.Get();
}

std::vector<Line> ReadLines(const std::string& record) {
  std::vector<Line> lines;
  std::ifstream in(std::filesystem::path(win::Wide(record)), std::ios::binary);
  std::string text;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::size_t first = text.find('\t'), second = first == std::string::npos ? first : text.find('\t', first + 1);
    if (second == std::string::npos) continue;  // not a line of ours
    lines.push_back({static_cast<DWORD>(text::LeadingInteger(text)), text.substr(first + 1, second - first - 1),
                     text.substr(second + 1)});
  }
  return lines;
}

void WriteLines(const std::string& record, const std::vector<Line>& lines) {
  if (lines.empty()) {
    DeleteFileW(win::Wide(record).c_str());
    return;
  }
  const std::string next = record + ".new";
  {
    std::ofstream out(std::filesystem::path(win::Wide(next)), std::ios::binary | std::ios::trunc);
    for (const Line& line : lines) out << line.process << '\t' << line.staged << '\t' << line.restoreTo << "\r\n";
    if (!out) return;
  }
  MoveFileExW(win::Wide(next).c_str(), win::Wide(record).c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool IsRunning(DWORD process) {
  if (process == GetCurrentProcessId()) return true;
  win::KernelHandle handle(OpenProcess(SYNCHRONIZE, FALSE, process));
  return handle && WaitForSingleObject(handle.Get(), 0) == WAIT_TIMEOUT;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string NameBeside(const std::string& target) {
  std::string name = target + ".saving";
  for (int n = 1; lfileCheckPath(name) != -1; ++n) name = text::Format("%s.saving%d", target.c_str(), n);
  return name;
}

bool IsStagingName(const std::string& path) {
  const std::string name = text::FileNameOf(path);
  if (name.empty() || name.size() == path.size()) return false;  // a full path only
  if (EndsWith(name, ".( -_- ﾒ )") && name.size() > 10) return true;
  if (text::StartsWithNoCase(name, "TavoraCnv") && text::EqualNoCase(text::ExtensionOf(name), ".tmp")) return true;
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  return end > 7 && name.compare(end - 7, 7, ".saving") == 0;
}

void Note(const std::string& staged, const std::string& restoreTo) {
  const std::string record = RecordPath();
  if (record.empty() || !NotedHere().insert(staged + '\t' + restoreTo).second) return;
  // One write per line, straight to the system: the line is in the record before the staged
  // file exists, so that a run killed at any point leaves it behind.
  const std::string line = text::Format("%lu\t%s\t%s\r\n", GetCurrentProcessId(), staged.c_str(), restoreTo.c_str());
  HANDLE file = OpenRecord(record);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE || !WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
    HeldRecord().handle.Reset();  // tried afresh by the next note
}

bool Remove(const std::string& staged) {
  const std::wstring wide = win::Wide(staged);
  if (DeleteFileW(wide.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)
    return true;
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (DeleteFileW(wide.c_str()) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  LeftForNextRun().insert(staged);
  return false;
}

void ForgetMine() {
  const std::string record = RecordPath();
  HeldRecord() = {};  // the record is rewritten below: this process lets go of it first
  if (record.empty() || NotedHere().empty()) return;
  NotedHere().clear();
  std::vector<Line> kept;
  for (Line& line : ReadLines(record))
    if (line.process != GetCurrentProcessId() || LeftForNextRun().count(line.staged)) kept.push_back(std::move(line));
  LeftForNextRun().clear();
  WriteLines(record, kept);
}

void CleanUpInterrupted() {
  const std::string record = RecordPath();
  HeldRecord() = {};
  if (record.empty() || lfileCheckPath(record) != 0) return;
  std::vector<Line> kept;
  for (Line& line : ReadLines(record)) {
    if (IsRunning(line.process)) {
      kept.push_back(std::move(line));
      continue;
    }
    // A relative path would name a file of whatever folder this run was started in.
    if (!IsStagingName(line.staged) || !IsFullPath(line.staged) || lfileCheckPath(line.staged) != 0) continue;
    if (!line.restoreTo.empty() && !IsFullPath(line.restoreTo)) continue;
    const std::wstring staged = win::Wide(line.staged);
    SetFileAttributesW(staged.c_str(), FILE_ATTRIBUTE_NORMAL);
    const bool done = line.restoreTo.empty()
                          ? DeleteFileW(staged.c_str()) != 0
                          : MoveFileExW(staged.c_str(), win::Wide(line.restoreTo).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (!done) kept.push_back(std::move(line));  // tried again by the next run
  }
  WriteLines(record, kept);
}

}  // namespace staging
