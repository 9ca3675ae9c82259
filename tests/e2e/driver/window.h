// Finding a program's windows and working its controls as a user would: reading texts, typing
// into edits, choosing radio buttons and pressing buttons. Texts are CP932.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver/process.h"
#include "driver/wait.h"

namespace e2e {

// SendMessage to another program's window, giving up (result 0) when it does not answer in time.
LRESULT SendBounded(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Which top-level windows to look for; an empty field matches anything.
struct WindowQuery {
  std::string class_name;  // e.g. "#32770" for dialogs, message boxes and property sheets
  std::string caption;     // the whole caption, compared exactly
};

// The visible top-level windows of `process` that match `query`, topmost first.
std::vector<HWND> FindWindows(const Process& process, const WindowQuery& query = {});
std::vector<HWND> FindWindows(DWORD process_id, const WindowQuery& query = {});
// Every window of the process that has no parent, shown or hidden, message-only windows too:
// each belongs to a thread that must answer it.
std::vector<HWND> AllWindows(const Process& process);
// Waits for such a window; nullptr when none appeared within `timeout`.
HWND WaitForWindow(const Process& process, const WindowQuery& query = {},
                   Duration timeout = kDefaultTimeout);
// Waits until no such window is left or the process has ended; false when one still stands.
bool WaitForNoWindow(const Process& process, const WindowQuery& query = {},
                     Duration timeout = kDefaultTimeout);

std::string ClassName(HWND window);
// The window's text as its owner holds it (for edits: what is typed in them now).
std::string WindowText(HWND window);
// The control `id` anywhere below `dialog` (property sheets nest their pages); nullptr if none.
HWND FindControl(HWND dialog, int id);
// Visible controls below `dialog` of the given class (any class when empty), in tab order.
std::vector<HWND> FindControls(HWND dialog, const std::string& class_name = "");
// The button below `dialog` whose text is `text`, with or without its "&" mnemonic marks.
HWND FindButton(HWND dialog, const std::string& text);
// "はい(&Y)" -> "はい(Y)": the text as the user reads it.
std::string WithoutMnemonic(const std::string& text);

std::string ControlText(HWND dialog, int id);
// The texts of the visible static controls below `dialog` that show text, in tab order.
std::vector<std::string> StaticTexts(HWND dialog);
// Replaces an edit's text, as typing over it does (the owner is told of the change).
bool SetEditText(HWND dialog, int id, const std::string& text);
// The same with text as the system holds it, which may hold what CP932 cannot.
bool SetEditText(HWND dialog, int id, const std::wstring& text);
bool IsEnabled(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);
// Clicks a radio button and waits until it shows as chosen.
bool ChooseRadio(HWND dialog, int id);
bool ChooseRadio(HWND dialog, const std::string& text);
// Clicks an enabled, visible button. Returns at once: what the click opens is waited for
// separately. False when there is no such button or it cannot be pressed.
bool PressButton(HWND dialog, int id);
bool PressButton(HWND dialog, const std::string& text);
bool PressButton(HWND button);

// One line per window below `window`: class, id, style and text; for failure messages.
std::string DescribeWindow(HWND window);

}  // namespace e2e
