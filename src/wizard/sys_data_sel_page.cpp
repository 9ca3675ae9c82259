#include "wizard/sys_data_sel_page.h"

#include <windowsx.h>

#include "core/text.h"
#include "operations/manager/running_product_check.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/restore_environment_win.h"
#include "resource_ids.h"
#include "wizard/operation_progress.h"
#include "wizard/sys_property_sheet.h"
#include "wizard/tri_state_tree.h"
#include "wizard/wizard_rules.h"

namespace {

// The collected selection goes into the manager.
class ManagerSelection : public wizard::SelectionTarget {
 public:
  void SelectEquipment(int number) override {
    if (number >= 1 && number <= kEquipmentCount) g_manage.selectedEquipments[number - 1] = true;
  }
  void AddFrameSelection(int number, std::uint16_t kinds) override {
    if (number >= 1 && number <= kEquipmentCount) g_manage.frameSelections[number - 1] |= kinds;
  }
  void SetRegistrySelection(int number, std::uint32_t scope, const std::vector<std::string>& items,
                            bool force) override {
    g_manage.SetRegistrySelection(number, scope, items, force);
  }
  void SetFileSelection(const std::vector<FileDataItem>& items) override { g_manage.SetFileSelection(items); }
};

}  // namespace

CSysDataSelPage::CSysDataSelPage()
    : win::PropertyPage(IDD_DATA_SEL_PAGE),
      description_(std::string("ファイルから設定する環境情報の項目を右記より選択してください。\n\n") +
                   "選択した環境情報の項目を " + wizard::SelectedProductName(g_manage) +
                   " に設定するには、「完了」を押してください。"),
      tree_(IDB_STATE_IMAGES) {}

void CSysDataSelPage::DoDataExchange(win::DataExchange& dx) { dx.Text(IDC_DESCRIPTION, description_); }

bool CSysDataSelPage::OnSetActive() {
  tree_.Attach(Item(IDC_DATA_TREE));
  if (!LoadTree()) {
    // Nothing can be chosen: the wizard ends without running anything.
    PostMessageW(GetParent(Window()), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  }
  return win::PropertyPage::OnSetActive();
}

bool CSysDataSelPage::LoadTree() {
  items_.Clear();
  groups_.clear();
  data_.ClearModel();
  const std::string path = TavoraDataManage::LocateDefinitionFile("Tavora.exe", false);
  if (path.empty() || !data_.ReadDefinitionFile(path)) {
    g_manage.ShowMessage("設定用定義ファイルの読み込みに失敗しました。\n終了します。", MB_ICONSTOP);
    g_manage.RecordExit(ExitCode::kDefinitionUnreadable);
    return false;
  }
  tree_.SetupStateImages();
  const wizard::TreeItem first = wizard::BuildTree(
      data_, items_, [](int number) { return g_manage.IsEquipmentInstalled(number); }, g_manage.commandLine, groups_);
  items_.Show();
  if (first != wizard::kNoTreeItem) tree_.Expand(items_.Handle(first));
  return true;
}

bool CSysDataSelPage::OnKillActive() {
  return win::PropertyPage::OnKillActive();
}

bool CSysDataSelPage::OnControlNotify(NMHDR* header, LRESULT& result) {
  if (header->idFrom != IDC_DATA_TREE) return false;
  switch (header->code) {
    case NM_CLICK: {
      const DWORD position = GetMessagePos();
      // A click elsewhere on an item only selects it, as the tree does by itself.
      if (HTREEITEM item = tree_.StateIconAt({GET_X_LPARAM(position), GET_Y_LPARAM(position)})) Toggle(item);
      result = 0;
      return true;
    }
    case TVN_KEYDOWN: {
      if (reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey != VK_SPACE) return false;
      if (HTREEITEM item = tree_.GetSelectedItem()) Toggle(item);
      result = 1;  // the space is no part of an incremental search
      return true;
    }
    default:
      return false;
  }
}

void CSysDataSelPage::Toggle(HTREEITEM item) {
  if (const wizard::TreeItem at = items_.ItemOf(item); at != wizard::kNoTreeItem) wizard::ToggleCheck(items_, at);
}

void CSysDataSelPage::CollectSelection() {
  ManagerSelection target;
  wizard::CollectSelection(items_, groups_, data_, target, chosen_);
}

bool CSysDataSelPage::ValidateSelection() {
  UpdateData(true);
  CollectSelection();
  g_manage.restoreKinds = chosen_.Bits();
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
  if (wizard::RunPageOperation(GetParent(Window()), kModeRestore, [] { return RestoreEnvironment(g_manage); }) &&
      !g_manage.commandLine)
    g_manage.ShowMessage(text::Format("%s の環境情報を設定しました\n\n%s", wizard::CurrentProductName(g_manage).c_str(),
                                      wizard::kUndoHint),
                         MB_OK);
  return true;
}
