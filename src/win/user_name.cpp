#include "win/user_name.h"

#include <windows.h>

namespace win {

std::wstring UserNameW() {
  wchar_t name[257] = {};  // a user name has at most 256 characters
  DWORD length = 257;
  if (!GetUserNameW(name, &length) || length == 0) return {};
  return std::wstring(name, length - 1);  // the length counts the terminating zero
}

}  // namespace win
