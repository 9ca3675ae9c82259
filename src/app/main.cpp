// Entry point of Tavora.exe: one run of the application object per process.
//
// New to the code? docs/architecture.md maps it: the layers, the path of a save, a set and an
// undo through the files, where each behaviour lives, and the names kept from the design. A run
// goes on in app/application.cpp (start-up) and app/run_wizard.cpp (what it does).
#include <windows.h>
#include <commctrl.h>

#include "app/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  theApp.InitInstance();
  return theApp.ExitInstance();
}
