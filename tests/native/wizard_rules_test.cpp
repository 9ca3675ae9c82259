#include "wizard/wizard_rules.h"

#include <gtest/gtest.h>

#include "operations/manager/manage_state.h"

namespace {

using wizard::PageRole;
using wizard::WizardButtons;

TEST(WizardRules, PagesAndTitlesOfEachFunction) {
  EXPECT_EQ(wizard::PagesOfFunction(1), std::vector<PageRole>{PageRole::Initialize});
  EXPECT_EQ(wizard::PagesOfFunction(2), std::vector<PageRole>{PageRole::ToFile});
  EXPECT_EQ(wizard::PagesOfFunction(3), (std::vector<PageRole>{PageRole::FromFile, PageRole::DataSelection}));
  EXPECT_EQ(wizard::PagesOfFunction(4), std::vector<PageRole>{PageRole::Undo});
  for (int other : {0, 5, -1}) {
    EXPECT_TRUE(wizard::PagesOfFunction(other).empty()) << other;
    EXPECT_EQ(wizard::FunctionTitle(other), "") << other;
    EXPECT_EQ(wizard::ProgressTitle(other), "") << other;
  }
  EXPECT_EQ(wizard::FunctionTitle(1), "初期化");
  EXPECT_EQ(wizard::FunctionTitle(2), "保存");
  EXPECT_EQ(wizard::FunctionTitle(3), "設定");
  EXPECT_EQ(wizard::FunctionTitle(4), "元に戻す");
  EXPECT_EQ(wizard::ProgressTitle(3), "設定中");
  EXPECT_EQ(wizard::ProgressTitle(4), "元に戻し中");
}

TEST(WizardRules, TheUndoPageNamesTheSnapshotOrWhyThereIsNone) {
  EXPECT_EQ(wizard::UndoPageText(std::nullopt).snapshot, wizard::kNothingToUndo);
  EXPECT_TRUE(wizard::UndoPageText(std::nullopt).source.empty());

  UndoSnapshotSummary set;
  set.name = "20261218-012345-01";
  set.operation = "restore";
  set.source = "C:\\Users\\a\\env.mnt";
  set.readable = true;
  set.registryValues = 12;
  set.files = 3;
  wizard::UndoPageTexts texts = wizard::UndoPageText(set);
  EXPECT_EQ(texts.snapshot, "次の設定を行う前の状態に戻します。\n\n日時：2026/12/18 01:23:45\n設定に使用したファイル：");
  EXPECT_EQ(texts.source, set.source);
  EXPECT_EQ(texts.contents, "戻す内容：\nレジストリ値 12 個\nファイル 3 個");

  // An initialise from no file, which created files the undo removes.
  UndoSnapshotSummary init = set;
  init.operation = "init";
  init.source.clear();
  init.removed = 2;
  texts = wizard::UndoPageText(init);
  EXPECT_NE(texts.snapshot.find("次の初期化を行う前"), std::string::npos) << texts.snapshot;
  EXPECT_EQ(texts.source, "（記録されていません）");
  EXPECT_EQ(texts.contents, "戻す内容：\nレジストリ値 12 個\nファイル 3 個\n削除するファイル 2 個");

  // A snapshot whose record cannot be read is named, with no counts it cannot know.
  UndoSnapshotSummary broken;
  broken.name = set.name;
  texts = wizard::UndoPageText(broken);
  EXPECT_EQ(texts.snapshot, "2026/12/18 01:23:45 に保存された状態は、読み込めないため元に戻せません。");
  EXPECT_TRUE(texts.contents.empty());

  // A failed step is told; a refusal has told its own reason already.
  EXPECT_NE(wizard::UndoFailureMessage(ExitCode::kStepFailed, "PLANOX 2014")->find("一部を元に戻せませんでした"),
            std::string::npos);
  EXPECT_TRUE(wizard::UndoFailureMessage(ExitCode::kNotInstalled, "PLANOX 2014"));
  for (ExitCode told : {ExitCode::kEnvironmentFileUnusable, ExitCode::kSnapshotFailed, ExitCode::kNothingDone})
    EXPECT_FALSE(wizard::UndoFailureMessage(told, "PLANOX 2014"));
  EXPECT_EQ(wizard::UndoDoneMessage("PLANOX 2014", set),
            "PLANOX 2014 の環境情報を元に戻しました\n\n2026/12/18 01:23:45 に行った設定の前の状態です。");
}

TEST(WizardRules, TheHistoryListSaysWhatChanged) {
  const struct {
    history::ChangeCounts counts;
    const char* text;
  } cases[] = {
      {{}, "変更なし"},
      {{3, 0, false, 0}, "ﾚｼﾞｽﾄﾘ 3"},
      {{0, 1, true, 12}, "画面 1, ﾊﾟｽﾜｰﾄﾞ, ﾌｧｲﾙ 12"},
      {{1, 2, false, 1}, "ﾚｼﾞｽﾄﾘ 1, 画面 2, ﾌｧｲﾙ 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(wizard::HistoryChangeText(c.counts), c.text);
  EXPECT_EQ(wizard::DatedNameTime("20240305-143012-00.mnt"), "2024/03/05 14:30:12");
}

TEST(WizardRules, ButtonsByPagePosition) {
  struct Case {
    int active, count;
    WizardButtons expected;
  } cases[] = {
      {0, 1, WizardButtons::FinishOnly},  // a command-line wizard of one page
      {0, 2, WizardButtons::NextOnly},    {0, 3, WizardButtons::NextOnly},
      {1, 2, WizardButtons::BackFinish},  {2, 3, WizardButtons::BackFinish},
      {1, 3, WizardButtons::Unchanged},   // a middle page keeps Back and Next
  };
  for (const Case& c : cases)
    EXPECT_EQ(wizard::ButtonsForPosition(c.active, c.count), c.expected) << c.active << " of " << c.count;
}

TEST(WizardRules, SavePathGetsTheEnvironmentExtension) {
  struct Case {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"D:\\Env\\a", "D:\\Env\\a.mnt"},
      {"D:\\Env\\A.MNT", "D:\\Env\\A.MNT"},
      {"D:\\Env\\a.Mnt", "D:\\Env\\a.Mnt"},
      {"D:\\Env\\a.mnt.bak", "D:\\Env\\a.mnt.bak.mnt"},
      {"abcd", "abcd.mnt"},
      {".mnt", ".mnt.mnt"},  // four characters or fewer always get it
      {"a", "a.mnt"},
      {"D:\\ソ.mnt", "D:\\ソ.mnt"},
  };
  for (const Case& c : cases) EXPECT_EQ(wizard::WithEnvironmentExtension(c.typed), c.saved) << c.typed;
}

TEST(WizardRules, MissingFileNameIsEmptyOrAFolder) {
  EXPECT_TRUE(wizard::IsMissingFileName(""));
  EXPECT_TRUE(wizard::IsMissingFileName("D:\\Env\\"));
  EXPECT_FALSE(wizard::IsMissingFileName("D:\\Env\\a"));
  // "ソ" ends in the byte of a backslash but is a whole character.
  EXPECT_FALSE(wizard::IsMissingFileName("D:\\ソ"));
}

TEST(WizardRules, OnlyThePathChosenInTheSaveDialogIsSparedTheOverwriteQuestion) {
  EXPECT_TRUE(wizard::AskBeforeOverwrite("D:\\a.mnt", std::nullopt));
  EXPECT_FALSE(wizard::AskBeforeOverwrite("D:\\a.mnt", "D:\\a.mnt"));
  // Typed over after browsing: another file, which the dialog never asked about.
  EXPECT_TRUE(wizard::AskBeforeOverwrite("D:\\b.mnt", "D:\\a.mnt"));
}

TEST(WizardRules, DefaultSavePath) {
  EXPECT_EQ(wizard::DefaultSavePath("d:\\env\\a.mnt", "C:\\Docs\\PLANOX\\", "C:\\cwd"), "d:\\env\\a.mnt");
  EXPECT_EQ(wizard::DefaultSavePath("", "C:\\Docs\\PLANOX\\", "C:\\cwd"), "C:\\Docs\\PLANOX\\PlanoxBack.mnt");
  EXPECT_EQ(wizard::DefaultSavePath("", "", "C:\\cwd"), "C:\\cwd\\PlanoxBack.mnt");
  EXPECT_EQ(wizard::DefaultSavePath("", "", std::nullopt), "");
}

TEST(WizardRules, BrowseInitialNames) {
  EXPECT_EQ(wizard::SaveBrowseInitialName("D:\\x.mnt"), "D:\\x.mnt");
  EXPECT_EQ(wizard::SaveBrowseInitialName("D:\\Env\\"), "");
  EXPECT_EQ(wizard::SaveBrowseInitialName("D:\\ソ"), "D:\\ソ");

  EXPECT_EQ(wizard::OpenBrowseInitialName("", "C:\\Docs\\PLANOX\\"), "C:\\Docs\\PLANOX\\*.mnt");
  EXPECT_EQ(wizard::OpenBrowseInitialName("", ""), "");
  EXPECT_EQ(wizard::OpenBrowseInitialName("D:\\Env\\", "C:\\Docs\\PLANOX\\"), "");
  EXPECT_EQ(wizard::OpenBrowseInitialName("D:\\x.mnt", "C:\\Docs\\PLANOX\\"), "D:\\x.mnt");
}

TEST(WizardRules, FileNotFoundMessageShowsThePathOnALineOfItsOwn) {
  EXPECT_EQ(wizard::FileNotFoundMessage(""), "ﾌｧｲﾙが見つかりません。\n正しいﾌｧｲﾙ名を指定したか調べてください。");
  EXPECT_EQ(wizard::FileNotFoundMessage("D:\\x.mnt"),
            "D:\\x.mnt\nﾌｧｲﾙが見つかりません。\n正しいﾌｧｲﾙ名を指定したか調べてください。");
  // A path with a percent sign is shown as it is, not read as a format.
  EXPECT_EQ(wizard::FileNotFoundMessage("D:\\%s%n.mnt").substr(0, 13), "D:\\%s%n.mnt\nﾌ");
}

TEST(WizardRules, DescriptionTailIsReplaced) {
  EXPECT_EQ(wizard::ReplaceDescriptionTail("head.old tail", 8, "new tail"), "head.new tail");
  EXPECT_EQ(wizard::ReplaceDescriptionTail("short", 10, "new"), "new");
}

TEST(WizardRules, ProductNames) {
  ManageState state;
  EXPECT_EQ(wizard::CurrentProductName(state), "");
  state.products = {{"5.00", "PLANOX 2013"}, {"6.00", "PLANOX 2014"}};
  state.version.code = "5.00";
  EXPECT_EQ(wizard::CurrentProductName(state), "PLANOX 2014");
  EXPECT_EQ(wizard::SelectedProductName(state), "PLANOX 2013");
  state.version.code = "7.00";
  EXPECT_EQ(wizard::SelectedProductName(state), "PLANOX 2014 ﾊﾞｰｼﾞｮﾝ 7.00");
}

}  // namespace
