#include "win/dialog_window.h"

#include "win/wide.h"

namespace win {

std::string WindowText(HWND window) {
  if (!window) return {};
  int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(window, buffer.data(), length + 1);
  buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return Narrow(buffer);
}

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

}  // namespace win
