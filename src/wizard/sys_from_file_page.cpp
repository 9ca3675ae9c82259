#include "wizard/sys_from_file_page.h"

#include "history/point_folder.h"
#include "operations/history/history_folder_win.h"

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
#include "wizard/history_list.h"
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
      description_(text::Format("環境情報が保存されているファイルか環境情報の履歴から、%s へ環境情報を設定します。\n\n",
                                wizard::SelectedProductName(g_manage).c_str()) +
                   kFromFileTail) {
  g_manage.fromFileText = kFromFileTail;
}

CSysFromFilePage::~CSysFromFilePage() = default;

bool CSysFromFilePage::OnInitDialog() {
  const bool shown = win::PropertyPage::OnInitDialog();
  // The points of the selected version's history, when there are any.
  history_.reset();
  std::string problem;
  if (const auto place = SelectedVersionHistory(g_manage, problem))
    if (std::optional<history::PointFolder> folder = history::ListPointFolder(place->folder))
      if (!folder->points.empty()) history_ = std::make_unique<wizard::HistoryList>(Item(IDC_HISTORY_LIST), std::move(*folder));
  EnableWindow(Item(IDC_FROM_HISTORY), history_ != nullptr);
  EnableWindow(Item(IDC_HISTORY_LIST), history_ != nullptr);
  ChooseHistory(false);
  return shown;
}

void CSysFromFilePage::ChooseHistory(bool history) {
  CheckButton(IDC_FROM_FILE, !history);
  CheckButton(IDC_FROM_HISTORY, history);
}

void CSysFromFilePage::DoDataExchange(win::DataExchange& dx) {
  dx.Text(IDC_FILE_NAME, filePath_);
  dx.Text(IDC_DESCRIPTION, description_);
}

bool CSysFromFilePage::OnCommand(int id, int notifyCode) {
  if (id == IDC_BROWSE && notifyCode == BN_CLICKED) {
    ChooseHistory(false);
    Browse();
    return true;
  }
  if ((id == IDC_FROM_FILE || id == IDC_FROM_HISTORY) && notifyCode == BN_CLICKED) {
    ChooseHistory(id == IDC_FROM_HISTORY);
    return true;
  }
  // A file typed is the one to set from.
  if (id == IDC_FILE_NAME && notifyCode == EN_CHANGE && GetFocus() == Item(IDC_FILE_NAME)) {
    ChooseHistory(false);
    return true;
  }
  return false;
}

bool CSysFromFilePage::OnControlNotify(NMHDR* header, LRESULT&) {
  if (header->idFrom != IDC_HISTORY_LIST || header->code != LVN_ITEMCHANGED) return false;
  // A point chosen in the list is the one to set from.
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) ChooseHistory(true);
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

bool CSysFromFilePage::CheckUsable(const std::string& path) {
  std::string fileVersion;
  if (g_manage.CheckEnvironmentFile(path, "", fileVersion) == -1) {
    g_manage.ShowMessage(kUnusableEnvironmentFileMessage, MB_ICONWARNING);
    return false;
  }
  g_manage.environmentFile = path;
  return true;
}

bool CSysFromFilePage::CheckFile() {
  if (IsChecked(IDC_FROM_HISTORY) && history_) {
    // A point is an environment file like any other, and is set from as one.
    const std::optional<std::string> point = history_->SelectedPoint();
    if (!point) {
      g_manage.ShowMessage("設定する環境情報の履歴を選択してください。", MB_ICONWARNING);
      return false;
    }
    return CheckUsable(*point);
  }
  if (!wizard::ExactTypedPath(ItemWideText(IDC_FILE_NAME))) return false;
  UpdateData(true);
  if (!wizard::IsMissingFileName(filePath_) && AnythingMatches(filePath_)) return CheckUsable(filePath_);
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
