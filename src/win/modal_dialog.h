// A modal dialog built from a dialog template of the program's resources.
#pragma once

#include <windows.h>

#include "win/dialog_window.h"

namespace win {

class ModalDialog : public DialogWindow {
 public:
  explicit ModalDialog(int templateId, HWND parent = nullptr) : templateId_(templateId), parent_(parent) {}

  // Runs the dialog on the user-interface thread; the result is what EndDialog was given (IDOK,
  // IDCANCEL...), or -1 when the dialog could not be created.
  INT_PTR DoModal();
  void EndDialog(INT_PTR result);

 protected:
  // Members to controls; true lets the system set the focus.
  virtual bool OnInitDialog();
  // Controls to members, then ends with IDOK.
  virtual void OnOK();
  virtual void OnCancel();
  // Other commands; true when handled.
  virtual bool OnCommand(int id, int notifyCode) { return false; }
  // Other messages; true when handled, with the dialog procedure's `result`.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) { return false; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  int templateId_;
  HWND parent_;
};

}  // namespace win
