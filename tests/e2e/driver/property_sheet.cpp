#include "driver/property_sheet.h"

#include <commctrl.h>

#include "driver/window.h"

namespace e2e {
namespace {

bool Usable(HWND sheet, int id) {
  HWND button = GetDlgItem(sheet, id);
  return button && IsWindowVisible(button) && IsWindowEnabled(button);
}

}  // namespace

std::string PropertySheetWindow::Title() const { return WindowText(sheet_); }

HWND PropertySheetWindow::CurrentPage() const {
  DWORD_PTR page = 0;
  if (!SendMessageTimeoutW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_ABORTIFHUNG, 5000, &page))
    return nullptr;
  return reinterpret_cast<HWND>(page);
}

WizardButtons PropertySheetWindow::Buttons() const {
  return {Usable(sheet_, kBack), Usable(sheet_, kNext), Usable(sheet_, kFinish),
          Usable(sheet_, kCancel)};
}

bool PropertySheetWindow::Press(int id) const {
  // The sheet's own buttons, clicked as the user clicks them; the sheet's pages see the same
  // notifications as for a real click.
  return Usable(sheet_, id) && PressButton(GetDlgItem(sheet_, id));
}

HWND PropertySheetWindow::WaitForPageOtherThan(HWND page, Duration timeout) const {
  HWND current = nullptr;
  WaitUntil(
      [&] {
        current = CurrentPage();
        return current && current != page;
      },
      timeout);
  return current != page ? current : nullptr;
}

}  // namespace e2e
