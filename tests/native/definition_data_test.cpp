#include "definition/definition_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

std::vector<std::string> Registry(const TavoraDataManage& model, std::uint16_t number, int selection, int force) {
  std::vector<std::string> out;
  model.GetRegistryItems(number, out, selection, force);
  return out;
}

std::vector<std::string> Children(const TavoraDataManage& model, std::uint16_t number,
                                  std::optional<std::string_view> parent, int force) {
  std::vector<std::string> out;
  model.GetChildGroups(number, parent, force, out);
  return out;
}

TEST(DefinitionData, NewApplicationsCarryTheDefaultSwitches) {
  TavoraDataManage model;
  ASSERT_TRUE(model.AddApp(1));
  ASSERT_TRUE(model.AddApp(2));
  for (std::uint16_t number : {1, 2}) {
    const AplData& app = *model.FindApp(number);
    EXPECT_EQ(app.Number, number);
    EXPECT_TRUE(app.FrameGroup && app.FrameToolBar && app.FrameShortCut && app.FrameRightClick && app.FrameToolBarPos);
    EXPECT_FALSE(app.FrameDataHide);
    EXPECT_EQ(app.Password, number == 1);
    EXPECT_FALSE(app.JointBase);
  }
  EXPECT_TRUE(model.GetPassword());
}

TEST(DefinitionData, AddingAPresentApplicationReturnsTheSameRecord) {
  TavoraDataManage model;
  model.AddApp(3);
  model.AddGroup(3, "g", true, false);
  EXPECT_TRUE(model.AddApp(3));
  EXPECT_EQ(model.Apps().size(), 1u);
  EXPECT_NE(model.FindGroup(3, "g"), nullptr);
}

TEST(DefinitionData, FrameSwitchesAreAddressedByKindCode) {
  TavoraDataManage model;
  model.AddApp(2);
  const struct {
    int code;
    bool AplData::*field;
  } switches[] = {{0, &AplData::FrameGroup},
                  {16, &AplData::FrameRightClick},
                  {32, &AplData::FrameToolBar},
                  {48, &AplData::FrameShortCut},
                  {64, &AplData::FrameToolBarPos}};
  for (const auto& s : switches) {
    model.SetFrameFlag(2, s.code, false);
    EXPECT_FALSE(model.FindApp(2)->*s.field) << s.code;
    EXPECT_FALSE(model.GetFrameFlag(2, s.code)) << s.code;
    model.SetFrameFlag(2, s.code, true);
    EXPECT_TRUE(model.GetFrameFlag(2, s.code)) << s.code;
  }
  // Other codes address nothing; absent applications have no switches.
  model.SetFrameFlag(2, 8, false);
  EXPECT_FALSE(model.GetFrameFlag(2, 8));
  for (const auto& s : switches) EXPECT_TRUE(model.FindApp(2)->*s.field);
  EXPECT_FALSE(model.GetFrameFlag(9, 0));
  model.SetFrameFlag(9, 0, true);
  EXPECT_EQ(model.FindApp(9), nullptr);
}

TEST(DefinitionData, SwitchSettersReportAbsentApplications) {
  TavoraDataManage model;
  EXPECT_FALSE(model.SetPassword(true));
  EXPECT_FALSE(model.GetPassword());
  EXPECT_FALSE(model.SetFrameDataHide(2, true));
  model.AddApp(1);
  model.AddApp(2);
  EXPECT_TRUE(model.SetPassword(false));
  EXPECT_FALSE(model.GetPassword());
  EXPECT_TRUE(model.SetFrameDataHide(2, true));
  EXPECT_TRUE(model.GetFrameDataHide(2));
  EXPECT_FALSE(model.GetFrameDataHide(1));
}

TEST(DefinitionData, JointBaseIsRefusedForTheBasicPartAndFoundInListOrder) {
  TavoraDataManage model;
  model.AddApp(1);
  model.AddApp(7);
  model.AddApp(3);
  EXPECT_FALSE(model.SetJointBase(1));
  EXPECT_FALSE(model.SetJointBase(4));
  EXPECT_FALSE(model.FindApp(1)->JointBase);
  EXPECT_EQ(model.GetJointBaseApp(), 0);
  EXPECT_TRUE(model.SetJointBase(3));
  EXPECT_TRUE(model.SetJointBase(7));
  EXPECT_EQ(model.GetJointBaseApp(), 7);  // created before 3
}

TEST(DefinitionData, GroupNamesAreUniqueWithinAnApplicationWithoutRegardToCase) {
  TavoraDataManage model;
  ASSERT_TRUE(model.AddGroup(1, "Top", true, false));
  ASSERT_TRUE(model.AddGroup(1, "Settings", false, true, "top"));
  EXPECT_FALSE(model.AddGroup(1, "SETTINGS", true, false));  // anywhere in the application
  EXPECT_FALSE(model.AddGroup(1, "other", true, false, "missing"));
  EXPECT_TRUE(model.AddGroup(2, "settings", true, false));  // another application
  const GroupData* settings = model.FindGroup(1, "sEtTiNgS");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->name, "Settings");
  EXPECT_EQ(settings->parent, model.FindGroup(1, "Top"));
  EXPECT_FALSE(settings->Selected);
  EXPECT_TRUE(settings->Force);
  EXPECT_EQ(model.FindGroup(1, "Top")->parent, &model.FindApp(1)->root);
  EXPECT_THAT(Children(model, 1, std::nullopt, -1), ElementsAre("Top"));
}

TEST(DefinitionData, CaseFoldingStepsOverDoubleByteCharacters) {
  // "ソ" is 83 5C and "ア" is 83 41: their trail bytes are no characters of their own, so "ア"
  // differs from 83 61, while ASCII letters after them still fold.
  const struct {
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"ア", "\x83\x61", false},
      {"アB", "アb", true},
      {"ソA", "ソa", true},
      {"ャA", "ャa", true},  // 83 83 then a letter of its own
      {"X\x83", "x\x83", true},  // a lead byte at the very end
  };
  for (const auto& c : cases) {
    TavoraDataManage model;
    ASSERT_TRUE(model.AddGroup(1, c.first, true, false));
    EXPECT_EQ(model.AddGroup(1, c.second, true, false), !c.same) << c.first;
    EXPECT_EQ(model.FindGroup(1, c.second) == model.FindGroup(1, c.first), c.same) << c.first;
  }
}

TEST(DefinitionData, ItemsAreRefusedForGroupsWithChildrenAndUnknownKinds) {
  TavoraDataManage model;
  model.AddGroup(1, "inner", true, false);
  model.AddGroup(1, "leaf", true, false, "inner");
  EXPECT_FALSE(model.AddItem(1, "inner", kItemKindRegistry, "r", FolderType::None));
  EXPECT_FALSE(model.AddItem(1, "missing", kItemKindRegistry, "r", FolderType::None));
  EXPECT_FALSE(model.AddItem(2, "leaf", kItemKindRegistry, "r", FolderType::None));
  EXPECT_FALSE(model.AddItem(1, "leaf", 0x14, "r", FolderType::None));
  EXPECT_FALSE(model.AddItem(1, "leaf", 2, "r", FolderType::None));
  EXPECT_TRUE(model.AddItem(1, "LEAF", kItemKindRegistry, "r", FolderType::None));
  EXPECT_THAT(model.FindGroup(1, "inner")->registryItems, IsEmpty());
  EXPECT_THAT(model.FindGroup(1, "leaf")->registryItems, ElementsAre("r"));
}

TEST(DefinitionData, ItemsOfAGroupThatLaterGotChildrenAreNeverCollected) {
  TavoraDataManage model;
  model.AddGroup(1, "g", true, false);
  model.AddItem(1, "g", kItemKindRegistry, "hidden", FolderType::None);
  model.AddItem(1, "g", kItemKindFile, "hidden.dat", FolderType::ProgramFiles);
  ASSERT_TRUE(model.AddGroup(1, "child", true, false, "g"));
  model.AddItem(1, "child", kItemKindRegistry, "seen", FolderType::None);
  EXPECT_THAT(Registry(model, 1, -1, -1), ElementsAre("seen"));
  std::vector<FileDataItem> files;
  EXPECT_EQ(model.GetFileItems(1, files, -1, -1), 0u);
}

TEST(DefinitionData, FileItemsAreUniqueByPathWithoutCaseAndFolderType) {
  TavoraDataManage model;
  model.AddGroup(1, "a", true, false);
  model.AddGroup(1, "b", true, false);
  EXPECT_TRUE(model.AddItem(1, "a", kItemKindFile, "Data\\ソフト.INI", FolderType::UserAppData));
  EXPECT_TRUE(model.AddItem(1, "a", kItemKindFile, "data\\ソフト.ini", FolderType::UserAppData));
  EXPECT_TRUE(model.AddItem(1, "a", kItemKindFile, "data\\ソフト.ini", FolderType::UserDocument));
  EXPECT_EQ(model.FindGroup(1, "a")->fileItems.size(), 2u);

  // Across leaves and against what the output held before, the same file is given once;
  // registry strings keep their duplicates.
  model.AddItem(1, "b", kItemKindFile, "DATA\\ソフト.ini", FolderType::UserAppData);
  model.AddItem(1, "b", kItemKindFile, "other.ini", FolderType::UserAppData);
  model.AddItem(1, "a", kItemKindRegistry, "same", FolderType::None);
  model.AddItem(1, "b", kItemKindRegistry, "same", FolderType::None);
  std::vector<FileDataItem> files{{"OTHER.INI", FolderType::UserAppData}};
  EXPECT_EQ(model.GetFileItems(1, files, -1, -1), 3u);
  EXPECT_THAT(files, ElementsAre(FileDataItem{"OTHER.INI", FolderType::UserAppData},
                                 FileDataItem{"Data\\ソフト.INI", FolderType::UserAppData},
                                 FileDataItem{"data\\ソフト.ini", FolderType::UserDocument}));
  EXPECT_THAT(Registry(model, 1, -1, -1), ElementsAre("same", "same"));
}

// A  (inner)          a1 selected, a2 not selected, a3 forced and selected
// F  (inner, forced)  f1 selected, f2 forced and not selected
// L  (leaf, forced, selected)
TavoraDataManage& FilterTree(TavoraDataManage& model) {
  model.AddGroup(1, "A", false, false);
  model.AddGroup(1, "a1", true, false, "A");
  model.AddGroup(1, "a2", false, false, "A");
  model.AddGroup(1, "a3", true, true, "A");
  model.AddGroup(1, "F", false, true);
  model.AddGroup(1, "f1", true, false, "F");
  model.AddGroup(1, "f2", false, true, "F");
  model.AddGroup(1, "L", true, true);
  for (const char* leaf : {"a1", "a2", "a3", "f1", "f2", "L"}) model.AddItem(1, leaf, kItemKindRegistry, leaf, {});
  return model;
}

TEST(DefinitionData, CollectingAppliesSelectionAndForceFilters) {
  TavoraDataManage model;
  FilterTree(model);
  const struct {
    int selection, force;
    std::vector<std::string> expected;
  } cases[] = {
      {-1, -1, {"a1", "a2", "a3", "f1", "f2", "L"}},
      {1, -1, {"a1", "a3", "f1", "L"}},
      {0, -1, {"a2", "f2"}},
      {-1, 0, {"a1", "a2"}},  // the forced group F hides its non-forced leaf f1
      {1, 0, {"a1"}},
      {-1, 1, {"a3", "f2", "L"}},  // forced leaves below non-forced groups count
      {1, 1, {"a3", "L"}},
      {0, 1, {"f2"}},
      {2, 5, {"a3", "L"}},  // any other value acts as 1
  };
  for (const auto& c : cases)
    EXPECT_THAT(Registry(model, 1, c.selection, c.force), ElementsAreArray(c.expected))
        << c.selection << "," << c.force;
  EXPECT_THAT(Registry(model, 2, -1, -1), IsEmpty());
}

TEST(DefinitionData, ChildGroupsPassTheForceFilterAndAppend) {
  TavoraDataManage model;
  FilterTree(model);
  EXPECT_THAT(Children(model, 1, std::nullopt, -1), ElementsAre("A", "F", "L"));
  EXPECT_THAT(Children(model, 1, std::nullopt, 0), ElementsAre("A"));
  EXPECT_THAT(Children(model, 1, std::nullopt, 1), ElementsAre("F", "L"));
  EXPECT_THAT(Children(model, 1, "f", -1), ElementsAre("f1", "f2"));
  EXPECT_THAT(Children(model, 1, "missing", -1), IsEmpty());
  EXPECT_THAT(Children(model, 2, std::nullopt, -1), IsEmpty());
  std::vector<std::string> out{"before"};
  EXPECT_EQ(model.GetChildGroups(1, "a", 0, out), 3u);
  EXPECT_THAT(out, ElementsAre("before", "a1", "a2"));
}

TEST(DefinitionData, SelectionChangesOneGroupOnly) {
  TavoraDataManage model;
  FilterTree(model);
  model.SetGroupSelected(1, "a", true);
  EXPECT_TRUE(model.IsGroupSelected(1, "A"));
  EXPECT_FALSE(model.IsGroupSelected(1, "a2"));
  model.SetGroupSelected(1, "A2", true);
  EXPECT_TRUE(model.IsGroupSelected(1, "a2"));
  model.SetGroupSelected(1, "missing", true);
  EXPECT_FALSE(model.IsGroupSelected(1, "missing"));
  EXPECT_FALSE(model.IsGroupSelected(2, "a1"));
}

TEST(DefinitionData, NumbersAscendRemovalAndClearing) {
  TavoraDataManage model;
  for (std::uint16_t number : {5, 1, 2}) model.AddGroup(number, "g", true, false);
  EXPECT_THAT(model.GetAppNumbers(), ElementsAre(1, 2, 5));
  EXPECT_EQ(model.Apps().front()->Number, 5);  // creation order is kept
  model.RemoveApp(1);
  model.RemoveApp(9);
  EXPECT_THAT(model.GetAppNumbers(), ElementsAre(2, 5));
  EXPECT_EQ(model.FindGroup(1, "g"), nullptr);
  EXPECT_TRUE(model.AddGroup(1, "g", true, false));  // a removed application starts afresh
  model.ClearModel();
  EXPECT_THAT(model.GetAppNumbers(), IsEmpty());
  EXPECT_TRUE(model.Apps().empty());
}

TEST(DefinitionData, DeepTreesAreCollectedAndDestroyedWithoutRecursion) {
  TavoraDataManage model;
  constexpr int kDepth = 200000;
  model.AddGroup(1, "g0", true, false);
  for (int i = 1; i < kDepth; ++i)
    ASSERT_TRUE(model.AddGroup(1, "g" + std::to_string(i), true, false, "g" + std::to_string(i - 1)));
  model.AddItem(1, "g" + std::to_string(kDepth - 1), kItemKindRegistry, "deepest", {});
  EXPECT_THAT(Registry(model, 1, 1, -1), ElementsAre("deepest"));
  model.ClearModel();
}

}  // namespace
