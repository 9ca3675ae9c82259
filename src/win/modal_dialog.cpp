#include "win/modal_dialog.h"

#include "win/help.h"
#include "win/ui_thread.h"
#include "win/unattended.h"

namespace win {

INT_PTR ModalDialog::DoModal() {
  if (Unattended()) return IDCANCEL;
  return OnUiThread([this] {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent_, DialogProc,
                           reinterpret_cast<LPARAM>(this));
  });
}

void ModalDialog::EndDialog(INT_PTR result) {
  if (Window()) ::EndDialog(Window(), result);
}

bool ModalDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void ModalDialog::OnOK() {
  UpdateData(true);
  EndDialog(IDOK);
}

void ModalDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Route(window, message, wParam, lParam,
               message == WM_INITDIALOG ? reinterpret_cast<ModalDialog*>(lParam) : nullptr);
}

INT_PTR ModalDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog() ? TRUE : FALSE;
    case WM_HELP:
      RequestHelp();
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        OnOK();
        return TRUE;
      }
      if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
      }
      if (id == kHelpCommand) {
        RequestHelp();
        return TRUE;
      }
      return OnCommand(id, HIWORD(wParam)) ? TRUE : FALSE;
    }
    default: {
      INT_PTR result = FALSE;
      return OnMessage(message, wParam, lParam, result) ? result : FALSE;
    }
  }
}

}  // namespace win
