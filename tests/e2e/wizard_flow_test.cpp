// The wizard of Tavora.exe driven as a user drives it: choosing a function, moving Back and Next,
// and the save page's questions that come before any save is made.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "driver/driver.h"
#include "definition/definition_writer.h"
#include "fixtures/installation.h"
#include "productlibs/std_head.h"
#include "resource_ids.h"
#include "win/wide.h"

namespace {

using e2e::PropertySheetWindow;
using e2e::WizardButtons;

const std::string kCaption = "PLANOX 2014 環境保守";

class WizardFlow : public ::testing::Test {
 protected:
  WizardFlow() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition("app 1\ngroup Basic default\n");
  }

  // The wizard window of `process` with this title, once it is up.
  static HWND WaitForSheet(const e2e::Process& process, const std::string& title) {
    return e2e::WaitForWindow(process, {"#32770", title});
  }
  // Waits until the sheet's buttons are as given (they change after the page does).
  static bool WaitForButtons(const PropertySheetWindow& sheet, WizardButtons expected) {
    return e2e::WaitUntil([&] { return sheet.Buttons() == expected; });
  }
  std::string Shot(HWND window, const std::string& name) {
    return e2e::TakeScreenshot(window, e2e::CurrentTestName() + "." + name);
  }

  fixtures::Installation installation_;
};

TEST_F(WizardFlow, ChoosingAFunctionBuildsItsPagesAndBackLetsTheUserChooseAgain) {
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath());
  HWND handle = WaitForSheet(tavora, kCaption + " - 作業項目の選択");
  ASSERT_TRUE(handle);
  PropertySheetWindow sheet(handle);
  ASSERT_TRUE(WaitForButtons(sheet, {.next = true, .cancel = true})) << e2e::DescribeWindow(handle);
  EXPECT_FALSE(e2e::IsChecked(handle, IDC_FUNC_SAVE));
  EXPECT_FALSE(Shot(handle, "function_selection").empty());

  // Next without a choice: the warning, and the page stays.
  HWND first = sheet.CurrentPage();
  ASSERT_TRUE(sheet.Next());
  auto box = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "作業項目を選択してください。");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::exclamation);
  box->Press(IDOK);
  ASSERT_TRUE(e2e::WaitForNoWindow(tavora, {"#32770", kCaption}));
  EXPECT_EQ(sheet.CurrentPage(), first);

  // Save: its one page ends the wizard.
  ASSERT_TRUE(e2e::ChooseRadio(handle, IDC_FUNC_SAVE));
  ASSERT_TRUE(sheet.Next());
  HWND savePage = sheet.WaitForPageOtherThan(first);
  ASSERT_TRUE(savePage);
  ASSERT_TRUE(WaitForButtons(sheet, {.back = true, .finish = true, .cancel = true}));
  EXPECT_EQ(sheet.Title(), kCaption + " - 保存");
  EXPECT_EQ(e2e::ControlText(savePage, IDC_FILE_NAME), installation_.CommonDocumentFolder() + "PlanoxBack.mnt");
  EXPECT_FALSE(Shot(handle, "save_page").empty());

  ASSERT_TRUE(sheet.Back());
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet.Title() == kCaption + " - 作業項目の選択"; }));
  ASSERT_TRUE(WaitForButtons(sheet, {.next = true, .cancel = true}));

  // Set: the set-from-file page, then the data selection page.
  ASSERT_TRUE(e2e::ChooseRadio(handle, IDC_FUNC_RESTORE));
  EXPECT_FALSE(e2e::IsChecked(handle, IDC_FUNC_SAVE));
  HWND selection = sheet.CurrentPage();
  ASSERT_TRUE(sheet.Next());
  HWND fromFile = sheet.WaitForPageOtherThan(selection);
  ASSERT_TRUE(fromFile);
  ASSERT_TRUE(WaitForButtons(sheet, {.back = true, .next = true, .cancel = true}));
  EXPECT_EQ(sheet.Title(), kCaption + " - 設定");
  EXPECT_EQ(e2e::ControlText(fromFile, IDC_DESCRIPTION),
            "環境情報が保存されているファイルか環境情報の履歴から、PLANOX 2014 へ環境情報を設定します。\n\n"
            "右記の項目を設定してから、「次へ」を押してください。");
  EXPECT_FALSE(Shot(handle, "set_from_file_page").empty());

  // A file of the current version leads on to the data selection page.
  BFL_StdHead head;
  bfileSetHead(head, kFileKindEnvironment, 0);
  head.SetProductCode("PLXMNT");
  head.SetVersion(BCM_CVersion(6, 0));
  const std::string file = fixtures::Installation::WriteFile(installation_.TestFolder(), "env.mnt",
                                                             std::string(head.bytes.begin(), head.bytes.end()));
  ASSERT_TRUE(e2e::SetEditText(fromFile, IDC_FILE_NAME, file));
  ASSERT_TRUE(sheet.Next());
  HWND dataSelection = sheet.WaitForPageOtherThan(fromFile);
  ASSERT_TRUE(dataSelection);
  ASSERT_TRUE(WaitForButtons(sheet, {.back = true, .finish = true, .cancel = true}));
  EXPECT_TRUE(e2e::FindControl(dataSelection, IDC_DATA_TREE)) << "the tree";
  EXPECT_FALSE(Shot(handle, "data_selection_page").empty());

  // Back twice, and initialise instead.
  ASSERT_TRUE(sheet.Back());
  ASSERT_EQ(sheet.WaitForPageOtherThan(dataSelection), fromFile);
  ASSERT_TRUE(WaitForButtons(sheet, {.back = true, .next = true, .cancel = true}));
  ASSERT_TRUE(sheet.Back());
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet.Title() == kCaption + " - 作業項目の選択"; }));
  ASSERT_TRUE(e2e::ChooseRadio(handle, IDC_FUNC_INIT));
  ASSERT_TRUE(sheet.Next());
  HWND initPage = sheet.WaitForPageOtherThan(selection);
  ASSERT_TRUE(initPage);
  ASSERT_TRUE(WaitForButtons(sheet, {.back = true, .finish = true, .cancel = true}));
  EXPECT_EQ(sheet.Title(), kCaption + " - 初期化");
  EXPECT_EQ(e2e::ControlText(initPage, IDC_PAGE_DESCRIPTION),
            "この初期化は、アンインストールではありません。\n\n環境情報だけを初期化し、インストール直後の状態に戻します。\n\n"
            "PLANOX 2014 の環境情報を初期化するには、「完了」を押してください。");
  EXPECT_FALSE(Shot(handle, "initialise_page").empty());

  ASSERT_TRUE(sheet.Cancel());
  EXPECT_TRUE(tavora.WaitForExit());
}

TEST_F(WizardFlow, CommandLineSaveOrSetWithoutAFileIsAOnePageWizardEndingWithFinish) {
  struct Case {
    std::string arguments, title;
    int control;  // a control of the page and its expected text
    std::string text;
    std::string shot;
  };
  const Case cases[] = {
      {"/func save", "保存", IDC_FILE_NAME, installation_.CommonDocumentFolder() + "PlanoxBack.mnt", "one_page_save"},
      // The set-from-file page's text now tells the user to press Finish.
      {"/func restore /restore r", "設定", IDC_DESCRIPTION,
       "環境情報が保存されているファイルか環境情報の履歴から、PLANOX 2014 へ環境情報を設定します。\n\n"
       "環境情報の設定を行なうには、右記の項目を設定してから、「完了」を押してください。",
       "one_page_set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), c.arguments);
    HWND handle = WaitForSheet(tavora, kCaption + " - " + c.title);
    ASSERT_TRUE(handle);
    PropertySheetWindow sheet(handle);
    ASSERT_TRUE(WaitForButtons(sheet, {.finish = true, .cancel = true})) << e2e::DescribeWindow(handle);
    EXPECT_EQ(e2e::ControlText(sheet.CurrentPage(), c.control), c.text);
    EXPECT_FALSE(Shot(handle, c.shot).empty());
    ASSERT_TRUE(sheet.Cancel());
    EXPECT_TRUE(tavora.WaitForExit());
  }
}

TEST_F(WizardFlow, TypedPathOfAnExistingFileIsQuestionedAndNoKeepsThePage) {
  const std::string existing = fixtures::Installation::WriteFile(installation_.TestFolder(), "old.mnt", "x");
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func save");
  HWND handle = WaitForSheet(tavora, kCaption + " - 保存");
  ASSERT_TRUE(handle);
  PropertySheetWindow sheet(handle);
  ASSERT_TRUE(WaitForButtons(sheet, {.finish = true, .cancel = true}));
  HWND page = sheet.CurrentPage();

  // Typed without its extension: ".mnt" is added before the file is looked for.
  const std::string typed = installation_.TestFolder() + "old";
  ASSERT_TRUE(e2e::SetEditText(page, IDC_FILE_NAME, typed));
  ASSERT_TRUE(sheet.Finish());
  auto box = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), existing + " は既に存在します。\n上書きしますか？");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::exclamation);
  EXPECT_FALSE(Shot(box->Handle(), "overwrite_question").empty());
  ASSERT_TRUE(box->Press(IDNO));

  ASSERT_TRUE(e2e::WaitForNoWindow(tavora, {"#32770", kCaption}));
  EXPECT_TRUE(tavora.IsRunning());
  EXPECT_EQ(sheet.CurrentPage(), page);
  EXPECT_EQ(e2e::ControlText(page, IDC_FILE_NAME), typed);
  EXPECT_EQ(sheet.Title(), kCaption + " - 保存");
  ASSERT_TRUE(sheet.Cancel());
  EXPECT_TRUE(tavora.WaitForExit());
}

TEST_F(WizardFlow, CommandLineInitialiseAsksFirstAndNoEndsTheRun) {
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func init");
  auto box = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "PLANOX 2014 の環境情報を初期化します。\nよろしいですか？");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::question);
  EXPECT_TRUE(e2e::FindWindows(tavora, {"#32770", kCaption + " - 初期化"}).empty()) << "no wizard window";
  ASSERT_TRUE(box->Press(IDNO));
  EXPECT_TRUE(tavora.WaitForExit());
  EXPECT_TRUE(fixtures::Installation::KeyExists(fixtures::Installation::VersionKey("6.00")));
}

}  // namespace

namespace {

TEST_F(WizardFlow, SavePageFinishChecksTheRunningProductThenSavesAsMnt) {
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath());
  HWND handle = WaitForSheet(tavora, kCaption + " - 作業項目の選択");
  ASSERT_TRUE(handle);
  PropertySheetWindow sheet(handle);
  ASSERT_TRUE(WaitForButtons(sheet, {.next = true, .cancel = true}));
  HWND first = sheet.CurrentPage();
  ASSERT_TRUE(e2e::ChooseRadio(handle, IDC_FUNC_SAVE));
  ASSERT_TRUE(sheet.Next());
  HWND savePage = sheet.WaitForPageOtherThan(first);
  ASSERT_TRUE(savePage);
  ASSERT_TRUE(WaitForButtons(sheet, {.back = true, .finish = true, .cancel = true}));
  const std::string typed = installation_.TestFolder() + "wizard";  // no extension
  ASSERT_TRUE(e2e::SetEditText(savePage, IDC_FILE_NAME, typed));

  // The product starts after the wizard opened: Finish refuses, naming the operation.
  {
    e2e::Process product = e2e::Process::Start(installation_.InstallFakeProduct("PLANOX.EXE"));
    ASSERT_TRUE(e2e::WaitUntil([] { return !e2e::FindProcesses("PLANOX.EXE").empty(); }));
    ASSERT_TRUE(sheet.Finish());
    auto box = e2e::WaitForMessageBox(tavora, kCaption);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), "PLANOX.exe が起動中のため、「保存」は実行できません。\n\nPLANOX.exe を終了してから、作業を続けてください。");
    EXPECT_EQ(box->Icon(), e2e::MessageIcon::exclamation);
    Shot(box->Handle(), "running");
    box->Press(IDOK);
  }
  ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindProcesses("PLANOX.EXE").empty(); }));
  EXPECT_TRUE(tavora.IsRunning());

  // Closed: Finish saves under the typed name with ".mnt" and says so.
  ASSERT_TRUE(sheet.Finish());
  auto done = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Text(), "PLANOX 2014 の環境情報を保存しました");
  EXPECT_EQ(done->Icon(), e2e::MessageIcon::none);
  Shot(done->Handle(), "saved");
  done->Press(IDOK);
  ASSERT_TRUE(tavora.WaitForExit());
  EXPECT_NE(GetFileAttributesW(win::Wide(typed + ".mnt").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
