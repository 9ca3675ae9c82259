// The driver, proved against a sample program with the kinds of windows Tavora shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/driver.h"
#include "fixtures/host_path.h"
#include "sample_dialog_ids.h"
#include "win/wide.h"

namespace {

using ::testing::Contains;
using namespace e2e;

const std::string kSample = fixtures::WindowsPathFromHost(SAMPLE_DIALOG_EXE);
const WindowQuery kSampleDialog{"#32770", "サンプル ダイアログ"};

struct BoxCase {
  const char* name;
  UINT flags;
  MessageIcon icon;
  std::vector<int> buttons;
  int press;
};

class OwnerlessMessageBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(OwnerlessMessageBox, ShowsItsTextIconAndButtonsAndAnswersThePressedOne) {
  const BoxCase& c = GetParam();
  Process program = Process::Start(kSample, "box " + std::to_string(c.flags));
  auto box = WaitForMessageBox(program, "サンプル");
  ASSERT_TRUE(box) << "no message box appeared";
  EXPECT_EQ(box->Caption(), "サンプル");
  EXPECT_EQ(box->Text(), "処理を続けますか？\n二行目です。");
  EXPECT_EQ(box->Icon(), c.icon);
  std::vector<int> ids;
  for (const DialogButton& button : box->Buttons()) ids.push_back(button.id);
  EXPECT_EQ(ids, c.buttons) << DescribeWindow(box->Handle());
  ASSERT_TRUE(box->Press(c.press));
  EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(c.press));
}

INSTANTIATE_TEST_SUITE_P(
    Icons, OwnerlessMessageBox,
    ::testing::Values(BoxCase{"stop", MB_ICONSTOP, MessageIcon::stop, {IDOK}, IDOK},
                      BoxCase{"exclamation", MB_ICONEXCLAMATION, MessageIcon::exclamation, {IDOK}, IDOK},
                      BoxCase{"information", MB_ICONINFORMATION, MessageIcon::information, {IDOK}, IDOK},
                      BoxCase{"question", MB_ICONQUESTION | MB_YESNO, MessageIcon::question, {IDYES, IDNO}, IDNO},
                      BoxCase{"none", MB_OKCANCEL, MessageIcon::none, {IDOK, IDCANCEL}, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxButtons, ArePressedByTheTextTheyShow) {
  Process program = Process::Start(kSample, "box " + std::to_string(MB_YESNO));
  auto box = WaitForMessageBox(program);
  ASSERT_TRUE(box);
  std::string no_text;
  for (const DialogButton& button : box->Buttons())
    if (button.id == IDNO) no_text = button.text;
  ASSERT_FALSE(no_text.empty());
  EXPECT_FALSE(box->Press("ない釦"));
  // As the user reads it, without the mnemonic mark.
  ASSERT_TRUE(box->Press(WithoutMnemonic(no_text)));
  EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(IDNO));
}

TEST(SampleDialog, TypedTextAndChosenRadioReachTheProgram) {
  Process program = Process::Start(kSample);
  HWND dialog = WaitForWindow(program, kSampleDialog);
  ASSERT_TRUE(dialog);
  EXPECT_THAT(StaticTexts(dialog), Contains("名前を入力してください："));
  // "ソ" and "表" end in the byte of a backslash.
  ASSERT_TRUE(SetEditText(dialog, IDC_NAME, "ソフト表"));
  EXPECT_EQ(ControlText(dialog, IDC_NAME), "ソフト表");

  EXPECT_TRUE(IsChecked(dialog, IDC_ICON_NONE));
  ASSERT_TRUE(ChooseRadio(dialog, "質問"));
  EXPECT_TRUE(IsChecked(dialog, IDC_ICON_QUESTION));
  EXPECT_FALSE(IsChecked(dialog, IDC_ICON_NONE));
  ASSERT_TRUE(ChooseRadio(dialog, IDC_ICON_STOP));
  EXPECT_FALSE(IsChecked(dialog, IDC_ICON_QUESTION));
  EXPECT_FALSE(ChooseRadio(dialog, IDC_SHOW));  // a push button is no radio button

  ASSERT_TRUE(PressButton(dialog, "表示(S)"));
  auto box = WaitForMessageBox(program, "サンプル");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "こんにちは、ソフト表 さん");
  EXPECT_EQ(box->Icon(), MessageIcon::stop);
  ASSERT_TRUE(box->Press(IDOK));
  EXPECT_TRUE(WaitUntil([&] { return ControlText(dialog, IDC_ANSWER) == "回答: 1"; }));

  EXPECT_TRUE(IsEnabled(dialog, IDOK));
  ASSERT_TRUE(PressButton(dialog, IDOK));
  EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(IDOK));
}

TEST(SampleDialog, TreeCheckBoxesAreFoundByPathAndClickedLikeAUser) {
  Process program = Process::Start(kSample);
  HWND dialog = WaitForWindow(program, kSampleDialog);
  ASSERT_TRUE(dialog);
  TreeView tree(FindControl(dialog, IDC_TREE));

  HTREEITEM group = tree.Find({"機器 1", "グループ A"});
  HTREEITEM item = tree.Find({"機器 1", "グループ A", "項目 A2"});
  ASSERT_TRUE(group && item);
  EXPECT_EQ(tree.Text(item), "項目 A2");
  EXPECT_EQ(tree.Children(group).size(), 2u);
  EXPECT_EQ(tree.Find({"機器 1", "項目 A2"}), nullptr);
  EXPECT_EQ(tree.Find({"機器 3"}), nullptr);

  EXPECT_EQ(tree.State(item), CheckState::unchecked);
  EXPECT_EQ(tree.State(group), CheckState::partial);
  ASSERT_TRUE(tree.ClickCheckBox(item)) << DescribeWindow(dialog);
  EXPECT_EQ(tree.State(item), CheckState::checked);
  // The program toggled it from the cursor position, as it would for a real click.
  EXPECT_EQ(ControlText(dialog, IDC_CLICKS), "クリック: 1");
  ASSERT_TRUE(tree.ClickCheckBox(group));
  EXPECT_EQ(tree.State(group), CheckState::checked);
  ASSERT_TRUE(tree.ClickCheckBox(item));
  EXPECT_EQ(tree.State(item), CheckState::unchecked);

  // A click on the text selects the item and leaves its check box alone.
  HTREEITEM second = tree.Find({"機器 2"});
  ASSERT_TRUE(tree.ClickText(second));
  EXPECT_EQ(tree.Selected(), second);
  EXPECT_EQ(tree.State(second), CheckState::unchecked);
  EXPECT_EQ(ControlText(dialog, IDC_CLICKS), "クリック: 3");

  // The one screenshot this suite keeps: a PNG of the dialog as it shows now.
  const std::string path = TakeScreenshot(dialog, "sample_dialog");
  ASSERT_FALSE(path.empty());
  std::ifstream png(std::filesystem::path(win::Wide(path)), std::ios::binary);
  std::string head(24, '\0');
  png.read(head.data(), 24);
  EXPECT_EQ(head.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  RECT rect{};
  GetWindowRect(dialog, &rect);
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
           (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
  };
  EXPECT_EQ(be32(16), static_cast<unsigned>(rect.right - rect.left));
  EXPECT_EQ(be32(20), static_cast<unsigned>(rect.bottom - rect.top));
  // Not a blank picture: the dialog's texts and frames are in it.
  const Image image = CaptureWindow(dialog);
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_NE(std::count(image.pixels.begin(), image.pixels.end(), image.pixels[image.pixels.size() / 2]),
            static_cast<long>(image.pixels.size()));
}

TEST(SampleWizard, MovesBetweenPagesWithItsButtonsAndFinishes) {
  Process program = Process::Start(kSample, "wizard");
  HWND window = WaitForWindow(program, {"#32770", ""});
  ASSERT_TRUE(window);
  PropertySheetWindow sheet(window);
  // The wizard's window shows the current page's title.
  EXPECT_EQ(sheet.Title(), "最初のページ");

  HWND first = sheet.CurrentPage();
  ASSERT_TRUE(first);
  EXPECT_THAT(StaticTexts(first), Contains("ページ 1 です。「次へ」を押してください。"));
  EXPECT_EQ(sheet.Buttons(), (WizardButtons{false, true, false, true}));
  EXPECT_FALSE(sheet.Back());
  EXPECT_FALSE(sheet.Finish());
  ASSERT_TRUE(SetEditText(first, IDC_NAME, "残る文字"));

  ASSERT_TRUE(sheet.Next());
  HWND last = sheet.WaitForPageOtherThan(first);
  ASSERT_TRUE(last);
  EXPECT_THAT(StaticTexts(last), Contains("ページ 2 です。「完了」を押してください。"));
  EXPECT_EQ(sheet.Title(), "最後のページ");
  EXPECT_TRUE(WaitUntil([&] { return sheet.Buttons() == WizardButtons{true, false, true, true}; }))
      << DescribeWindow(window);

  ASSERT_TRUE(sheet.Back());
  ASSERT_EQ(sheet.WaitForPageOtherThan(last), first);
  EXPECT_EQ(sheet.Title(), "最初のページ");
  EXPECT_EQ(ControlText(first, IDC_NAME), "残る文字");
  ASSERT_TRUE(sheet.Next());
  ASSERT_EQ(sheet.WaitForPageOtherThan(first), last);
  ASSERT_TRUE(WaitUntil([&] { return sheet.Buttons().finish; }));
  ASSERT_TRUE(sheet.Finish());
  EXPECT_EQ(program.WaitForExit(), 1u);
}

TEST(SampleWizard, CancelEndsIt) {
  Process program = Process::Start(kSample, "wizard");
  HWND window = WaitForWindow(program, {"#32770", "最初のページ"});
  ASSERT_TRUE(window);
  ASSERT_TRUE(PropertySheetWindow(window).Cancel());
  EXPECT_TRUE(WaitForNoWindow(program));
  EXPECT_EQ(program.WaitForExit(), 2u);
}

TEST(Waiting, GivesUpAtItsBoundAndSeesWindowsGo) {
  Process program = Process::Start(kSample);
  HWND dialog = WaitForWindow(program, kSampleDialog);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(WaitForWindow(program, {"#32770", "ない窓"}, Duration(200)), nullptr);
  EXPECT_FALSE(WaitForNoWindow(program, kSampleDialog, Duration(200)));
  EXPECT_FALSE(program.WaitForExit(Duration(0)));
  ASSERT_TRUE(PressButton(dialog, IDOK));
  EXPECT_TRUE(WaitForNoWindow(program, kSampleDialog));
}

TEST(ProcessLifetime, AProgramStillRunningIsKilledWithItsProcessObject) {
  win::KernelHandle watch;
  DWORD id = 0;
  {
    Process program = Process::Start(kSample);
    ASSERT_TRUE(WaitForWindow(program, kSampleDialog));
    id = program.Id();
    watch.Reset(OpenProcess(SYNCHRONIZE, FALSE, id));
    ASSERT_TRUE(watch);
    EXPECT_THAT(FindProcesses("SAMPLE_DIALOG.EXE"), Contains(id));
  }
  EXPECT_EQ(WaitForSingleObject(watch.Get(), 0), WAIT_OBJECT_0);
  EXPECT_THAT(FindProcesses("sample_dialog.exe"), ::testing::Not(Contains(id)));
}

TEST(ProcessLifetime, AProgramThatCannotStartIsReported) {
  EXPECT_THROW(Process::Start("C:\\tavora-e2e\\ない\\none.exe"), std::runtime_error);
}

}  // namespace
