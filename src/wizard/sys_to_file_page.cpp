#include "wizard/sys_to_file_page.h"

#include <optional>

#include "core/text.h"
#include "operations/manager/running_product_check.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/save/save_environment_win.h"
#include "productlibs/file_helpers.h"
#include "productlibs/system_object.h"
#include "resource_ids.h"
#include "win/file_dialog.h"
#include "win/wide.h"
#include "wizard/operation_progress.h"
#include "wizard/page_layout.h"
#include "wizard/sys_property_sheet.h"
#include "wizard/typed_path.h"
#include "wizard/wizard_rules.h"

const char* const kEnvironmentFileFilter = "環境情報ﾌｧｲﾙ (*.mnt)|*.mnt|すべてのﾌｧｲﾙ (*.*)|*.*||";

namespace {
std::optional<std::string> CurrentDirectory() {
  DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return std::nullopt;
  std::wstring buffer(length, L'\0');
  DWORD got = GetCurrentDirectoryW(length, buffer.data());
  if (got == 0 || got >= length) return std::nullopt;
  buffer.resize(got);
  return win::ExactCp932(buffer);  // a folder CP932 cannot name is no default
}
}  // namespace

CSysToFilePage::CSysToFilePage()
    : win::PropertyPage(IDD_TO_FILE_PAGE),
      description_(wizard::SelectedProductName(g_manage) + " " + "の環境情報をファイルに保存します。\n\n" +
                   "環境情報の保存を行なうには、右記の項目を設定してから、「完了」を押してください。"),
      filePath_(wizard::DefaultSavePath(g_manage.environmentFile, BGB_sCSys.Folder(SystemFolder::CommonDocumentFolder),
                                        CurrentDirectory())) {}

void CSysToFilePage::DoDataExchange(win::DataExchange& dx) {
  dx.Text(IDC_FILE_NAME, filePath_);
  dx.Text(IDC_PAGE_DESCRIPTION, description_);
}

bool CSysToFilePage::OnCommand(int id, int notifyCode) {
  if (id != IDC_BROWSE || notifyCode != BN_CLICKED) return false;
  Browse();
  return true;
}

void CSysToFilePage::Browse() {
  win::FileDialog dialog(false, "mnt", wizard::SaveBrowseInitialName(ItemText(IDC_FILE_NAME)),
                         OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, kEnvironmentFileFilter,
                         GetParent(Window()));
  dialog.SetTitle(g_manage.caption);
  if (!dialog.DoModal()) return;
  const std::optional<std::string> chosen = wizard::ExactTypedPath(dialog.WidePathName());
  if (!chosen) return;
  SetItemText(IDC_FILE_NAME, *chosen);
  wizard::ShowPathEnd(Item(IDC_FILE_NAME));
  browsedPath_ = chosen;
}

bool CSysToFilePage::OnWizardFinish() {
  if (!wizard::ExactTypedPath(ItemWideText(IDC_FILE_NAME))) return false;
  UpdateData(true);
  if (g_manage.checkRunning && !ConfirmProductNotRunning("保存")) return false;
  if (wizard::IsMissingFileName(filePath_)) {
    g_manage.ShowMessage("ﾌｧｲﾙ名を指定してください。", MB_ICONWARNING);
    return false;
  }
  const std::string path = wizard::WithEnvironmentExtension(filePath_);
  if (wizard::AskBeforeOverwrite(path, browsedPath_) && lfileCheckPath(path) == 0 &&
      g_manage.ShowMessage(text::Format("%s は既に存在します。\n上書きしますか？", path.c_str()),
                           MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
    return false;
  g_manage.environmentFile = path;
  // A failed save has shown its own message, and a cancelled one needs none; the user may correct
  // the path and try again.
  if (!wizard::RunPageOperation(GetParent(Window()), kModeSave, [] { return SaveEnvironment(g_manage); })) return false;
  if (!g_manage.commandLine)
    g_manage.ShowMessage(text::Format("%s の環境情報を保存しました", wizard::CurrentProductName(g_manage).c_str()), MB_OK);
  return true;
}
