// The modal dialog class, dialogs of a worker thread shown by the user-interface thread, the
// file dialogs' filter text, and an unattended run, which opens none of them.
#include "win/modal_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "win/file_dialog.h"
#include "win/main_window.h"
#include "win/property_sheet.h"
#include "win/ui_thread.h"
#include "win/unattended.h"
#include "window_driver.h"

namespace {

constexpr int kTemplate = 500, kEdit = 101, kCheck = 102;

// A dialog that exchanges a text and a tick, and when shown runs `onShown` (as a user would act).
class ExchangeDialog : public win::ModalDialog {
 public:
  explicit ExchangeDialog(void (*onShown)(ExchangeDialog&)) : win::ModalDialog(kTemplate), onShown_(onShown) {}
  std::string text;
  bool ticked = false;
  std::string shownText;
  bool shownTick = false;

 protected:
  void DoDataExchange(win::DataExchange& dx) override {
    dx.Text(kEdit, text);
    dx.Check(kCheck, ticked);
  }
  bool OnInitDialog() override {
    const bool result = win::ModalDialog::OnInitDialog();
    shownText = ItemText(kEdit);
    shownTick = IsChecked(kCheck);
    onShown_(*this);
    return result;
  }

 private:
  void (*onShown_)(ExchangeDialog&);
};

TEST(ModalDialog, ShowsTheMembersAndTakesTheControlsBackOnOk) {
  ExchangeDialog dialog([](ExchangeDialog& d) {
    d.SetItemText(kEdit, "新しいソ表");
    d.CheckButton(kCheck, false);
    PostMessageW(d.Window(), WM_COMMAND, IDOK, 0);
  });
  dialog.text = "最初の値ソ";
  dialog.ticked = true;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.shownText, "最初の値ソ");
  EXPECT_TRUE(dialog.shownTick);
  EXPECT_EQ(dialog.text, "新しいソ表");
  EXPECT_FALSE(dialog.ticked);
  EXPECT_EQ(dialog.Window(), nullptr);
}

TEST(ModalDialog, CancelKeepsTheMembers) {
  ExchangeDialog dialog([](ExchangeDialog& d) {
    d.SetItemText(kEdit, "changed");
    PostMessageW(d.Window(), WM_COMMAND, IDCANCEL, 0);
  });
  dialog.text = "kept";
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.text, "kept");
}

TEST(ModalDialog, MissingTemplateFails) {
  class Missing : public win::ModalDialog {
   public:
    Missing() : win::ModalDialog(4999) {}
  } dialog;
  EXPECT_EQ(dialog.DoModal(), -1);
}

// What a worker thread saw of the dialog it asked for while the user-interface thread pumped.
struct WorkerRun {
  std::thread thread;
  DWORD shownOn = 0;
  INT_PTR answer = 0;
  bool rethrown = false;
};
WorkerRun* g_run = nullptr;

TEST(UiThreadCalls, AWorkersDialogIsShownByTheUserInterfaceThreadAndAnswersTheWorker) {
  const DWORD uiThread = GetCurrentThreadId();
  WorkerRun run;
  g_run = &run;
  {
    win::UiThreadCalls calls;
    // The outer dialog's loop stands for the progress window's: it pumps while the worker runs,
    // and the worker ends it when done.
    ExchangeDialog outer([](ExchangeDialog& d) {
      g_run->thread = std::thread([window = d.Window()] {
        ExchangeDialog inner([](ExchangeDialog& i) {
          g_run->shownOn = GetWindowThreadProcessId(i.Window(), nullptr);
          PostMessageW(i.Window(), WM_COMMAND, IDOK, 0);
        });
        g_run->answer = inner.DoModal();
        try {
          win::OnUiThread([]() -> INT_PTR { throw std::runtime_error("from the user-interface thread"); });
        } catch (const std::runtime_error&) {
          g_run->rethrown = true;
        }
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
      });
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    run.thread.join();
  }
  EXPECT_EQ(run.shownOn, uiThread);
  EXPECT_EQ(run.answer, IDOK);
  EXPECT_TRUE(run.rethrown);

  // Without a user-interface thread standing by, a call runs where it is made.
  DWORD ranOn = 0, caller = 0;
  std::thread([&] {
    caller = GetCurrentThreadId();
    ranOn = static_cast<DWORD>(win::OnUiThread([] { return static_cast<INT_PTR>(GetCurrentThreadId()); }));
  }).join();
  EXPECT_EQ(ranOn, caller);
  g_run = nullptr;
}

// A wide literal with its embedded zeros, without the terminating one.
template <std::size_t N>
std::wstring WithZeros(const wchar_t (&text)[N]) {
  return std::wstring(text, N - 1);
}

TEST(FileDialogFilter, BarsBecomeZerosAndDoubleByteCharactersStayWhole) {
  // "ポ" is 83 7C in CP932: its second byte is a '|' and must not split the text.
  EXPECT_EQ(win::FilterForSystem("ポ (*.mnt)|*.mnt|すべて (*.*)|*.*||"),
            WithZeros(L"ポ (*.mnt)\0*.mnt\0すべて (*.*)\0*.*\0\0\0\0"));
  EXPECT_EQ(win::FilterForSystem("a|*.a"), WithZeros(L"a\0*.a\0\0"));
}

// A visible dialog of this process (a message box, a file dialog or a dialog of ours).
BOOL CALLBACK FindOwnDialog(HWND window, LPARAM found) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

// While a run is unattended no window opens: a message box is recorded and takes the answer
// that changes least (or the one its caller gives), a dialog is cancelled, a file dialog chooses
// nothing, a property sheet is cancelled.
TEST(Unattended, NoWindowOpensAndEachMessageIsRecorded) {
  std::vector<std::string> recorded;
  win::SetUnattended([&](const std::string& text, UINT flags, int answer) {
    recorded.push_back(text + " " + std::to_string(flags & MB_TYPEMASK) + " " + std::to_string(answer));
  });
  // A window that opens all the same is cancelled (and the test fails), so that the test ends.
  std::atomic<bool> done{false}, opened{false};
  std::thread watcher([&] {
    while (!done) {
      bool found = false;
      EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&found));
      if (found) {
        opened = true;
        testwin::CancelAllDialogs();
      }
      Sleep(10);
    }
  });

  EXPECT_EQ(win::ShowMessageBox(nullptr, "エラー", "c", MB_ICONERROR), IDOK);
  EXPECT_EQ(win::ShowMessageBox(nullptr, "よろしいですか？", "c", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(win::ShowMessageBox(nullptr, "続行", "c", MB_YESNO, IDYES), IDYES);
  EXPECT_EQ(win::ShowMessageBox(nullptr, "上書き", "c", MB_OKCANCEL), IDCANCEL);
  ExchangeDialog dialog([](ExchangeDialog& d) { PostMessageW(d.Window(), WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  win::FileDialog files(true, "mnt", "", OFN_HIDEREADONLY, "a (*.mnt)|*.mnt||", nullptr);
  EXPECT_FALSE(files.DoModal());
  win::PropertySheetDialog sheet;
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);

  done = true;
  watcher.join();
  win::SetUnattended(nullptr);
  EXPECT_FALSE(opened);
  EXPECT_EQ(recorded, (std::vector<std::string>{"エラー 0 1", "よろしいですか？ 4 7", "続行 4 6", "上書き 1 2"}));
}

}  // namespace
