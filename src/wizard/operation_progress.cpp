#include "wizard/operation_progress.h"

#include <commctrl.h>
#include <objbase.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "core/progress.h"
#include "operations/manager/manage_state.h"
#include "operations/manager/tavora_manage_win.h"
#include "resource_ids.h"
#include "win/modal_dialog.h"
#include "win/taskbar_progress.h"
#include "win/ui_thread.h"
#include "win/wait_cursor.h"
#include "wizard/wizard_rules.h"

namespace wizard {

namespace {

constexpr UINT kOperationEnded = WM_APP + 2;
constexpr UINT_PTR kRefreshTimer = 1;

const char* OperationText(int function) {
  switch (function) {
    case kModeInitialize: return "環境情報を初期化しています。";
    case kModeSave: return "環境情報をファイルに保存しています。";
    case kModeRestore: return "環境情報をファイルから設定しています。";
    case kModeUndo: return "環境情報を元に戻しています。";
    default: return "";
  }
}

const char* StepName(ProgressStep step) {
  switch (step) {
    case ProgressStep::Snapshot: return "元に戻すためのスナップショット";
    case ProgressStep::Registry: return "レジストリデータ";
    case ProgressStep::Frame: return "フレームデータ";
    case ProgressStep::Password: return "パスワードファイル";
    case ProgressStep::FileData: return "ファイルデータ";
    case ProgressStep::None: break;
  }
  return "";
}

// The window that runs the operation on a worker thread and shows how far it has come. It ends
// when the operation has ended, and only then.
class ProgressDialog : public win::ModalDialog {
 public:
  ProgressDialog(HWND owner, int function, const std::function<bool()>& operation)
      : win::ModalDialog(IDD_PROGRESS, owner), owner_(owner), function_(function), operation_(operation) {}
  ~ProgressDialog() override {
    if (worker_.joinable()) worker_.join();
  }

  ProgressState& State() { return state_; }
  // Whether the operation ran (in the window's time), and what it answered.
  bool Ran() const { return ran_; }
  bool Succeeded() const { return succeeded_.load(); }

  // After the window's loop has ended, the operation runs on to its end: a WM_QUIT (another part
  // of the program asking this thread to end) ends a modal loop at once, whatever runs behind
  // it. This thread keeps answering the calls the operation hands it, holding the quit back so
  // that it does not end the boxes the operation still shows; the quit's code is given back, to
  // be passed on once nothing of the operation is left.
  std::optional<int> WaitForTheOperation() {
    if (!worker_.joinable()) return std::nullopt;
    std::optional<WPARAM> quit;
    MSG message;
    while (!ended_.load()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
          quit = message.wParam;
          continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    worker_.join();
    // The window ended by a quit that was not posted again: this thread still has to end.
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quit = message.wParam;
    if (!quit) return std::nullopt;
    return static_cast<int>(*quit);
  }

 protected:
  bool OnInitDialog() override {
    win::ModalDialog::OnInitDialog();
    win::SetWindowTextCp932(Window(), g_manage.caption + " - " + ProgressTitle(function_));
    SetItemText(IDC_PROGRESS_OPERATION, OperationText(function_));
    // A set and an initialise change the environment step by step: only a save stops halfway.
    if (function_ != kModeSave) ShowWindow(Item(IDCANCEL), SW_HIDE);
    SendMessageW(Item(IDC_PROGRESS_BAR), PBM_SETRANGE32, 0, ProgressMeter::kRange);
    CenterOverOwner();
    taskbar_.emplace(owner_);
    SetTimer(Window(), kRefreshTimer, static_cast<UINT>(ProgressMeter::kRefreshIntervalMs), nullptr);
    Refresh();
    // A modal dialog is shown only once its loop first goes idle; a question the worker asks at
    // once would come up before it, with no sign of the operation behind it.
    ShowWindow(Window(), SW_SHOWNORMAL);
    ran_ = true;
    const HWND window = Window();
    try {
      worker_ = std::thread([this, window] {
        Work();
        PostMessageW(window, kOperationEnded, 0, 0);
      });
    } catch (const std::exception&) {
      Work();  // no thread to be had: the operation runs here, as it did before
      End();
    }
    return true;
  }
  void OnOK() override {}  // Enter: the window ends with its operation only
  void OnCancel() override {
    if (function_ != kModeSave || state_.CancelRequested()) return;
    state_.RequestCancel();
    EnableWindow(Item(IDCANCEL), FALSE);
    SetItemText(IDC_PROGRESS_OPERATION, "保存を中止しています。");
  }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) override {
    if (message == WM_TIMER && wParam == kRefreshTimer) {
      // The timer also ends the window should the operation's own word be lost.
      if (ended_.load()) End();
      else Refresh();
      return true;
    }
    if (message == kOperationEnded) {
      End();
      return true;
    }
    return false;
  }

 private:
  void Work() {
    // The operation's thread is an apartment of its own, as the program's main thread is.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool ok = false;
    try {
      ok = operation_();
    } catch (...) {
      ok = false;  // an operation turns its own errors into failures; nothing may end the process
    }
    if (SUCCEEDED(com)) CoUninitialize();
    succeeded_.store(ok);
    ended_.store(true);
  }

  void End() {
    if (!Window()) return;
    if (worker_.joinable()) worker_.join();
    KillTimer(Window(), kRefreshTimer);
    taskbar_.reset();
    EndDialog(IDOK);
  }

  void CenterOverOwner() {
    RECT owner{}, own{};
    if (!owner_ || !GetWindowRect(owner_, &owner) || !GetWindowRect(Window(), &own)) return;
    const int width = own.right - own.left, height = own.bottom - own.top;
    SetWindowPos(Window(), nullptr, owner.left + (owner.right - owner.left - width) / 2,
                 owner.top + (owner.bottom - owner.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Shows what the operation has reported, when the meter says a refresh is due; only what
  // changed is drawn again.
  void Refresh() {
    const std::optional<ProgressView> view = meter_.Refresh(state_.Read(), GetTickCount64());
    if (!view) return;
    Show(IDC_PROGRESS_STEP, view->step == ProgressStep::None ? "" : std::string("処理中：") + StepName(view->step),
         shownStep_);
    Show(IDC_PROGRESS_FILE, view->file, shownFile_);
    Show(IDC_PROGRESS_TIME, view->secondsLeft ? TimeLeftText(*view->secondsLeft) : std::string(), shownTime_);
    if (!shownPosition_ || *shownPosition_ != view->position) {
      ShowPosition(view->position);
      shownPosition_ = view->position;
    }
  }

  void Show(int id, const std::string& text, std::optional<std::string>& shown) {
    if (shown && *shown == text) return;
    SetItemText(id, text);
    shown = text;
  }

  // A step that cannot tell its total shows a bar that only says work goes on.
  void ShowPosition(std::optional<int> position) {
    const HWND bar = Item(IDC_PROGRESS_BAR);
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    if (!position) {
      if (!(style & PBS_MARQUEE)) SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
      SendMessageW(bar, PBM_SETMARQUEE, TRUE, 0);
    } else {
      if (style & PBS_MARQUEE) {
        SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
        SetWindowLongPtrW(bar, GWL_STYLE, style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
      }
      SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(*position), 0);
    }
    if (taskbar_) taskbar_->Show(position, ProgressMeter::kRange);
  }

  HWND owner_;
  int function_;
  const std::function<bool()>& operation_;
  ProgressState state_;
  ProgressMeter meter_;
  std::optional<win::TaskbarProgress> taskbar_;
  bool ran_ = false;
  std::atomic<bool> succeeded_{false};
  std::atomic<bool> ended_{false};
  // What the window shows now (nothing before the first refresh).
  std::optional<std::string> shownStep_, shownFile_, shownTime_;
  std::optional<std::optional<int>> shownPosition_;
  std::thread worker_;  // last: joined before the rest goes
};

}  // namespace

bool RunPageOperation(HWND owner, int function, const std::function<bool()>& operation) {
  if (g_manage.commandLine) {
    win::WaitCursor wait;
    return operation();
  }
  bool ran = false, succeeded = false;
  std::optional<int> quit;
  {
    // Boxes the operation shows are handed to this thread while the window's loop runs.
    win::UiThreadCalls calls;
    ProgressDialog dialog(owner, function, operation);
    g_manage.WatchProgress(&dialog.State());
    dialog.DoModal();
    quit = dialog.WaitForTheOperation();
    g_manage.WatchProgress(nullptr);
    ran = dialog.Ran();
    succeeded = dialog.Succeeded();
  }
  // A quit that came while the operation ran goes on to whichever loop comes next.
  if (quit) PostQuitMessage(*quit);
  if (ran) return succeeded;
  // The window could not be shown: the operation runs as it did before there was one.
  win::WaitCursor wait;
  return operation();
}

}  // namespace wizard
