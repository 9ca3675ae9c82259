#include "operations/file_data_step_win.h"

#include "core/text.h"
#include "operations/staging_record.h"
#include "operations/tavora_manage_win.h"
#include "productlibs/file_helpers.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "win/wide.h"

namespace {

win::FileHandle CreateTemporary(const std::string& path) {
  // Others may read and write it; read here too, to copy a large file on from it.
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

bool FileDataStep::CloseTemporary(const FILETIME* modified) {
  const bool timed = !modified || SetFileTime(temp_.Get(), nullptr, nullptr, modified);
  return CloseHandle(temp_.Release()) && timed;
}

HANDLE FileDataStep::Temporary() { return temp_ || Create() ? temp_.Get() : nullptr; }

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
  tempPath_ = folder + "TavoraCnv.tmp";
  staging::Note(tempPath_);
  temp_ = CreateTemporary(tempPath_);
  onDisk_ = static_cast<bool>(temp_);
  if (temp_) return true;
  const int cause = FileErrorCause(GetLastError());
  log(text::Format("Tmpﾌｧｲﾙ作成ｴﾗｰ %s m_cause=%d", tempPath_.c_str(), cause) + FileExceptionCauseText(cause));
  for (int n = 1; n <= 9; ++n) {
    tempPath_ = text::Format("%s%s%d%s", folder.c_str(), "TavoraCnv", n, ".tmp");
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
