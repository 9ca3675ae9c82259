// Drives the modal windows of this process from a second thread, as a user would: waits (with a
// bound) for a top-level window by its caption, reads its texts, types into an edit and presses
// buttons. The thread under test stays inside the modal loop meanwhile.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testwin {

// A visible top-level window of this process with this caption (CP932), other than `except`;
// none when it does not appear within the bound.
HWND WaitForWindow(const std::string& caption, HWND except = nullptr, DWORD timeoutMs = 15000);
// Waits until the window is gone; false when it stays.
bool WaitUntilGone(HWND window, DWORD timeoutMs = 15000);
// Every text of the window's static controls, joined by line feeds (CP932).
std::string StaticTexts(HWND window);
std::string ControlText(HWND window, int id);
// Replaces an edit's text by typing: selects all, then one WM_CHAR per character.
void TypeInto(HWND window, int id, const std::string& text);
// Presses a dialog or message box button by its id.
void Press(HWND window, int id);
// Cancels every dialog of this process, so that a test that lost its way ends instead of hanging.
void CancelAllDialogs();

// Runs `script` on a thread of its own; failures it reports with Fail() are collected and the
// dialogs are cancelled so that the thread under test returns.
class Driver {
 public:
  explicit Driver(std::function<void(Driver&)> script);
  ~Driver();
  void Fail(const std::string& what);
  // Joins the thread; the failures reported.
  std::vector<std::string> Finish();

 private:
  std::vector<std::string> failures_;
  std::thread thread_;
};

}  // namespace testwin
