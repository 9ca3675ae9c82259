// The dialog that asks for the environment file's work-management password (template 146).
#pragma once

#include <windows.h>

#include <string>

class CPassDlg {
 public:
  // Shows the dialog modally, owned by the main window; IDOK or IDCANCEL (-1 when it cannot be
  // shown). The entry stays in `password` for the next showing.
  INT_PTR DoModal();

  std::string password;  // CP932, exchanged with the edit 1015

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
