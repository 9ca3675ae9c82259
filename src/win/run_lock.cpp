#include "win/run_lock.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "win/user_name.h"
#include "win/wide.h"

namespace win {

std::string CurrentUserId() {
  HANDLE raw = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
    KernelHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    LPWSTR text = nullptr;
    if (size > 0 && GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
      LocalMemory owner(text);
      return Narrow(text);
    }
  }
  return Narrow(UserNameW());
}

std::optional<RunLock> RunLock::Take(const std::string& prefix) {
  // A name of the user's own in the global namespace holds across the sessions of one user (a
  // remote session beside the console); the session's namespace when the global one is refused.
  const std::wstring name = Wide(prefix + CurrentUserId());
  for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
    KernelHandle mutex(CreateMutexW(nullptr, FALSE, (space + name).c_str()));
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) return std::nullopt;
    if (mutex) return RunLock(std::move(mutex));
  }
  return RunLock(KernelHandle());
}

}  // namespace win
