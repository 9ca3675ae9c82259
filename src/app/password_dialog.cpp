#include "app/password_dialog.h"

#include <vector>

#include "resource_ids.h"
#include "win/main_window.h"
#include "win/wide.h"

INT_PTR CPassDlg::DoModal() {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PASSWORD_MISMATCH), win::MainWindow(),
                         DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CPassDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      auto* self = reinterpret_cast<CPassDlg*>(lParam);
      SetDlgItemTextW(dialog, IDC_PASSWORD_EDIT, win::Wide(self->password).c_str());
      return TRUE;
    }
    case WM_COMMAND: {
      auto* self = reinterpret_cast<CPassDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
      const int id = LOWORD(wParam);
      if (id == IDOK && self) {
        HWND edit = GetDlgItem(dialog, IDC_PASSWORD_EDIT);
        std::vector<wchar_t> entry(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1);
        const int length = GetWindowTextW(edit, entry.data(), static_cast<int>(entry.size()));
        self->password = win::Narrow(std::wstring_view(entry.data(), length > 0 ? length : 0));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    }
    default: break;
  }
  return FALSE;
}
