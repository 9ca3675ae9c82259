#include "operations/init/delete_frame_file_win.h"

#include <windows.h>

#include <string>

#include "operations/manager/tavora_manage_win.h"
#include "productlibs/preview_report.h"
#include "win/wide.h"

bool DeleteFrameFile(TavoraManage& manage) {
  const std::string path = manage.GetFrameFilePath();
  if (path.empty()) return true;
  return DeleteFileW(win::Wide(path).c_str()) != 0;
}

void PreviewDeleteFrameFile(TavoraManage& manage, PreviewReport& report) {
  const std::string frameFile = manage.GetFrameFilePath();
  if (!frameFile.empty()) report.Add("frame file deleted " + frameFile, true);
}
