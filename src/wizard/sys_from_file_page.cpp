#include "wizard/sys_from_file_page.h"

#include "core/text.h"
#include "operations/manager/running_product_check.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/restore_environment_win.h"
#include "productlibs/system_object.h"
#include "resource_ids.h"
#include "win/file_dialog.h"
#include "win/handle.h"
#include "win/wide.h"
#include "wizard/operation_progress.h"
#include "wizard/page_layout.h"
#include "wizard/sys_property_sheet.h"
#include "wizard/sys_to_file_page.h"
#include "wizard/typed_path.h"
#include "wizard/wizard_rules.h"

namespace {
// Something matches the path (which may hold wildcards).
bool AnythingMatches(const std::string& path) {
  WIN32_FIND_DATAW data;
  win::FindHandle find(FindFirstFileW(win::Wide(path).c_str(), &data));
  return static_cast<bool>(find);
}

const char* const kFromFileTail = "右記の項目を設定してから、「次へ」を押してください。";
}  // namespace

CSysFromFilePage::CSysFromFilePage()
    : win::PropertyPage(IDD_FROM_FILE_PAGE),
      description_(text::Format("環境情報が保存されているファイルから、%s へ環境情報を設定します。\n\n",
                                wizard::SelectedProductName(g_manage).c_str()) +
                   kFromFileTail) {
  g_manage.fromFileText = kFromFileTail;
}

void CSysFromFilePage::DoDataExchange(win::DataExchange& dx) {
  dx.Text(IDC_FILE_NAME, filePath_);
  dx.Text(IDC_DESCRIPTION, description_);
}

bool CSysFromFilePage::OnCommand(int id, int notifyCode) {
  if (id != IDC_BROWSE || notifyCode != BN_CLICKED) return false;
  Browse();
  return true;
}

void CSysFromFilePage::Browse() {
  win::FileDialog dialog(true, "",
                         wizard::OpenBrowseInitialName(ItemText(IDC_FILE_NAME),
                                                       BGB_sCSys.Folder(SystemFolder::CommonDocumentFolder)),
                         OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST,
                         kEnvironmentFileFilter, GetParent(Window()));
  dialog.SetTitle(g_manage.caption);
  if (!dialog.DoModal()) return;
  const std::optional<std::string> chosen = wizard::ExactTypedPath(dialog.WidePathName());
  if (!chosen) return;
  SetItemText(IDC_FILE_NAME, *chosen);
  wizard::ShowPathEnd(Item(IDC_FILE_NAME));
}

bool CSysFromFilePage::CheckFile() {
  if (!wizard::ExactTypedPath(ItemWideText(IDC_FILE_NAME))) return false;
  UpdateData(true);
  if (!wizard::IsMissingFileName(filePath_) && AnythingMatches(filePath_)) {
    std::string fileVersion;
    if (g_manage.CheckEnvironmentFile(filePath_, "", fileVersion) == -1) {
      g_manage.ShowMessage(kUnusableEnvironmentFileMessage, MB_ICONWARNING);
      return false;
    }
    g_manage.environmentFile = filePath_;
    return true;
  }
  g_manage.ShowMessage(wizard::FileNotFoundMessage(filePath_), MB_ICONWARNING);
  return false;
}

LRESULT CSysFromFilePage::OnWizardNext() { return CheckFile() ? 0 : -1; }

bool CSysFromFilePage::OnWizardFinish() {
  if (g_manage.checkRunning && !ConfirmProductNotRunning("設定")) return false;
  if (!CheckFile()) return false;
  // The set reports its own failures; the wizard ends either way.
  wizard::RunPageOperation(GetParent(Window()), kModeRestore, [] { return RestoreEnvironment(g_manage); });
  return true;
}
