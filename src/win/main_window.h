// The application's main window while there is one (the wizard sheet); message boxes are owned
// by it. None at start-up.
#pragma once

#include <windows.h>

#include <string>

namespace win {

HWND MainWindow();
void SetMainWindow(HWND window);

// A message box with CP932 text and caption, shown by the user-interface thread; returns the
// button pressed.
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

}  // namespace win
