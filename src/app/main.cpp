// Entry point of Tavora.exe: one run of the application object per process.
#include <windows.h>
#include <commctrl.h>

#include "app/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  theApp.InitInstance();
  return theApp.ExitInstance();
}
