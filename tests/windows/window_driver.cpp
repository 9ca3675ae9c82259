#include "window_driver.h"

#include "fixtures/timeout_scale.h"
#include "win/wide.h"

namespace testwin {

namespace {

struct Search {
  std::wstring caption;
  HWND except;
  HWND found = nullptr;
};

BOOL CALLBACK FindCaption(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId() || window == search->except || !IsWindowVisible(window)) return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  if (search->caption == title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND WaitForWindow(const std::string& caption, HWND except, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + ULONGLONG{timeoutMs} * fixtures::TimeoutScale();
  do {
    Search search{win::Wide(caption), except};
    EnumWindows(FindCaption, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(10);  // polling interval while waiting for the window, not a wait for an effect
  } while (GetTickCount64() < end);
  return nullptr;
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + ULONGLONG{timeoutMs} * fixtures::TimeoutScale();
  while (IsWindow(window)) {
    if (GetTickCount64() >= end) return false;
    Sleep(10);
  }
  return true;
}

std::string ControlText(HWND window, int id) {
  HWND control = GetDlgItem(window, id);
  wchar_t buffer[1024] = {};
  DWORD_PTR result = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &result);
  return win::Narrow(buffer);
}

std::string StaticTexts(HWND window) {
  std::string texts;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    if (lstrcmpiW(className, L"Static") != 0) continue;
    wchar_t buffer[1024] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(child, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &result);
    if (!buffer[0]) continue;
    if (!texts.empty()) texts += "\n";
    texts += win::Narrow(buffer);
  }
  return texts;
}

void TypeInto(HWND window, int id, const std::string& text) {
  HWND edit = GetDlgItem(window, id);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 5000, &result);
  SendMessageTimeoutW(edit, WM_CLEAR, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
  for (wchar_t c : win::Wide(text)) SendMessageTimeoutW(edit, WM_CHAR, c, 1, SMTO_ABORTIFHUNG, 5000, &result);
}

void Press(HWND window, int id) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

namespace {
BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (pid == GetCurrentProcessId() && lstrcmpW(className, L"#32770") == 0) {
    PostMessageW(window, WM_COMMAND, IDNO, 0);  // a Yes/No question has no Cancel
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}
}  // namespace

void CancelAllDialogs() { EnumWindows(CancelDialog, 0); }

Driver::Driver(std::function<void(Driver&)> script) : thread_([this, script] { script(*this); }) {}

Driver::~Driver() {
  if (thread_.joinable()) thread_.join();
}

void Driver::Fail(const std::string& what) {
  failures_.push_back(what);
  // Keep cancelling until the dialogs are gone, so the thread under test comes back.
  for (int i = 0; i < 50; ++i) {
    CancelAllDialogs();
    Sleep(20);
  }
}

std::vector<std::string> Driver::Finish() {
  if (thread_.joinable()) thread_.join();
  return failures_;
}

}  // namespace testwin
