// What dialogs and property pages share: the window, access to its controls by id with CP932
// text, and data exchange between controls and members.
#pragma once

#include <windows.h>

#include <string>

namespace win {

// One pass of data exchange: from the members to the controls, or back when saving.
class DataExchange {
 public:
  DataExchange(HWND dialog, bool save) : dialog_(dialog), save_(save) {}
  bool Saving() const { return save_; }
  void Text(int id, std::string& value);
  void Check(int id, bool& value);

 private:
  HWND dialog_;
  bool save_;
};

// Text of a window or control, as the system holds it and as CP932 (characters CP932 lacks as
// '?': a text that names a file is taken through ExactCp932 from the first).
std::wstring WideWindowText(HWND window);
std::string WindowText(HWND window);
void SetWindowTextCp932(HWND window, const std::string& text);

class DialogWindow {
 public:
  DialogWindow() = default;
  virtual ~DialogWindow() = default;
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HWND Window() const { return hwnd_; }
  HWND Item(int id) const { return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr; }
  std::string ItemText(int id) const { return WindowText(Item(id)); }
  std::wstring ItemWideText(int id) const { return WideWindowText(Item(id)); }
  void SetItemText(int id, const std::string& text) { SetWindowTextCp932(Item(id), text); }
  bool IsChecked(int id) const { return hwnd_ && IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
  void CheckButton(int id, bool checked) { if (hwnd_) CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED); }
  // Id of the first checked button among ids first..last, or 0 when none is checked.
  int CheckedButton(int first, int last) const;

  // Saving: controls to members; otherwise members to controls. False when there is no window.
  bool UpdateData(bool save);

 protected:
  virtual void DoDataExchange(DataExchange& dx) {}
  void Attach(HWND window) { hwnd_ = window; }
  virtual INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The body of a dialog procedure: `created` is the object named by WM_INITDIALOG, which is
  // remembered in the window so that later messages find it; the link is dropped with the window.
  static INT_PTR Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DialogWindow* created);

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace win
