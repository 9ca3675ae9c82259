// A page of a property sheet, built from a dialog template of the program's resources. The
// sheet's notifications arrive at the virtual hooks below.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "win/dialog_window.h"

namespace win {

class PropertySheetDialog;

class PropertyPage : public DialogWindow {
 public:
  explicit PropertyPage(int templateId) : templateId_(templateId) {}

  int TemplateId() const { return templateId_; }
  // The sheet that holds the page (set when the page is added).
  PropertySheetDialog* Sheet() const { return sheet_; }

 protected:
  // Each time the page window is created: members to controls.
  virtual bool OnInitDialog();
  // The page is about to be shown; false refuses.
  virtual bool OnSetActive() { return true; }
  // The page is about to be left; controls to members; false keeps the page.
  virtual bool OnKillActive() { return UpdateData(true); }
  // Next and Back: 0 goes on to the neighbouring page, -1 keeps the page.
  virtual LRESULT OnWizardNext() { return 0; }
  virtual LRESULT OnWizardBack() { return 0; }
  // Finish: true lets the wizard end, false keeps it open.
  virtual bool OnWizardFinish() { return true; }
  // Commands of the page's controls; true when handled.
  virtual bool OnCommand(int id, int notifyCode) { return false; }
  // Notifications of the page's controls (not the sheet's); true when handled, with `result`.
  virtual bool OnControlNotify(NMHDR* header, LRESULT& result) { return false; }

 private:
  friend class PropertySheetDialog;
  // A new sheet page for this object (the sheet takes ownership of the handle).
  HPROPSHEETPAGE CreatePageHandle();
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR HandleNotify(NMHDR* header);

  int templateId_;
  PropertySheetDialog* sheet_ = nullptr;
};

}  // namespace win
