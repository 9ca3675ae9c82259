// Windows belong to the user-interface thread. While an operation runs on a worker thread, the
// message boxes and dialogs it shows are handed to the user-interface thread, which shows them
// inside whatever message loop it is running (the same owner, texts, icons and buttons), and the
// worker waits for the answer. With no worker (a run with parameters, start-up) a call simply
// runs where it is made.
#pragma once

#include <windows.h>

#include <functional>

namespace win {

// While it stands, the thread that made it is the user-interface thread and must pump
// messages; calls from other threads run there. Every thread that may hand it calls must have
// ended, or stopped handing them, before it goes.
class UiThreadCalls {
 public:
  UiThreadCalls();
  ~UiThreadCalls();
  UiThreadCalls(const UiThreadCalls&) = delete;
  UiThreadCalls& operator=(const UiThreadCalls&) = delete;

 private:
  HWND window_ = nullptr;  // message-only: it receives the calls
};

// Runs `call` on the user-interface thread and gives its result (an exception it throws comes
// back here): at once when this is that thread or there is none, else there while this thread
// waits.
INT_PTR OnUiThread(const std::function<INT_PTR()>& call);

}  // namespace win
