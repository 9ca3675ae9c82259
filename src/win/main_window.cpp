#include "win/main_window.h"

#include "win/wide.h"

namespace win {

namespace {
HWND g_mainWindow = nullptr;
}

HWND MainWindow() { return g_mainWindow && IsWindow(g_mainWindow) ? g_mainWindow : nullptr; }
void SetMainWindow(HWND window) { g_mainWindow = window; }

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

}  // namespace win
