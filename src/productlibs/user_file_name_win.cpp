#include <windows.h>

#include "productlibs/user_file_name.h"
#include "win/wide.h"

int blibCreateFileNameFromUserName(std::string& out, const std::string&, const std::string&, const void*) {
  wchar_t name[257];
  DWORD length = 257;
  if (!GetUserNameW(name, &length) || length == 0) return 0;
  out = SafeFileNameFromUserName(win::Narrow(std::wstring_view(name, length - 1)));
  return 1;
}
