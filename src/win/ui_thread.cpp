#include "win/ui_thread.h"

#include <atomic>
#include <exception>

#include "win/handle.h"

namespace win {

namespace {

constexpr UINT kRunCall = WM_APP + 1;
constexpr wchar_t kClassName[] = L"TavoraUiThreadCalls";

std::atomic<HWND> g_window{nullptr};
std::atomic<DWORD> g_thread{0};

struct Call {
  const std::function<INT_PTR()>* call;
  INT_PTR result = 0;
  std::exception_ptr error;
  HANDLE done;
};

void Run(Call& c) {
  try {
    c.result = (*c.call)();
  } catch (...) {
    c.error = std::current_exception();  // never through the window procedure
  }
  SetEvent(c.done);
}

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunCall) {
    Run(*reinterpret_cast<Call*>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterCallClass() {
  static const bool registered = [] {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = CallWindowProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kClassName;
    return RegisterClassExW(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

UiThreadCalls::UiThreadCalls() {
  if (RegisterCallClass())
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) return;  // calls then run on their own threads, as boxes of any thread can
  g_thread.store(GetCurrentThreadId());
  g_window.store(window_);
}

UiThreadCalls::~UiThreadCalls() {
  if (!window_) return;
  g_window.store(nullptr);
  g_thread.store(0);
  // A call handed over just before is still answered.
  MSG message;
  // (Only those: a quit posted to the thread may come out of the queue here too.)
  while (PeekMessageW(&message, window_, kRunCall, kRunCall, PM_REMOVE))
    if (message.message == kRunCall && message.lParam) Run(*reinterpret_cast<Call*>(message.lParam));
  DestroyWindow(window_);
}

INT_PTR OnUiThread(const std::function<INT_PTR()>& call) {
  const HWND window = g_window.load();
  if (!window || GetCurrentThreadId() == g_thread.load()) return call();
  KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Call c{&call, 0, nullptr, done.Get()};
  if (!done || !PostMessageW(window, kRunCall, 0, reinterpret_cast<LPARAM>(&c))) return call();
  WaitForSingleObject(done.Get(), INFINITE);
  if (c.error) std::rethrow_exception(c.error);
  return c.result;
}

}  // namespace win
