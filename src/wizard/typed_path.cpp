#include "wizard/typed_path.h"

#include <windows.h>

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "win/wide.h"

namespace wizard {

std::optional<std::string> ExactTypedPath(const std::wstring& path) {
  std::optional<std::string> exact = win::ExactCp932(path);
  if (!exact)
    g_manage.ShowMessage(text::Format("ファイル名に使用できない文字が含まれています。\n別のファイル名を指定してください。\n\n"
                                      "ﾊﾟｽ：%s\n\n使用できない文字は ? で示しています。",
                                      win::Narrow(path).c_str()),
                         MB_ICONWARNING);
  return exact;
}

}  // namespace wizard
