// The application framework's own message box: owned by the main window, captioned with the
// application's title (the program's file name without extension), and with the warning icon
// added when the caller names no icon and the buttons are OK or OK/Cancel.
#pragma once

#include <windows.h>

#include <string>

namespace win {

std::string ApplicationTitle();
int ShowAppMessageBox(const std::string& text, UINT flags = MB_OK);

}  // namespace win
