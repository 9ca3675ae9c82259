// The full wizard's set: function page, set, the set-from-file page, then the data selection
// page, where the user ticks what is set and presses Finish.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "driver/driver.h"
#include "definition/definition_writer.h"
#include "fixtures/installation.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

using e2e::CheckState;
using e2e::PropertySheetWindow;
using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";
const std::string kVersionKey = Installation::VersionKey("6.00");
constexpr int kSetChoice = 1008, kFileName = 1027, kTree = 1035;
const std::string kBase = "<基本>", kScreen = "画面情報";

class DataSelection : public ::testing::Test {
 protected:
  DataSelection() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group General default\n"
        "  reg \\General\n"
        "group Files default\n"
        "  file UserDocument \"Data\\*.dat\"\n"
        "group Templates default\n"
        "  file CommonDocument \"*.tpl\"\n");
    // The base part's program makes equipment 1 installed; the name list lets the set update
    // the equipments.
    installation_.InstallBasicPart(Installation::ReadFile(installation_.ProgramPath()));
    file_ = installation_.TestFolder() + "env.mnt";
  }

  // Saves the environment, then changes a value of each registry group and each data file.
  void SaveAndChange() {
    installation_.SetString(kVersionKey + "\\System", "Name", "saved system");
    installation_.SetString(kVersionKey + "\\General", "Colour", "saved general");
    Installation::WriteFile(installation_.UserDocumentFolder(), "Data\\a.dat", "saved data");
    Installation::WriteFile(installation_.CommonDocumentFolder(), "plan.tpl", "saved template");
    e2e::Process save = e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + file_ + "\"");
    ASSERT_TRUE(save.WaitForExit());
    installation_.SetString(kVersionKey + "\\System", "Name", "changed");
    installation_.SetString(kVersionKey + "\\General", "Colour", "changed");
    Installation::WriteFile(installation_.UserDocumentFolder(), "Data\\a.dat", "changed");
    Installation::WriteFile(installation_.CommonDocumentFolder(), "plan.tpl", "changed");
  }

  // Starts the wizard and goes to the data selection page: set, the file, Next. `beforeNext`
  // runs while the set-from-file page is shown.
  void OpenDataSelection(const std::string& arguments = "", const std::function<void()>& beforeNext = {},
                         e2e::Duration pageTimeout = e2e::kDefaultTimeout) {
    tavora_.emplace(e2e::Process::Start(installation_.ProgramPath(), arguments));
    const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(*tavora_, kSetChoice);
    sheet_ = at.sheet;
    HWND fromFile = at.page;
    ASSERT_TRUE(fromFile);
    if (beforeNext) {
      ASSERT_TRUE(e2e::SetEditText(fromFile, kFileName, file_));
      ASSERT_TRUE(e2e::WaitUntil([&] { return sheet_.Buttons().next; }));
      beforeNext();
      ASSERT_TRUE(sheet_.Next());
      return;
    }
    page_ = e2e::NextToDataSelection(sheet_, fromFile, file_, pageTimeout);
    ASSERT_TRUE(page_);
    tree_.emplace(e2e::FindControl(page_, kTree));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !tree_->Children().empty(); }));
  }

  HTREEITEM Item(const std::vector<std::string>& path) const { return tree_->Find(path); }
  CheckState State(const std::vector<std::string>& path) const { return tree_->State(Item(path)); }

  // Finish, the completion message, and the end of the run.
  void FinishSet() {
    ASSERT_TRUE(sheet_.Finish());
    auto done = e2e::WaitForMessageBox(*tavora_, kCaption);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Text(), "PLANOX 2014 の環境情報を設定しました\n\n元に戻すには、環境保守を起動して「元に戻す」を選択してください。");
    EXPECT_EQ(done->Icon(), e2e::MessageIcon::none);
    done->Press(IDOK);
    ASSERT_TRUE(tavora_->WaitForExit());
  }

  std::string Value(const std::string& group, const std::string& name) const {
    std::string value;
    Installation::GetString(kVersionKey + "\\" + group, name, value);
    return value;
  }

  Installation installation_;
  std::string file_;
  std::optional<e2e::Process> tavora_;
  PropertySheetWindow sheet_{nullptr};
  HWND page_ = nullptr;
  std::optional<e2e::TreeView> tree_;
};

TEST_F(DataSelection, EverythingTickedSetsRegistryAndFilesBack) {
  SaveAndChange();
  OpenDataSelection();
  EXPECT_EQ(e2e::ControlText(page_, 1028),
            "ファイルから設定する環境情報の項目を右記より選択してください。\n\n"
            "選択した環境情報の項目を PLANOX 2014 に設定するには、「完了」を押してください。");
  std::vector<std::string> texts;
  for (HTREEITEM item : tree_->Children(Item({kBase}))) texts.push_back(tree_->Text(item));
  // Without command-line parameters the password file is not offered.
  EXPECT_EQ(texts, (std::vector<std::string>{kScreen, "System", "General", "Files", "Templates"}));
  EXPECT_EQ(tree_->Children().size(), 1u);
  for (const auto& path : std::vector<std::vector<std::string>>{
           {kBase}, {kBase, kScreen}, {kBase, kScreen, "ｼｮｰﾄｶｯﾄｷｰ"}, {kBase, "System"}, {kBase, "Files"}})
    EXPECT_EQ(State(path), CheckState::checked) << path.back();
  EXPECT_FALSE(e2e::TakeScreenshot(sheet_.Handle(), e2e::CurrentTestName() + ".data_selection_page").empty());

  FinishSet();
  EXPECT_EQ(Value("System", "Name"), "saved system");
  EXPECT_EQ(Value("General", "Colour"), "saved general");
  EXPECT_EQ(Installation::ReadFile(installation_.UserDocumentFolder() + "Data\\a.dat"), "saved data");
  EXPECT_EQ(Installation::ReadFile(installation_.CommonDocumentFolder() + "plan.tpl"), "saved template");
}

// A file held open by another program cannot be put in place: once the other files are in
// place, the wizard's message says so and names it, instead of announcing the set as done, and
// the run ends with 7.
TEST_F(DataSelection, AHeldFileIsNamedInsteadOfTheCompletionMessage) {
  SaveAndChange();
  const std::string held = installation_.UserDocumentFolder() + "Data\\a.dat";
  win::FileHandle lock(
      CreateFileW(win::Wide(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  OpenDataSelection();
  ASSERT_TRUE(sheet_.Finish());
  auto box = e2e::WaitForMessageBox(*tavora_, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
  EXPECT_EQ(box->Text().rfind("環境情報（ファイルデータ）の設定中にエラーが発生しました。", 0), 0u) << box->Text();
  EXPECT_NE(box->Text().find(held), std::string::npos) << box->Text();
  EXPECT_EQ(Installation::ReadFile(installation_.CommonDocumentFolder() + "plan.tpl"), "saved template");
  box->Press(IDOK);
  EXPECT_EQ(tavora_->WaitForExit(), std::optional<DWORD>(7));
  lock.Reset();
  EXPECT_EQ(Installation::ReadFile(held), "changed");
  EXPECT_EQ(Value("System", "Name"), "saved system");
}

TEST_F(DataSelection, UntickedGroupAndFrameKindStayAsTheyAre) {
  SaveAndChange();
  OpenDataSelection();
  ASSERT_TRUE(tree_->ClickCheckBox(Item({kBase, "Files"})));
  ASSERT_TRUE(tree_->ClickCheckBox(Item({kBase, kScreen, "ｼｮｰﾄｶｯﾄｷｰ"})));
  EXPECT_EQ(State({kBase, "Files"}), CheckState::unchecked);
  EXPECT_EQ(State({kBase, kScreen, "ｼｮｰﾄｶｯﾄｷｰ"}), CheckState::unchecked);
  EXPECT_EQ(State({kBase, kScreen}), CheckState::partial);
  EXPECT_EQ(State({kBase}), CheckState::partial);

  FinishSet();
  EXPECT_EQ(Installation::ReadFile(installation_.UserDocumentFolder() + "Data\\a.dat"), "changed");
  EXPECT_EQ(Installation::ReadFile(installation_.CommonDocumentFolder() + "plan.tpl"), "saved template");
  EXPECT_EQ(Value("System", "Name"), "saved system");
  EXPECT_EQ(Value("General", "Colour"), "saved general");
}

TEST_F(DataSelection, FinishWithoutAClickSetsWhatIsShownTicked) {
  // A group unticked by default under a group ticked by default.
  installation_.WriteDefinition(
      "app 1\n"
      "group Settings default\n"
      "  group System default\n"
      "    reg \\System\n"
      "  group General\n"
      "    reg \\General\n"
      "group Files default\n"
      "  file UserDocument \"Data\\*.dat\"\n"
      "group Templates default\n"
      "  file CommonDocument \"*.tpl\"\n");
  SaveAndChange();
  OpenDataSelection();
  EXPECT_EQ(State({kBase, "Settings", "General"}), CheckState::unchecked);
  EXPECT_EQ(State({kBase, "Settings", "System"}), CheckState::checked);
  EXPECT_EQ(State({kBase, "Settings"}), CheckState::partial);
  EXPECT_EQ(State({kBase}), CheckState::partial);

  FinishSet();
  EXPECT_EQ(Value("System", "Name"), "saved system");
  EXPECT_EQ(Value("General", "Colour"), "changed");
  EXPECT_EQ(Installation::ReadFile(installation_.UserDocumentFolder() + "Data\\a.dat"), "saved data");
}

TEST_F(DataSelection, DeepDefinitionOpensAndSetsWhatIsTicked) {
  // The general values sit in the deepest of 65,535 nested groups. The tree view deletes an
  // item's children by recursion, so the page must empty it a few levels at a time: here when
  // the page is shown again (when the wizard closes too, where a crash would go unseen).
  std::string definition = "app 1\ngroup System default\n  reg \\System\n";
  constexpr int kDepth = 65535;
  for (int level = 0; level < kDepth; ++level)
    definition += "group g" + std::to_string(level) + " default indent=" + std::to_string(level) + "\n";
  definition += "reg \\General\n";
  installation_.WriteDefinition(definition);
  SaveAndChange();
  // Under Wine a tree view takes time in proportion to its size for each item it is given.
  const e2e::Duration slow(120000);
  OpenDataSelection("", {}, slow);
  HWND fromFile = nullptr;
  ASSERT_TRUE(sheet_.Back());
  ASSERT_TRUE(fromFile = sheet_.WaitForPageOtherThan(page_, slow));
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet_.Buttons().next; }));
  ASSERT_TRUE(sheet_.Next());
  ASSERT_EQ(sheet_.WaitForPageOtherThan(fromFile, slow), page_);
  ASSERT_EQ(tree_->Children().size(), 1u);
  EXPECT_EQ(State({kBase, "g0"}), CheckState::checked);
  ASSERT_TRUE(tree_->ClickCheckBox(Item({kBase, "System"})));

  FinishSet();
  EXPECT_EQ(Value("System", "Name"), "changed");
  EXPECT_EQ(Value("General", "Colour"), "saved general");
}

TEST_F(DataSelection, LabelClicksChangeNothingAndTheSpaceBarToggles) {
  SaveAndChange();
  OpenDataSelection();
  // A click on an item's text only selects it.
  ASSERT_TRUE(tree_->ClickText(Item({kBase, "General"})));
  for (const auto& path : std::vector<std::vector<std::string>>{{kBase}, {kBase, "General"}, {kBase, kScreen}})
    EXPECT_EQ(State(path), CheckState::checked) << path.back();

  // The space bar on the selected item works as a click on its box: the whole equipment.
  ASSERT_TRUE(tree_->PressSpace(Item({kBase})));
  for (const auto& path : std::vector<std::vector<std::string>>{
           {kBase}, {kBase, "General"}, {kBase, kScreen}, {kBase, kScreen, "右ｸﾘｯｸﾒﾆｭｰ"}, {kBase, "Templates"}})
    EXPECT_EQ(State(path), CheckState::unchecked) << path.back();
  ASSERT_TRUE(tree_->PressSpace(Item({kBase, "General"})));
  EXPECT_EQ(State({kBase, "General"}), CheckState::checked);
  EXPECT_EQ(State({kBase}), CheckState::partial);

  // Only "General" is ticked: its values are back, the rest stays (the unticked registry group
  // too).
  FinishSet();
  EXPECT_EQ(Value("General", "Colour"), "saved general");
  EXPECT_EQ(Value("System", "Name"), "changed");
  EXPECT_EQ(Installation::ReadFile(installation_.UserDocumentFolder() + "Data\\a.dat"), "changed");
  EXPECT_EQ(Installation::ReadFile(installation_.CommonDocumentFolder() + "plan.tpl"), "changed");
}

TEST_F(DataSelection, NothingTickedWarnsAndThePageStays) {
  SaveAndChange();
  OpenDataSelection();
  ASSERT_TRUE(tree_->ClickCheckBox(Item({kBase})));
  EXPECT_EQ(State({kBase, "System"}), CheckState::unchecked);
  ASSERT_TRUE(sheet_.Finish());
  auto box = e2e::WaitForMessageBox(*tavora_, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "設定する環境情報の項目を選択してください。");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::exclamation);
  box->Press(IDOK);
  ASSERT_TRUE(e2e::WaitForNoWindow(*tavora_, {"#32770", kCaption}));
  EXPECT_TRUE(tavora_->IsRunning());
  EXPECT_EQ(sheet_.CurrentPage(), page_);
  ASSERT_TRUE(sheet_.Cancel());
  ASSERT_TRUE(tavora_->WaitForExit());
  EXPECT_EQ(Value("System", "Name"), "changed");
  EXPECT_EQ(Installation::ReadFile(installation_.UserDocumentFolder() + "Data\\a.dat"), "changed");
}

TEST_F(DataSelection, ARunWithParametersOffersThePasswordFile) {
  SaveAndChange();
  OpenDataSelection("/ver 6.00");
  EXPECT_TRUE(Item({kBase, "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ"}));
  ASSERT_TRUE(sheet_.Cancel());
  ASSERT_TRUE(tavora_->WaitForExit());
}

TEST_F(DataSelection, DefinitionFileUnreadableOnActivationEndsTheWizard) {
  SaveAndChange();
  // Readable at start-up, damaged while the user is on the set-from-file page.
  OpenDataSelection("", [&] { installation_.WriteDefinitionFile("not a definition file"); });
  auto box = e2e::WaitForMessageBox(*tavora_, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "設定用定義ファイルの読み込みに失敗しました。\n終了します。");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
  box->Press(IDOK);
  ASSERT_TRUE(tavora_->WaitForExit());
  EXPECT_EQ(Value("System", "Name"), "changed");
}

}  // namespace
