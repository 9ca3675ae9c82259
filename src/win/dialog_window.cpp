#include "win/dialog_window.h"

#include "win/wide.h"

namespace win {

std::wstring WideWindowText(HWND window) {
  if (!window) return {};
  int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(window, buffer.data(), length + 1);
  buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return buffer;
}

std::string WindowText(HWND window) { return Narrow(WideWindowText(window)); }

void SetWindowTextCp932(HWND window, const std::string& text) {
  if (window) SetWindowTextW(window, Wide(text).c_str());
}

void DataExchange::Text(int id, std::string& value) {
  HWND control = GetDlgItem(dialog_, id);
  if (save_) {
    value = WindowText(control);
  } else {
    SetWindowTextCp932(control, value);
  }
}

void DataExchange::Check(int id, bool& value) {
  if (save_) {
    value = IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
  } else {
    CheckDlgButton(dialog_, id, value ? BST_CHECKED : BST_UNCHECKED);
  }
}

int DialogWindow::CheckedButton(int first, int last) const {
  for (int id = first; id <= last; ++id) {
    if (Item(id) && IsChecked(id)) return id;
  }
  return 0;
}

bool DialogWindow::UpdateData(bool save) {
  if (!hwnd_) return false;
  DataExchange dx(hwnd_, save);
  DoDataExchange(dx);
  return true;
}

INT_PTR DialogWindow::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DialogWindow* created) {
  DialogWindow* self = created;
  if (message == WM_INITDIALOG && self) {
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->Attach(window);
  } else {
    self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  }
  if (!self) return FALSE;
  const INT_PTR result = self->HandleMessage(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    self->Attach(nullptr);
  }
  return result;
}

}  // namespace win
