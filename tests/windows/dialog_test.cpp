// The modal dialog class and the file dialogs' filter text.
#include "win/modal_dialog.h"

#include <gtest/gtest.h>

#include "win/file_dialog.h"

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

}  // namespace
