#include "win/app_message_box.h"

#include "win/main_window.h"
#include "win/wide.h"

namespace win {

std::string ApplicationTitle() {
  wchar_t path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return Narrow(name);
}

int ShowAppMessageBox(const std::string& text, UINT flags) {
  const UINT buttons = flags & MB_TYPEMASK;
  if ((flags & MB_ICONMASK) == 0 && (buttons == MB_OK || buttons == MB_OKCANCEL)) flags |= MB_ICONEXCLAMATION;
  return ShowMessageBox(MainWindow(), text, ApplicationTitle(), flags);
}

}  // namespace win
