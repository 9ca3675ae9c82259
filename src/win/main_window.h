// The application's main window while there is one (the wizard sheet); message boxes are owned
// by it. None at start-up.
#pragma once

#include <windows.h>

#include <string>

namespace win {

HWND MainWindow();
void SetMainWindow(HWND window);

// A message box with CP932 text and caption, shown by the user-interface thread; returns the
// button pressed. In an unattended run nothing is shown: the message is recorded and takes
// `unattendedAnswer` (0: the answer that changes least; see win/unattended.h).
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags,
                   int unattendedAnswer = 0);

}  // namespace win
