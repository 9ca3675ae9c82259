#include "win/main_window.h"

#include "win/ui_thread.h"
#include "win/unattended.h"
#include "win/wide.h"

namespace win {

namespace {
HWND g_mainWindow = nullptr;
}

HWND MainWindow() { return g_mainWindow && IsWindow(g_mainWindow) ? g_mainWindow : nullptr; }
void SetMainWindow(HWND window) { g_mainWindow = window; }

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags,
                   int unattendedAnswer) {
  if (Unattended()) return RecordUnattended(text, flags, unattendedAnswer);
  const std::wstring wideText = Wide(text), wideCaption = Wide(caption);
  return static_cast<int>(OnUiThread([&] { return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), flags); }));
}

}  // namespace win
