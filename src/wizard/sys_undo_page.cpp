#include "wizard/sys_undo_page.h"

#include "operations/manager/running_product_check.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/undo/undo_environment_win.h"
#include "operations/undo/undo_summary_win.h"
#include "resource_ids.h"
#include "wizard/operation_progress.h"
#include "wizard/page_layout.h"
#include "wizard/wizard_rules.h"

CSysUndoPage::CSysUndoPage()
    : win::PropertyPage(IDD_UNDO_PAGE),
      description_(wizard::CurrentProductName(g_manage) + " の環境情報を、直前の設定または初期化を行う前の状態に戻します。\n\n" +
                   "右記の状態に戻すには、「完了」を押してください。") {}

void CSysUndoPage::DoDataExchange(win::DataExchange& dx) { dx.Text(IDC_PAGE_DESCRIPTION, description_); }

bool CSysUndoPage::OnSetActive() {
  ShowSnapshot();
  return win::PropertyPage::OnSetActive();
}

void CSysUndoPage::ShowSnapshot() {
  summary_ = DescribeUndoSnapshot(g_manage);
  const wizard::UndoPageTexts texts = wizard::UndoPageText(summary_);
  SetItemText(IDC_UNDO_SNAPSHOT, texts.snapshot);
  SetItemText(IDC_UNDO_SOURCE, texts.source);
  SetItemText(IDC_UNDO_CONTENTS, texts.contents);
  // The file goes right below its label, the contents half a line further down.
  wizard::StackDown(Window(), {IDC_UNDO_SNAPSHOT, IDC_UNDO_SOURCE}, 0);
  wizard::StackDown(Window(), {IDC_UNDO_SOURCE, IDC_UNDO_CONTENTS}, wizard::LineHeight(Item(IDC_UNDO_SOURCE)) / 2);
}

bool CSysUndoPage::OnWizardFinish() {
  UpdateData(true);
  // What is set back is what the page showed: should a run elsewhere have changed it since, the
  // page shows the new one and waits for the user's Finish.
  const std::optional<std::string> shown = summary_ ? std::optional<std::string>(summary_->name) : std::nullopt;
  ShowSnapshot();
  if ((summary_ ? std::optional<std::string>(summary_->name) : std::nullopt) != shown && summary_) return false;
  if (!summary_) {
    g_manage.RecordExit(ExitCode::kNothingDone);
    if (!g_manage.commandLine) g_manage.ShowMessage(wizard::kNothingToUndo, MB_ICONINFORMATION);
    return true;
  }
  if (g_manage.checkRunning && !ConfirmProductNotRunning("元に戻す")) return false;
  // The wizard ends either way, with the completion message or why the undo did not complete.
  const std::optional<UndoSnapshotSummary> undone = summary_;
  const std::string product = wizard::CurrentProductName(g_manage);
  const bool done = wizard::RunPageOperation(GetParent(Window()), kModeUndo, [] { return UndoLatest(g_manage); });
  // A run with parameters shows no more than it ever did.
  if (g_manage.commandLine) return true;
  if (done) g_manage.ShowMessage(wizard::UndoDoneMessage(product, undone), MB_OK);
  else if (const auto failure = wizard::UndoFailureMessage(g_manage.exitCode, product)) g_manage.ShowMessage(*failure, MB_ICONERROR);
  return true;
}
