#include "wizard/sys_init_page.h"

#include "core/text.h"
#include "operations/manager/running_product_check.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/init/initialize_environment_win.h"
#include "resource_ids.h"
#include "wizard/operation_progress.h"
#include "wizard/sys_property_sheet.h"
#include "wizard/wizard_rules.h"

CSysInitPage::CSysInitPage()
    : win::PropertyPage(IDD_INIT_PAGE),
      description_(std::string("この初期化は、アンインストールではありません。\n\n") +
                   "環境情報だけを初期化し、インストール直後の状態に戻します。\n\n" + wizard::CurrentProductName(g_manage) +
                   " の環境情報を初期化するには、「完了」を押してください。") {}

void CSysInitPage::DoDataExchange(win::DataExchange& dx) { dx.Text(IDC_PAGE_DESCRIPTION, description_); }

bool CSysInitPage::OnInitDialog() {
  const bool result = win::PropertyPage::OnInitDialog();
  g_manage.initFile = ChooseInitFile(!g_manage.commandLine);
  return result;
}

bool CSysInitPage::OnWizardFinish() {
  UpdateData(true);
  if (g_manage.checkRunning && !ConfirmProductNotRunning("初期化")) return false;
  const std::string product = wizard::CurrentProductName(g_manage);
  if (g_manage.ShowMessage(text::Format("%s の環境情報を初期化します。\nよろしいですか？", product.c_str()),
                           MB_YESNO | MB_ICONQUESTION) == IDNO)
    return false;
  // A failed initialise has told the user itself and is not announced as done; the wizard
  // ends all the same.
  if (wizard::RunPageOperation(GetParent(Window()), kModeInitialize, [] { return InitializeEnvironment(g_manage); }) &&
      !g_manage.commandLine)
    g_manage.ShowMessage(text::Format("%s の環境情報を初期化しました\n\n%s", product.c_str(), wizard::kUndoHint), MB_OK);
  return true;
}
