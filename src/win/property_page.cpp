#include "win/property_page.h"

#include "win/help.h"
#include "win/property_sheet.h"

namespace win {

bool PropertyPage::OnInitDialog() {
  UpdateData(false);
  return true;
}

HPROPSHEETPAGE PropertyPage::CreatePageHandle() {
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_DEFAULT;
  page.hInstance = GetModuleHandleW(nullptr);
  page.pszTemplate = MAKEINTRESOURCEW(templateId_);
  page.pfnDlgProc = DialogProc;
  page.lParam = reinterpret_cast<LPARAM>(this);
  return CreatePropertySheetPageW(&page);
}

INT_PTR CALLBACK PropertyPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The sheet passes its copy of the page description; ours is in its lParam.
  return Route(window, message, wParam, lParam,
               message == WM_INITDIALOG
                   ? reinterpret_cast<PropertyPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam)
                   : nullptr);
}

INT_PTR PropertyPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog() ? TRUE : FALSE;
    case WM_NOTIFY:
      return HandleNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
      if (LOWORD(wParam) == kHelpCommand) {
        RequestHelp();
        return TRUE;
      }
      return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

INT_PTR PropertyPage::HandleNotify(NMHDR* header) {
  LRESULT result = 0;
  // Notifications from the sheet come with the sheet as sender; others are the controls'.
  if (header->hwndFrom != GetParent(Window())) {
    if (!OnControlNotify(header, result)) return FALSE;
    SetWindowLongPtrW(Window(), DWLP_MSGRESULT, result);
    return TRUE;
  }
  switch (header->code) {
    case PSN_SETACTIVE:
      if (sheet_) {
        sheet_->activating_ = this;
        sheet_->OnPageSetActive(*this);
      }
      result = OnSetActive() ? 0 : -1;
      break;
    case PSN_KILLACTIVE: {
      const bool leaving = OnKillActive();
      if (leaving && sheet_) sheet_->OnPageKillActive(*this);
      result = leaving ? FALSE : TRUE;
      break;
    }
    case PSN_WIZNEXT:
      result = OnWizardNext();
      break;
    case PSN_WIZBACK:
      result = OnWizardBack();
      break;
    case PSN_WIZFINISH:
      result = OnWizardFinish() ? FALSE : TRUE;
      break;
    default:
      return FALSE;
  }
  SetWindowLongPtrW(Window(), DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace win
