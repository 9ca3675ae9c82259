#include "wizard/sys_property_sheet.h"

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "resource_ids.h"
#include "win/main_window.h"
#include "wizard/page_layout.h"

namespace {
win::IconHandle LoadAppIcon(int widthMetric, int heightMetric) {
  return win::IconHandle(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                                       IMAGE_ICON, GetSystemMetrics(widthMetric),
                                                       GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR)));
}
}  // namespace

CSysPropertySheet::CSysPropertySheet(HWND parent) : win::PropertySheetDialog(parent, 0) {
  largeIcon_ = LoadAppIcon(SM_CXICON, SM_CYICON);
  smallIcon_ = LoadAppIcon(SM_CXSMICON, SM_CYSMICON);
  SetIcons(largeIcon_.Get(), smallIcon_.Get());
  SetTitle(text::Format("%s - %s", g_manage.caption.c_str(), "作業項目の選択"));
  AddPage(&funcSelPage_);
  AddPage(&initPage_);
  AddPage(&fromFilePage_);
  AddPage(&dataSelPage_);
  AddPage(&toFilePage_);
  AddPage(&undoPage_);
  SetWizardMode();
}

win::PropertyPage& CSysPropertySheet::PageOf(wizard::PageRole role) {
  switch (role) {
    case wizard::PageRole::Initialize: return initPage_;
    case wizard::PageRole::FromFile: return fromFilePage_;
    case wizard::PageRole::DataSelection: return dataSelPage_;
    case wizard::PageRole::ToFile: return toFilePage_;
    case wizard::PageRole::Undo: return undoPage_;
    case wizard::PageRole::FunctionSelection: break;
  }
  return funcSelPage_;
}

bool CSysPropertySheet::SetFunction(int function) {
  const auto pages = wizard::PagesOfFunction(function);
  if (pages.empty()) return true;
  g_manage.mode = function;

  // Whatever an earlier choice appended goes; only the page being shown stays.
  const win::PropertyPage* active = GetActivePage();
  for (int index = 0; index < GetPageCount(); ++index) {
    if (GetPage(index) == active) continue;
    RemovePage(index);
    --index;
  }
  for (wizard::PageRole role : pages) AddPage(&PageOf(role));
  if (function == kModeRestore) g_manage.selectedEquipments[0] = true;

  SetTitle(g_manage.caption + " - " + wizard::FunctionTitle(function));
  return true;
}

void CSysPropertySheet::UpdateWizardButtons() {
  switch (wizard::ButtonsForPosition(GetActiveIndex(), GetPageCount())) {
    case wizard::WizardButtons::FinishOnly: SetWizardButtons(PSWIZB_FINISH); break;
    case wizard::WizardButtons::NextOnly: SetWizardButtons(PSWIZB_NEXT); break;
    case wizard::WizardButtons::BackFinish: SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH); break;
    case wizard::WizardButtons::Unchanged: break;
  }
}

void CSysPropertySheet::OnPageSetActive(win::PropertyPage& page) {
  UpdateWizardButtons();
  wizard::FitPage(page.Window());
}

void CSysPropertySheet::SetBackNextButtons() { SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT); }

void CSysPropertySheet::OnInitDialog() {
  // Message boxes of the operations belong to the wizard while it is open.
  win::SetMainWindow(Window());
  win::PropertySheetDialog::OnInitDialog();
}

void CSysPropertySheet::OnDestroy() { win::SetMainWindow(nullptr); }

CSysPropertySheet* SysSheetOf(const win::PropertyPage& page) { return static_cast<CSysPropertySheet*>(page.Sheet()); }
