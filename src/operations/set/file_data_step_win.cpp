#include "operations/set/file_data_step_win.h"

#include "core/text.h"
#include "operations/staging/file_errors_win.h"
#include "operations/staging/staging_record.h"
#include "productlibs/file_helpers.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "win/wide.h"

namespace {

win::FileHandle CreateTemporary(const std::string& path) {
  // A name of this run's own: another run never shares it. Converters read and rewrite it by
  // its name while it is open here.
  return win::FileHandle(CreateFileW(win::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

FileDataStep::~FileDataStep() {
  temp_.Reset();
  // One the step cannot delete is removed by the next run.
  if (onDisk_ && !staging::Remove(tempPath_) && log_)
    BFL_CTavoraUtil::LogOutput(log_, text::Format("Tmpﾌｧｲﾙ削除ｴﾗｰ %s", tempPath_.c_str()));
}

bool FileDataStep::CloseTemporary() { return CloseHandle(temp_.Release()) != 0; }

HANDLE FileDataStep::Rewound() {
  if (temp_) {
    LARGE_INTEGER start{};
    if (SetFilePointerEx(temp_.Get(), start, nullptr, FILE_BEGIN)) return temp_.Get();
    temp_.Reset();  // made afresh below
  }
  return Create() ? temp_.Get() : nullptr;
}

bool FileDataStep::Create() {
  auto log = [&](const std::string& line) {
    if (log_) BFL_CTavoraUtil::LogOutput(log_, line);
  };
  const std::string folder = BGB_sCSys.Folder(SystemFolder::TempFolder);
  if (lfileCheckPath(folder) == -1 && !lfileCreateSubDir(folder)) {
    log(text::Format("Tmpﾌｫﾙﾀﾞ作成ｴﾗｰ %s", folder.c_str()));
    return false;
  }
  const unsigned long process = GetCurrentProcessId();
  tempPath_ = text::Format("%sTavoraCnv%lu.tmp", folder.c_str(), process);
  staging::Note(tempPath_);
  temp_ = CreateTemporary(tempPath_);
  onDisk_ = static_cast<bool>(temp_);
  if (temp_) return true;
  log(FileErrorLogText("Tmpﾌｧｲﾙ作成ｴﾗｰ", tempPath_, GetLastError()));
  for (int n = 1; n <= 9; ++n) {
    tempPath_ = text::Format("%sTavoraCnv%d-%lu.tmp", folder.c_str(), n, process);
    staging::Note(tempPath_);
    temp_ = CreateTemporary(tempPath_);
    onDisk_ = static_cast<bool>(temp_);
    if (temp_) {
      log(text::Format("Tmpﾌｧｲﾙ名称変えて作成 %d回目で成功", n));
      return true;
    }
  }
  return false;
}

bool FileDataStep::AlreadyTaken(const std::string& target) { return !taken_.TakeFirst(target); }

TargetState FileDataStep::StateOf(const std::string& target) {
  const std::string folder = text::FolderOf(target);
  if (!folder.empty()) {
    const auto [known, added] = folderThere_.try_emplace(text::ToLower(folder), false);
    if (added) known->second = lfileCheckPath(folder) == 1;
    if (!known->second) return TargetState::Absent;
  }
  switch (lfileCheckPath(target)) {
    case 0: return TargetState::File;
    case 1: return TargetState::Folder;
    default: return TargetState::Absent;
  }
}
