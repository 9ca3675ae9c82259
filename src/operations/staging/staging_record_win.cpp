#include "operations/staging/staging_record.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "core/text.h"
#include "operations/staging/safe_relative_path.h"
#include "operations/staging/staging_record_line.h"
#include "productlibs/file_helpers.h"
#include "productlibs/system_object.h"
#include "win/handle.h"
#include "win/wide.h"

namespace staging {
namespace {

using Line = RecordLine;

// A record is a few lines for each file a run stages; one far larger than any run writes is not
// read (nor rewritten).
constexpr std::uintmax_t kMaxRecordBytes = 64u << 20;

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

// The lines of the record; `foreign`, when given, hears of each line of another shape (which
// is not kept). False when the record is too large to be one of ours: nothing is read.
bool ReadLines(const std::string& record, std::vector<Line>& lines,
               const std::function<void(const std::string&)>& foreign = {}) {
  lines.clear();
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(win::Wide(record), error);
  if (!error && size > kMaxRecordBytes) return false;
  std::ifstream in(std::filesystem::path(win::Wide(record)), std::ios::binary);
  std::string text;
  while (std::getline(in, text)) {
    if (std::optional<Line> line = ParseRecordLine(text))
      lines.push_back(std::move(*line));
    else if (foreign && !(text.empty() || text == "\r"))
      foreign(text);
  }
  return true;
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

}  // namespace

std::string NameBeside(const std::string& target) {
  std::string name = target + ".saving";
  for (int n = 1; lfileCheckPath(name) != -1; ++n) name = text::Format("%s.saving%d", target.c_str(), n);
  return name;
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
  std::vector<Line> lines, kept;
  if (!ReadLines(record, lines)) return;
  for (Line& line : lines)
    if (line.process != GetCurrentProcessId() || LeftForNextRun().count(line.staged)) kept.push_back(std::move(line));
  LeftForNextRun().clear();
  WriteLines(record, kept);
}

void CleanUpInterrupted(const std::vector<std::string>& productFolders,
                        const std::function<void(const std::string&)>& log) {
  const std::string record = RecordPath();
  HeldRecord() = {};
  if (record.empty() || lfileCheckPath(record) != 0) return;
  auto drop = [&](const std::string& text, const std::string& reason) {
    if (!log) return;
    std::string shown = text;  // one line of the log, whatever the record held
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    log(text::Format("ｽﾃｰｼﾞﾝｸﾞ記録の行を破棄 %s (%s)", shown.c_str(), reason.c_str()));
  };
  std::vector<Line> lines, kept;
  if (!ReadLines(record, lines, [&](const std::string& text) { drop(text, "not a line of the record"); })) {
    drop(record, "too large to be read");
    return;
  }
  const std::string& temp = BGB_sCSys.Folder(SystemFolder::TempFolder);
  for (Line& line : lines) {
    if (IsRunning(line.process)) {
      kept.push_back(std::move(line));
      continue;
    }
    // Only a file this program stages beside a target of the product is removed or put back.
    if (const std::optional<std::string> refusal = RefusalOf(line, productFolders, temp)) {
      drop(text::Format("%lu\t%s\t%s", line.process, line.staged.c_str(), line.restoreTo.c_str()), *refusal);
      continue;
    }
    if (lfileCheckPath(line.staged) != 0) continue;  // gone, or a folder: nothing of ours to clean up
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
