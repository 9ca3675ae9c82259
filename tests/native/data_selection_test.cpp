#include "wizard/data_selection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "definition/definition_writer.h"
#include "memory_check_tree.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using wizard::CheckState;

// What the collection handed on, as the manager would receive it.
struct Recorder : wizard::SelectionTarget {
  std::set<int> equipments;
  std::map<int, int> frames;
  std::vector<std::string> registry;  // "number scope [items] plain|forced"
  std::vector<std::string> files;     // "folder:path"

  void SelectEquipment(int number) override { equipments.insert(number); }
  void AddFrameSelection(int number, std::uint16_t kinds) override { frames[number] |= kinds; }
  void SetRegistrySelection(int number, std::uint32_t scope, const std::vector<std::string>& items,
                            bool force) override {
    std::string call = std::to_string(number) + " " + std::to_string(scope) + " [";
    for (std::size_t i = 0; i < items.size(); ++i) call += (i ? "," : "") + items[i];
    registry.push_back(call + "] " + (force ? "forced" : "plain"));
  }
  void SetFileSelection(const std::vector<FileDataItem>& items) override {
    files.clear();
    for (const FileDataItem& item : items)
      files.push_back(std::to_string(static_cast<int>(item.folderType)) + ":" + item.path);
  }
};

struct Page {
  TavoraDataManage data;
  MemoryCheckTree tree;
  Recorder target;
  wizard::ChosenKinds chosen;

  Page(const std::string& definition, std::set<int> installed, bool commandLine = false) {
    EXPECT_TRUE(data.ReadDefinitionBytes(BuildDefinitionFile(definition)));
    wizard::BuildTree(data, tree, [&](int number) { return installed.count(number) ? 1 : 0; }, commandLine);
  }
  void Click(const std::vector<std::string>& path) {
    const auto item = tree.Find(path);
    ASSERT_NE(item, wizard::kNoTreeItem) << path.back();
    wizard::ToggleCheck(tree, item);
  }
  void Collect() { wizard::CollectSelection(tree, data, target, chosen); }
  std::vector<std::string> Texts(const std::vector<std::string>& path) const {
    std::vector<std::string> texts;
    for (auto child : tree.Children(path.empty() ? wizard::kNoTreeItem : tree.Find(path))) texts.push_back(tree.Text(child));
    return texts;
  }
};

const char* const kScreen = "画面情報";
const char* const kSystem = "システム情報";

TEST(DataSelection, TreeOfAnEquipmentWithGroupsAndTheFrameKinds) {
  Page page(
      "app 1 -FrameShortCut\n"
      "group Paths default\n"
      "  group Inner\n"
      "    reg \\Paths\\Inner\n"
      "group Forced force\n"
      "  reg \\Forced\n",
      {1});
  EXPECT_THAT(page.Texts({}), ElementsAre("<基本>"));
  // Forced groups are set in every case and are not offered.
  EXPECT_THAT(page.Texts({"<基本>"}), ElementsAre(kScreen, "Paths"));
  EXPECT_THAT(page.Texts({"<基本>", kScreen}), ElementsAre("右ｸﾘｯｸﾒﾆｭｰ", "ﾂｰﾙﾊﾞｰ・ﾂｰﾙﾎﾞｯｸｽ", "ｼｮｰﾄｶｯﾄｷｰ"));
  EXPECT_THAT(page.Texts({"<基本>", "Paths"}), ElementsAre("Inner"));
  const auto& t = page.tree;
  EXPECT_EQ(t.Value(t.Find({"<基本>"})), 1u);
  EXPECT_EQ(t.Value(t.Find({"<基本>", kScreen, "ｼｮｰﾄｶｯﾄｷｰ"})), 0x300001u);
  EXPECT_EQ(t.State(t.Find({"<基本>", kScreen, "ｼｮｰﾄｶｯﾄｷｰ"})), CheckState::Unchecked);
  EXPECT_EQ(t.State(t.Find({"<基本>", kScreen, "右ｸﾘｯｸﾒﾆｭｰ"})), CheckState::Checked);
  // Each group shows its own default; the equipment item follows its children.
  EXPECT_EQ(t.State(t.Find({"<基本>", "Paths"})), CheckState::Checked);
  EXPECT_EQ(t.State(t.Find({"<基本>", "Paths", "Inner"})), CheckState::Unchecked);
  EXPECT_EQ(t.State(t.Find({"<基本>"})), CheckState::Checked);
}

TEST(DataSelection, PasswordFileOnlyInARunWithParameters) {
  const std::string definition = "app 1 -Password\ngroup G default\n  reg \\G\napp 2\n";
  Page plain(definition, {1, 2}, false);
  Page withParameters(definition, {1, 2}, true);
  EXPECT_THAT(plain.Texts({"<基本>"}), ElementsAre(kScreen, "G"));
  EXPECT_THAT(withParameters.Texts({"<基本>"}), ElementsAre(kScreen, "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ", "G"));
  EXPECT_THAT(withParameters.Texts({"<建築>"}), ElementsAre(kScreen, kSystem));
  const auto password = withParameters.tree.Find({"<基本>", "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ"});
  EXPECT_EQ(withParameters.tree.State(password), CheckState::Unchecked);
  withParameters.Collect();
  EXPECT_FALSE(withParameters.chosen.password);
  withParameters.Click({"<基本>", "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ"});
  withParameters.Collect();
  EXPECT_TRUE(withParameters.chosen.password);
}

TEST(DataSelection, CollectionFromTheTicks) {
  struct Case {
    const char* what;
    std::string definition;
    std::set<int> installed;
    std::vector<std::vector<std::string>> clicks;
    std::vector<std::string> tree;  // top-level items
    std::set<int> equipments;
    std::map<int, int> frames;
    std::vector<std::string> registry;
    std::vector<std::string> files;
    std::uint32_t kinds;
  } cases[] = {
      {"joint base: no <基本>, equipment 1's groups under the joint base and set for equipment 1",
       "app 1\ngroup Base default\n  reg \\Base\napp 2 JointBase\ngroup Own default\n  reg \\Own\n",
       {1, 2},
       {},
       {"<建築>"},
       {1, 2},
       {{2, 0xF}},
       {"1 1 [\\Base] plain", "2 1 [\\Own] plain"},
       {},
       1 | 4},
      {"joint base with equipment 1's group unticked: equipment 1 is still selected",
       "app 1\ngroup Base default\n  reg \\Base\napp 2 JointBase\ngroup Own default\n  reg \\Own\n",
       {1, 2},
       {{"<建築>", "Base"}, {"<建築>", kScreen}},
       {"<建築>"},
       {1, 2},
       {},
       {"2 1 [\\Own] plain"},
       {},
       4},
      {"joint base, equipment 1 without groups: its system information stands for its registry data",
       "app 1\napp 2 JointBase\ngroup Own default\n  reg \\Own\n",
       {1, 2},
       {},
       {"<建築>"},
       {1, 2},
       {{2, 0xF}},
       {"1 2 [] plain", "2 1 [\\Own] plain"},
       {},
       1 | 4},
      {"an equipment whose program does not load: no item, nothing of it collected",
       "app 1\ngroup Base default\n  reg \\Base\napp 3\ngroup Other default\n  reg \\Other\n"
       "  file UserDocument other.dat\n",
       {1},
       {},
       {"<基本>"},
       {1},
       {{1, 0xF}},
       {"1 1 [\\Base] plain"},
       {},
       1 | 4},
      {"frame data hidden: no screen information, set in full when any frame kind is ticked",
       "app 1\ngroup Base default\n  file UserDocument a.dat\napp 4 FrameDataHide\ngroup Own default\n  reg \\Own\n",
       {1, 4},
       {{"<基本>", kScreen}, {"<基本>", kScreen, "右ｸﾘｯｸﾒﾆｭｰ"}},
       {"<基本>", "<電気>"},
       {1, 4},
       {{1, 1}, {4, 0xF}},
       {"4 1 [\\Own] plain"},
       {"5:a.dat"},
       1 | 4 | 8},
      {"frame data hidden and no frame kind ticked: no frame data at all",
       "app 1\ngroup Base default\n  file UserDocument a.dat\napp 4 FrameDataHide\ngroup Own default\n  reg \\Own\n",
       {1, 4},
       {{"<基本>", kScreen}},
       {"<基本>", "<電気>"},
       {1, 4},
       {},
       {"4 1 [\\Own] plain"},
       {"5:a.dat"},
       4 | 8},
      {"an equipment without groups: system information ticked sets all its registry data",
       "app 1\n", {1}, {}, {"<基本>"}, {1}, {{1, 0xF}}, {"1 2 [] plain"}, {}, 1 | 4},
      {"system information unticked: scope 0, yet the registry kind is chosen",
       "app 1\n", {1}, {{"<基本>", kSystem}}, {"<基本>"}, {1}, {{1, 0xF}}, {"1 0 [] plain"}, {}, 1 | 4},
      {"only the shortcut keys ticked",
       "app 1\ngroup G default\n  reg \\G\n",
       {1},
       {{"<基本>"}, {"<基本>", kScreen, "ｼｮｰﾄｶｯﾄｷｰ"}},
       {"<基本>"},
       {1},
       {{1, 4}},
       {},
       {},
       1},
      {"only the toolbars and toolboxes ticked (with the toolbars' positions)",
       "app 1\ngroup G default\n  reg \\G\n",
       {1},
       {{"<基本>"}, {"<基本>", kScreen, "ﾂｰﾙﾊﾞｰ・ﾂｰﾙﾎﾞｯｸｽ"}},
       {"<基本>"},
       {1},
       {{1, 0xA}},
       {},
       {},
       1},
      {"a partial group is not selected while its checked sub-groups are",
       "app 1\ngroup A default\n  group A1 default\n    reg \\A1\n    file UserDocument a1.dat\n"
       "  group A2 default\n    reg \\A2\n    file UserDocument a2.dat\n",
       {1},
       {{"<基本>", "A", "A2"}},
       {"<基本>"},
       {1},
       {{1, 0xF}},
       {"1 1 [\\A1] plain"},
       {"5:a1.dat"},
       1 | 4 | 8},
      {"forced groups are set whatever is ticked; nothing ticked sets only them",
       "app 1\ngroup G default\n  reg \\G\ngroup F force\n  reg \\F\n  file UserDocument f.dat\n",
       {1},
       {{"<基本>"}},
       {"<基本>"},
       {1},
       {},
       {"1 1 [\\F] forced"},
       {},
       4},
      {"nothing ticked: no kind chosen",
       "app 1\ngroup G default\n  reg \\G\n", {1}, {{"<基本>"}}, {"<基本>"}, {1}, {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(c.definition, c.installed);
    EXPECT_THAT(page.Texts({}), ElementsAreArray(c.tree));
    for (const auto& path : c.clicks) page.Click(path);
    page.Collect();
    EXPECT_EQ(page.target.equipments, c.equipments);
    EXPECT_EQ(page.target.frames, c.frames);
    EXPECT_THAT(page.target.registry, ElementsAreArray(c.registry));
    EXPECT_THAT(page.target.files, ElementsAreArray(c.files));
    EXPECT_EQ(page.chosen.Bits(), c.kinds);
  }
}

TEST(DataSelection, GroupTicksAreWrittenIntoTheDefinitionData) {
  Page page("app 1\ngroup A\n  group A1\n    reg \\A1\n  group A2\n    reg \\A2\ngroup B default\n  reg \\B\n", {1});
  page.Click({"<基本>", "A", "A1"});
  page.Click({"<基本>", "B"});
  page.Collect();
  EXPECT_FALSE(page.data.IsGroupSelected(1, "A"));
  EXPECT_TRUE(page.data.IsGroupSelected(1, "A1"));
  EXPECT_FALSE(page.data.IsGroupSelected(1, "A2"));
  EXPECT_FALSE(page.data.IsGroupSelected(1, "B"));
  // A checked group selects the groups below it, whatever they show.
  Page checked("app 1\ngroup A default\n  group A1\n    reg \\A1\n", {1});
  checked.Collect();
  EXPECT_TRUE(checked.data.IsGroupSelected(1, "A1"));
}

}  // namespace
