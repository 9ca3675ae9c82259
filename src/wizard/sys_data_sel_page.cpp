#include "wizard/sys_data_sel_page.h"

#include "operations/running_product_check.h"
#include "core/text.h"
#include "operations/tavora_manage.h"
#include "resource_ids.h"
#include "wizard/sys_property_sheet.h"
#include "wizard/wizard_rules.h"

CSysDataSelPage::CSysDataSelPage()
    : win::PropertyPage(IDD_DATA_SEL_PAGE),
      description_(std::string("ファイルから設定する環境情報の項目を右記より選択してください。\n\n") +
                   "選択した環境情報の項目を " + wizard::SelectedProductName(g_manage) +
                   " に設定するには、「完了」を押してください。") {}

void CSysDataSelPage::DoDataExchange(win::DataExchange& dx) { dx.Text(IDC_DESCRIPTION, description_); }

bool CSysDataSelPage::OnSetActive() {
  SysSheetOf(*this)->UpdateWizardButtons();
  // NOT BUILT YET: the tri-state tree of the installed equipments and their data (read from the
  // definition file on every activation) belongs here; until it exists the page shows no items.
  return win::PropertyPage::OnSetActive();
}

bool CSysDataSelPage::OnKillActive() {
  SysSheetOf(*this)->SetBackNextButtons();
  return win::PropertyPage::OnKillActive();
}

void CSysDataSelPage::CollectSelection() {
  // NOT BUILT YET: walks the tree and sets the chosen equipments, frame kinds, registry and
  // file selections and the four kind flags. With no tree nothing is chosen, so Finish warns.
}

bool CSysDataSelPage::ValidateSelection() {
  UpdateData(true);
  CollectSelection();
  g_manage.restoreKinds = (frameChosen_ ? kDataFrame : 0u) | (passwordChosen_ ? kDataPassword : 0u) |
                          (registryChosen_ ? kDataRegistry : 0u) | (filesChosen_ ? kDataFiles : 0u);
  if (g_manage.restoreKinds == 0) {
    g_manage.ShowMessage("設定する環境情報の項目を選択してください。", MB_ICONWARNING);
    return false;
  }
  return true;
}

bool CSysDataSelPage::OnWizardFinish() {
  if (g_manage.checkRunning && !ConfirmProductNotRunning("設定")) return false;
  if (!ValidateSelection()) return false;
  // A failed set has told the user itself; the wizard ends either way.
  if (g_manage.RestoreEnvironment() && !g_manage.commandLine)
    g_manage.ShowMessage(text::Format("%s の環境情報を設定しました", wizard::CurrentProductName(g_manage).c_str()), MB_OK);
  return true;
}
