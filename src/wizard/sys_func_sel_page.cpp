#include "wizard/sys_func_sel_page.h"

#include "operations/manager/tavora_manage_win.h"
#include "resource_ids.h"
#include "wizard/sys_property_sheet.h"
#include "wizard/wizard_rules.h"

CSysFuncSelPage::CSysFuncSelPage()
    : win::PropertyPage(IDD_FUNC_SEL_PAGE),
      description_(wizard::CurrentProductName(g_manage) + " の環境情報の保守を行います。\n\n" +
                   "右記の項目を選択し、「次へ」を押してください。") {}

void CSysFuncSelPage::DoDataExchange(win::DataExchange& dx) { dx.Text(IDC_DESCRIPTION, description_); }

bool CSysFuncSelPage::OnSetActive() {
  CSysPropertySheet* sheet = SysSheetOf(*this);
  sheet->SetTitle(g_manage.caption + " - " + "作業項目の選択");
  return win::PropertyPage::OnSetActive();
}

bool CSysFuncSelPage::OnKillActive() {
  int function = 0;
  switch (CheckedButton(IDC_FUNC_FIRST, IDC_FUNC_LAST)) {
    case IDC_FUNC_INIT: function = kModeInitialize; break;
    case IDC_FUNC_SAVE: function = kModeSave; break;
    case IDC_FUNC_RESTORE: function = kModeRestore; break;
    case IDC_FUNC_UNDO: function = kModeUndo; break;
    default: break;
  }
  if (function == 0) {
    g_manage.ShowMessage("作業項目を選択してください。", MB_ICONWARNING);
    return false;
  }
  CSysPropertySheet* sheet = SysSheetOf(*this);
  sheet->SetFunction(function);
  return win::PropertyPage::OnKillActive();
}
